#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CMapfile.h"
#include "DriveExtents.h"
#include "disk/VolumeFacts.h"
#include "files/CFileWalk.h"

// Bytes of an owner that the mapfile does not mark finished.
struct AffectedRun {
    std::int64_t pos = 0;
    std::int64_t size = 0;
    MapfileStatus status = MapfileStatus::kNonTried;
};

// A region of the volume or a row of the walk with bytes that are not `+`.
struct AffectedItem {
    bool isRegion = false;
    VolumeRegion region;    // when isRegion
    std::uint32_t row = 0;  // otherwise
    // A region, a live folder, or exFAT's allocation bitmap or up-case table.
    bool metadata = false;
    std::int64_t bytes = 0;
    std::uint32_t firstRun = 0;  // its runs in the list's run list
    std::uint32_t runCount = 0;
};

struct AffectedList {
    std::vector<AffectedItem> items;
    std::vector<AffectedRun> runs;

    std::span<const AffectedRun> GetRuns(const AffectedItem& item) const
    {
        return std::span<const AffectedRun>(runs).subspan(item.firstRun, item.runCount);
    }
};

// The regions (in drive order) and then the rows (in row order) with bytes
// that the mapfile marks other than `+`, or leaves outside itself, with those
// bytes as runs in the owner's own order (a file's along its chain). A file
// counts only the bytes of its size; a folder, whose size FAT does not keep,
// counts its whole clusters. Deleted rows count with their guessed clusters.
// Each owner's extents are looked up among the sorted bad blocks, so that the
// cost follows the runs and the bad blocks, never the clusters. False, with
// `list` emptied, for facts without a valid layout.
bool AffectedFiles(const CFileWalk& walk, const VolumeFacts& facts, const CMapfile& mapfile, AffectedList& list);
