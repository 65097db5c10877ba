/*
 * Works out which bytes of the drive hold a volume's own records and which hold the clusters of a
 * row. The regions come from the layout's numbers, are limited to positions that fit in 64 bits
 * and are then sorted; the clusters come from the walk's runs and stay in chain order, so a caller
 * that needs drive order must sort them.
 */
#include "DriveExtents.h"

#include <algorithm>
#include <limits>

namespace {

// A FAT volume counts its FATs in one byte.
constexpr std::int64_t kMostFats = 255;
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// Adds an extent that lies on the drive; the values come from a boot record
// and may be anything.
void AddRegion(std::vector<VolumeRegion>& regions, RegionKind kind, std::uint32_t index, std::int64_t pos,
               std::int64_t size)
{
    if (pos < 0 || size <= 0)
        return;
    VolumeRegion region;
    region.kind = kind;
    region.index = index;
    region.extent.pos = pos;
    // Cuts the size so that End() cannot overflow; at the largest position nothing is left, and
    // the region is dropped.
    region.extent.size = std::min(size, kLargest - pos);
    if (region.extent.size > 0)
        regions.push_back(region);
}

}  // namespace

std::vector<VolumeRegion> GetVolumeRegions(const VolumeFacts& facts)
{
    std::vector<VolumeRegion> regions;
    const FatLayout& layout = facts.layout;
    if (!layout.valid)
        return regions;
    const std::int64_t volumeStart = facts.start.valid ? std::max<std::int64_t>(facts.start.offset, 0) : 0;
    const std::int64_t sector =
        facts.drive.valid && facts.drive.bytesPerSector > 0 ? std::int64_t{facts.drive.bytesPerSector} : 512;
    // Ends at the volume's start at the latest, so that it does not run into the reserved region.
    if (volumeStart > 0)
        AddRegion(regions, RegionKind::kPartitionTable, 0, 0, std::min(sector, volumeStart));
    AddRegion(regions, RegionKind::kReserved, 0, volumeStart, layout.fat1Start - volumeStart);
    if (layout.fatSize > 0 && layout.fat1Start >= 0) {
        // The number of FATs follows from the space they fill: 2 MiB with FATs of 1 MiB gives 2.
        // Without a usable end, one FAT is assumed.
        std::int64_t fats = layout.fatEnd > layout.fat1Start ? (layout.fatEnd - layout.fat1Start) / layout.fatSize : 1;
        fats = std::clamp<std::int64_t>(fats, 1, kMostFats);
        for (std::int64_t i = 0; i < fats; ++i) {
            if (layout.fat1Start > kLargest - i * layout.fatSize)
                break;
            AddRegion(regions, RegionKind::kFat, static_cast<std::uint32_t>(i + 1), layout.fat1Start + i * layout.fatSize,
                      layout.fatSize);
        }
    }
    if (layout.fatType == kFatType12 || layout.fatType == kFatType16)
        AddRegion(regions, RegionKind::kFixedRoot, 0, layout.rootStart, layout.rootSize);
    // Regions that begin at the same byte keep the order in which they were added.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const VolumeRegion& a, const VolumeRegion& b) { return a.extent.pos < b.extent.pos; });
    return regions;
}

void AppendRowExtents(const CFileWalk& walk, std::size_t row, bool clipToSize, std::vector<DriveExtent>& extents)
{
    const VolumeGeometry& geometry = walk.GetGeometry();
    if (!geometry.valid)
        return;
    // Without clipping, the limit is too large to matter, and runs count in full.
    std::uint64_t left = clipToSize ? walk.GetRow(row).size : std::numeric_limits<std::uint64_t>::max();
    for (const ClusterRun& run : walk.GetRuns(row)) {
        if (left == 0)
            break;
        // The walk lists only clusters of the volume, whose addresses the
        // geometry keeps far below overflow.
        DriveExtent extent;
        extent.pos = geometry.ClusterAddress(run.first);
        const std::uint64_t bytes = std::uint64_t{run.count} * static_cast<std::uint64_t>(geometry.clusterSize);
        // A row of 5000 bytes in two separate clusters of 4096 gives extents of 4096 and 904; any
        // further run is skipped once `left` is 0.
        extent.size = static_cast<std::int64_t>(std::min(bytes, left));
        left -= static_cast<std::uint64_t>(extent.size);
        if (extent.size > 0)
            extents.push_back(extent);
    }
}
