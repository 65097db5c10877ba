#pragma once

#include <cstdint>

#include "disk/FatLayout.h"

// What the file walk needs of a volume's layout, checked once: where FAT1,
// the fixed root and the clusters lie, and how many clusters there are.
struct VolumeGeometry {
    bool valid = false;
    FatType fatType = 0;
    std::uint32_t bytesPerSector = 0;
    std::int64_t fat1Start = 0;
    std::int64_t fatSize = 0;
    std::int64_t rootStart = 0;  // FAT12 and FAT16: the fixed root
    std::int64_t rootSize = 0;
    std::uint32_t rootCluster = 0;  // FAT32 and exFAT
    std::int64_t dataStart = 0;
    std::int64_t clusterSize = 0;
    // Clusters 2 to clusterCount + 1 exist: the whole clusters of the data
    // area that FAT1 also has entries for.
    std::uint32_t clusterCount = 0;

    bool IsExFat() const { return fatType == kFatTypeExFat; }
    bool HasFixedRoot() const { return fatType == kFatType12 || fatType == kFatType16; }
    bool IsCluster(std::uint64_t n) const { return n >= 2 && n - 2 < clusterCount; }
    std::uint64_t LastCluster() const { return std::uint64_t{clusterCount} + 1; }
    std::int64_t ClusterAddress(std::uint32_t n) const
    {
        return dataStart + static_cast<std::int64_t>(n - 2) * clusterSize;
    }
};

// The geometry of the volume that `layout` describes on a drive of
// `bytesPerSector`-byte sectors; `valid` false for a layout without clusters,
// FAT or data area the walk could read.
VolumeGeometry MakeVolumeGeometry(const FatLayout& layout, std::uint32_t bytesPerSector);
