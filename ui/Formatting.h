#pragma once

#include <cstdint>

#include "disk/FatLayout.h"
#include "mapfile/MapfileBlock.h"
#include "platform/text/CString.h"

// The texts every window shows numbers in, in one place so that no window
// includes another for a formatter.

// Decimal with the digits grouped by threes, "-1,024".
CString FormatGrouped(std::int64_t value);
// An unsigned size as an entry states it, grouped the same way, up to
// "18,446,744,073,709,551,615".
CString FormatGroupedUnsigned(std::uint64_t value);
// A byte address in lowercase hexadecimal of at least eight digits.
CString FormatAddress(std::int64_t value);
// "FAT12", "FAT16", "exFAT", and "FAT32" for every other code.
CString FatTypeName(FatType code);
// The hexadecimal address that the address box holds, as it reads it; -1
// for none.
std::int64_t ParseHex(const CString& text);
// A ddrescue mapfile status with its word, as every window names it:
// "+ 読み込み済み" (finished), "- 読めない" (bad sector), "? 未試行" (not
// tried), "* 未整理" (not trimmed), "/ 未分割" (not scraped), and for the
// status line's phases "F 埋め込み中" (filling) and "G 生成中" (generating).
CString MapfileStatusText(MapfileStatus status);
