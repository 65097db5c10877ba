#pragma once

#include <cstdint>

#include "disk/FatLayout.h"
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
