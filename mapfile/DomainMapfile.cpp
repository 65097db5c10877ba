/*
 * Collects the stretches of the drive that a stage wants, sorts them by position and sweeps over
 * them once, writing wanted bytes as finished and the space between as not tried. The sweep needs
 * the sorted order, because its cursor only moves forward.
 */
#include "DomainMapfile.h"

#include <algorithm>
#include <vector>

#include "DriveExtents.h"

bool DomainMapfile(const CFileWalk& walk, const VolumeFacts& facts, DomainStage stage, CMapfile& mapfile)
{
    mapfile.Clear();
    if (!facts.layout.valid)
        return false;
    std::vector<DriveExtent> extents;
    for (const VolumeRegion& region : GetVolumeRegions(facts))
        extents.push_back(region.extent);
    for (std::size_t row = 0; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        const bool metadata = (r.IsDirectory() && !r.IsDeleted()) || (r.flags & kRowSystem) != 0;
        if (metadata || stage == DomainStage::kUsed)
            AppendRowExtents(walk, row, false, extents);
    }
    std::sort(extents.begin(), extents.end(),
              [](const DriveExtent& a, const DriveExtent& b) { return a.pos < b.pos; });

    // Without a known drive size, the mapfile ends with the furthest extent.
    std::int64_t end = 0;
    if (facts.drive.valid && facts.drive.diskSize > 0)
        end = facts.drive.diskSize;
    else
        for (const DriveExtent& extent : extents)
            end = std::max(end, extent.End());

    // Overlapping and touching extents (cross-linked chains, guesses over
    // live files, a FAT right after the reserved region) make one block.
    std::int64_t cursor = 0;
    MapfileFault fault = MapfileFault::kNone;
    for (const DriveExtent& extent : extents) {
        const std::int64_t from = std::max(extent.pos, cursor);
        const std::int64_t to = std::min(extent.End(), end);
        // Already covered by earlier extents, or wholly past the end.
        if (to <= from)
            continue;
        if (from > cursor)
            mapfile.AppendMerged(MapfileBlock{cursor, from - cursor, MapfileStatus::kNonTried}, fault);
        // Extents 1024-3071 and 2048-4095 give blocks 1024-3071 and 3072-4095, which AppendMerged
        // joins into one. Each block begins at the cursor, where the last one ended, so no gap or
        // overlap arises.
        mapfile.AppendMerged(MapfileBlock{from, to - from, MapfileStatus::kFinished}, fault);
        cursor = to;
    }
    if (end > cursor)
        mapfile.AppendMerged(MapfileBlock{cursor, end - cursor, MapfileStatus::kNonTried}, fault);
    mapfile.SetCurrent(0, MapfileStatus::kNonTried, 1);
    return true;
}
