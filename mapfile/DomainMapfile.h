#pragma once

#include <cstdint>

#include "CMapfile.h"
#include "disk/VolumeFacts.h"
#include "files/CFileWalk.h"

// What a domain mapfile asks ddrescue to rescue first.
enum class DomainStage : std::uint8_t {
    // The volume's records: the partition table sector, the reserved region
    // with the boot sectors, every FAT, the fixed root, every live folder's
    // clusters and exFAT's allocation bitmap and up-case table.
    kMetadata,
    // All of that and every file's clusters, deleted files' guesses included.
    kUsed,
};

// A mapfile for `ddrescue -m`: the stage's bytes as `+` blocks and the rest
// of the drive as `?`, positions from the start of the drive, whole clusters.
// It covers the drive (the volume's extent when the drive's size is not
// known). False, with `mapfile` emptied, for facts without a valid layout.
bool DomainMapfile(const CFileWalk& walk, const VolumeFacts& facts, DomainStage stage, CMapfile& mapfile);
