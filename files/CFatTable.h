#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "CVolumeReader.h"
#include "VolumeGeometry.h"

// One entry of FAT1, as the chain sees it.
struct FatEntry {
    enum Kind : std::uint8_t {
        kNext,        // `value` is the next cluster, inside the volume
        kEnd,         // end of chain
        kFree,
        kBad,         // the bad-cluster mark
        kInvalid,     // 1, a reserved value, or a cluster beyond the volume
        kUnreadable,  // the FAT sector could not be read
    };
    Kind kind = kInvalid;
    std::uint32_t value = 0;  // the entry as stored (FAT32's top four bits masked off)
};

// FAT1 of a volume, read in blocks of sectors that are kept in a small cache
// of fixed size, so that following chains reads each FAT sector about once
// and a FAT of any size costs a bounded amount of memory.
class CFatTable {
public:
    CFatTable(CVolumeReader& reader, const VolumeGeometry& geometry);

    // The entry of cluster `n`; kInvalid for a number outside the volume.
    FatEntry Get(std::uint32_t n);

private:
    struct Block {
        std::int64_t index = -1;
        std::vector<std::uint8_t> bytes;
        // Byte ranges of the block that came from unreadable sectors.
        std::vector<std::pair<std::size_t, std::size_t>> unreadable;
    };

    bool ReadBytes(std::uint64_t fatOffset, std::size_t width, std::uint8_t* out);
    Block& Load(std::int64_t index);

    CVolumeReader& m_reader;
    VolumeGeometry m_geometry;
    std::size_t m_blockBytes = 0;
    std::vector<Block> m_slots;
};
