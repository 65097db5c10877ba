#pragma once

#include <cstdint>

using FatType = std::uint16_t;
inline constexpr FatType kFatType12 = 1;
inline constexpr FatType kFatType16 = 4;
inline constexpr FatType kFatType32 = 11;

// The regions of a FAT volume, as byte addresses from the start of the drive
// and sizes in bytes.
struct FatLayout {
    bool valid = false;
    std::int64_t fat1Start = 0;
    std::int64_t fat2Start = 0;
    std::int64_t fatSize = 0;
    std::int64_t rootStart = 0;
    std::int64_t rootSize = 0;
    std::int64_t rootCluster = 0;
    std::int64_t dataStart = 0;
    std::int64_t dataSize = 0;
    std::int64_t clusterSize = 0;
    std::int64_t tailSlack = 0;
    FatType fatType = 0;
};
