#pragma once

#include <cstdint>

// The status characters of GNU ddrescue's mapfile. A block has one of the
// first five; the status line has one of all seven, the phase that ddrescue
// was in when it saved the file.
enum class MapfileStatus : char {
    kNonTried = '?',
    kNonTrimmed = '*',
    kNonScraped = '/',
    kBadSector = '-',
    kFinished = '+',
    kFilling = 'F',     // status line only
    kGenerating = 'G',  // status line only
};

constexpr bool IsBlockStatus(char c)
{
    return c == '?' || c == '*' || c == '/' || c == '-' || c == '+';
}

constexpr bool IsPhaseStatus(char c)
{
    return IsBlockStatus(c) || c == 'F' || c == 'G';
}

// Bytes pos to pos + size - 1 of the drive, all of one status.
struct MapfileBlock {
    std::int64_t pos = 0;
    std::int64_t size = 0;
    MapfileStatus status = MapfileStatus::kNonTried;

    std::int64_t End() const { return pos + size; }
    bool operator==(const MapfileBlock&) const = default;
};
