#pragma once

#include "CRowBuilder.h"
#include "CVolumeContext.h"

// A sector of a FAT12, FAT16 or FAT32 directory: each short entry's fields
// (DIR_Name with its 0x05 and 0xE5 rules, attributes, the lowercase flags,
// dates and times, the first cluster, the size) and each long-name piece's
// (LDIR_*), and for every short entry the long name put together from its
// pieces and checked against their checksum. Pieces that lead nowhere or
// come out of order are marked. Pieces and short entries in the sectors
// around are read as far as the directory's chain is known.
void DecodeFatDirectory(CVolumeContext& context, CRowBuilder& rows);
