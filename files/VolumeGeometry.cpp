/*
 * Checks a volume layout and derives from it the geometry that the walk uses for cluster numbers
 * and addresses. The cluster count is the smallest of what the data area, the FAT and the entry
 * width allow. A refused layout comes back with `valid` unset, possibly with other fields filled
 * in, so callers must test that flag first.
 */
#include "VolumeGeometry.h"

#include <algorithm>
#include <limits>

namespace {

// The highest cluster numbers the entry widths leave room for: above them
// lie the bad-cluster and end-of-chain values.
constexpr std::uint64_t kLastFat12Cluster = 0xFF6;
constexpr std::uint64_t kLastFat16Cluster = 0xFFF6;
constexpr std::uint64_t kLastFat32Cluster = 0x0FFFFFF6;
constexpr std::uint64_t kLastExFatCluster = 0xFFFFFFF6;
// No address beyond this is followed: it keeps every sum below overflow.
constexpr std::int64_t kFarthestAddress = std::int64_t{1} << 62;

}  // namespace

VolumeGeometry MakeVolumeGeometry(const FatLayout& layout, std::uint32_t bytesPerSector)
{
    VolumeGeometry g;
    // Each size is subtracted from the limit instead of added to its start, so the test itself
    // cannot overflow.
    if (!layout.valid || bytesPerSector == 0 || layout.clusterSize <= 0 || layout.fatSize <= 0 ||
        layout.dataSize <= 0 || layout.fat1Start < 0 || layout.dataStart < 0 || layout.rootStart < 0 ||
        layout.rootSize < 0 || layout.fat1Start > kFarthestAddress - layout.fatSize ||
        layout.dataStart > kFarthestAddress - layout.dataSize || layout.rootStart > kFarthestAddress - layout.rootSize)
        return g;
    g.fatType = layout.fatType;
    g.bytesPerSector = bytesPerSector;
    g.fat1Start = layout.fat1Start;
    g.fatSize = layout.fatSize;
    g.rootStart = layout.rootStart;
    g.rootSize = layout.rootSize;
    g.dataStart = layout.dataStart;
    g.clusterSize = layout.clusterSize;

    // FAT1 must hold an entry for every cluster counted.
    std::uint64_t entries = 0;
    std::uint64_t last = kLastFat32Cluster;
    const auto fatBytes = static_cast<std::uint64_t>(layout.fatSize);
    switch (layout.fatType) {
    case kFatType12:
        // A FAT12 entry takes one and a half bytes, so 512 bytes hold 341 whole entries.
        entries = fatBytes * 2 / 3;
        last = kLastFat12Cluster;
        break;
    case kFatType16:
        entries = fatBytes / 2;
        last = kLastFat16Cluster;
        break;
    case kFatTypeExFat:
        entries = fatBytes / 4;
        last = kLastExFatCluster;
        break;
    default:
        entries = fatBytes / 4;
        break;
    }
    std::uint64_t count = static_cast<std::uint64_t>(layout.dataSize / layout.clusterSize);
    // Entries 0 and 1 belong to no cluster. A 512-byte FAT16 table has 256 entries and so serves
    // 254 clusters; a table of two entries or fewer serves none.
    count = std::min(count, entries > 2 ? entries - 2 : 0);
    // Numbering starts at 2, so clusters 2 to `last` make last - 1: at most 4085 for FAT12.
    count = std::min(count, last - 1);
    g.clusterCount = static_cast<std::uint32_t>(count);

    if (g.HasFixedRoot()) {
        g.rootCluster = 0;
    } else {
        if (layout.rootCluster < 0 || !g.IsCluster(static_cast<std::uint64_t>(layout.rootCluster)))
            return g;
        g.rootCluster = static_cast<std::uint32_t>(layout.rootCluster);
    }
    // A fixed root lies outside the clusters, so such a volume can be listed even with a cluster
    // count of zero.
    g.valid = g.clusterCount > 0 || g.HasFixedRoot();
    return g;
}
