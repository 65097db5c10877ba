#pragma once

#include <cstdint>
#include <string>

#include "CheckContext.h"

struct FatCensus;

// The boot region's checks, FAT and exFAT: each field rule the structure
// window applies, the volume against the room it has, the dirty flags, the
// backup copies and checksums, FSInfo.

// FAT12, FAT16 and FAT32: the boot sector and its backup. `room` is what the
// volume may take: its partition, or the rest of the drive.
void CheckFatBootRegion(CheckContext& context, std::uint64_t room);
// FAT32's FSInfo and its backup, the hints against FAT1's `census`.
void CheckFsInfo(CheckContext& context, const FatCensus& census);
// The boot sector's label, BS_VolLab, when BS_BootSig says it is there.
bool GetBootLabel(const CheckContext& context, std::string& label);

// exFAT's main and backup boot regions; `allocated` is the count of
// clusters the bitmap marks, when `haveAllocated`.
void CheckExFatBootRegion(CheckContext& context, std::uint64_t room, bool haveAllocated, std::uint64_t allocated);
