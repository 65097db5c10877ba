#pragma once

#include <cstdint>

using FatType = std::uint16_t;
inline constexpr FatType kFatType12 = 1;
inline constexpr FatType kFatType16 = 4;
inline constexpr FatType kFatType32 = 11;
inline constexpr FatType kFatTypeExFat = 7;

// The regions of a FAT volume, as byte addresses from the start of the drive
// and sizes in bytes.
struct FatLayout {
    bool valid = false;
    std::int64_t fat1Start = 0;
    std::int64_t fat2Start = 0;
    std::int64_t fatSize = 0;
    // The first byte after the last FAT. On FAT12, FAT16 and FAT32 volumes it
    // is rootStart; on exFAT the FATs end before a gap and the cluster heap,
    // and the root directory is a cluster inside the heap.
    std::int64_t fatEnd = 0;
    std::int64_t rootStart = 0;
    std::int64_t rootSize = 0;
    std::int64_t rootCluster = 0;  // FAT32 and exFAT
    std::int64_t dataStart = 0;
    std::int64_t dataSize = 0;
    std::int64_t clusterSize = 0;
    std::int64_t tailSlack = 0;
    FatType fatType = 0;
};
