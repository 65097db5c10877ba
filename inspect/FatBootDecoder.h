#pragma once

#include <cstdint>

#include "BootFields.h"
#include "CRowBuilder.h"
#include "CVolumeContext.h"
#include "disk/FatLayout.h"

// The FAT12, FAT16 and FAT32 boot sector in the names Microsoft's FAT
// document gives them, with its checks against the layout it gives.

// What the fields are checked against.
struct FatBootChecks {
    std::uint32_t driveBytes = 512;  // the drive's sector size, which the layout uses: 512 or more
    std::uint64_t room = 0;        // bytes the volume may take: its partition, or the rest of the disk
    std::int64_t volumeStart = 0;
    bool haveFat0 = false;         // FAT[0]'s low byte could be read
    std::uint8_t fat0 = 0;
    FatLayout layout;              // as the program computes it from this boot sector
};

// The data clusters of the boot sector `sector` as Microsoft's FAT document
// counts them in sectors of `bytesPerSector` bytes; false when its sectors
// end before the data area. And the type FAT drivers take: FAT32 by the
// parameter block's form (BPB_FATSz16 0), FAT12 or FAT16 by that count.
bool CountFatDataClusters(const std::uint8_t* sector, std::uint32_t bytesPerSector, std::uint64_t& clusters);
FatType FatDriverType(const std::uint8_t* sector, std::uint64_t clusters);

// The fields of the boot sector `sector` of `size` bytes (at least 512, as
// are the checks' drive sectors).
// The extended fields follow the FAT32 form when BPB_FATSz16 is 0, as every
// FAT driver reads them.
void DecodeFatBootFields(const std::uint8_t* sector, std::uint32_t size, const FatBootChecks& checks, CBootFields& fields);

// The sector shown as the boot sector of the volume at `volumeStart`: the
// volume's own, or (`backup`) its copy, each field that differs from the
// original marked.
void DecodeFatBootSector(CVolumeContext& context, CRowBuilder& rows, std::int64_t volumeStart, bool backup);
