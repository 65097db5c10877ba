#pragma once

#include <cstdint>

#include "RowView.h"
#include "disk/FatLayout.h"
#include "platform/text/CString.h"

// The FAT interpretation of a row: the FAT entries that begin in it, decoded
// by the volume's FAT type. Values 2 up to the type's last cluster number are
// decimal; 0, 1 and the reserved and end-of-chain values are hexadecimal.

// The column of the row at `rowAddress`: empty without drive info
// (`hasDriveInfo` false) or layout (`layout.valid` false), and for rows
// outside FAT1 and FAT2. Rows of FAT2 and of any later FAT count their
// offset from `fat2Start`. The FATs end at `rootStart`, on exFAT at
// `fatEnd`; exFAT rows read as FAT32 rows.
CString FormatFatEntries(bool hasDriveInfo, const FatLayout& layout, std::int64_t rowAddress, RowView row,
                         bool notLastRow);

// FAT12: the entries that begin in a row that begins at byte `fatOffset` of
// its FAT, each "%4d"/"%4x", separated by single spaces. An entry that begins
// in the row's last byte takes its upper bits from the next byte, which is
// read only when `notLastRow` is true; otherwise it is left out.
CString FormatFat12Entries(std::uint64_t fatOffset, RowView row, bool notLastRow);
// FAT16: eight values "%5d"/"%5x" with nothing between them.
CString FormatFat16Entries(RowView row);
// FAT32: four values "%9d"/"%9x", all 32 bits, with nothing between them.
CString FormatFat32Entries(RowView row);
