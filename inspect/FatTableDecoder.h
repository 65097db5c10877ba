#pragma once

#include <cstdint>

#include "CRowBuilder.h"
#include "CVolumeContext.h"

// A sector of a FAT: each entry that lies in it, with what it is (the next
// cluster, the end of a chain, bad, free, reserved), the file that owns the
// cluster where the owners are known, and in FAT2 and later FATs whatever
// differs from FAT1. FAT12 entries share a byte two by two, so they are
// shown in pairs of three bytes; an entry that a sector boundary cuts is
// shown in both sectors, read whole.
void DecodeFatSector(CVolumeContext& context, CRowBuilder& rows);
