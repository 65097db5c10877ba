#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/VolumeFacts.h"
#include "files/CFileWalk.h"

// Bytes pos to pos + size - 1 of the drive; size > 0.
struct DriveExtent {
    std::int64_t pos = 0;
    std::int64_t size = 0;

    std::int64_t End() const { return pos + size; }
};

// The parts of a drive that hold the volume's own records rather than
// clusters.
enum class RegionKind : std::uint8_t {
    kPartitionTable,  // the drive's first sector, before a volume that does not begin there
    kReserved,        // from the boot record to FAT1: boot sectors, FSInfo, exFAT's boot region and its backup
    kFat,             // one FAT; `index` 1 is FAT1
    kFixedRoot,       // the root folder of FAT12 and FAT16
};

struct VolumeRegion {
    RegionKind kind = RegionKind::kReserved;
    std::uint32_t index = 0;
    DriveExtent extent;
};

// The regions of the volume that `facts` describes, in drive order; none
// without a valid layout. The drive's first sector comes first when the
// volume lies in a partition: a card's master boot record, without which a
// copy of the drive shows no volume.
std::vector<VolumeRegion> GetVolumeRegions(const VolumeFacts& facts);

// The bytes of a row's clusters on the drive, in chain order. With
// `clipToSize`, only as many as the row's size: a file's own bytes, without
// the slack of its last cluster.
void AppendRowExtents(const CFileWalk& walk, std::size_t row, bool clipToSize, std::vector<DriveExtent>& extents);
