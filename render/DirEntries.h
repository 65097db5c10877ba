#pragma once

#include <cstdint>

#include "RowView.h"
#include "platform/text/CString.h"

// The directory interpretation: every 32-byte entry of a page shows as a head
// (its first row) and a tail (its second row). These functions read only the
// bytes of the entry in their view and accept any byte values.

// The head of the entry that begins at `entry`. A long-name piece (attribute
// exactly 0x0F) gives its 13 characters up to the name's end, converted to the
// code page, or the empty text when they do not convert. A short entry gives
// "%8s %3s %8s %s": name, extension, attributes and creation time (30 bytes).
// An entry that does not fit in the sector shows the row's plain characters.
CString FormatDirEntryHead(RowView entry);

// The tail shown on the entry's second row, `row`: creation, last access and
// last write dates, last write time, first cluster (low word) and size,
// "%s %s %s %s %5d %7u"; empty for a long-name piece. A row whose entry does
// not lie whole in the sector shows the row's plain characters.
CString FormatDirEntryTail(RowView row);

// "%02d/%02d/%02d": 1980 + the year field, the month and the day, unchecked.
CString FormatFatDate(std::uint16_t word);
// "%02d:%02d:%02d": the hours, the minutes and twice the two-second count, unchecked.
CString FormatFatTime(std::uint16_t word);
