#pragma once

#include "RowView.h"
#include "platform/text/CString.h"

// The directory interpretation on an exFAT volume. As for FAT, every 32-byte
// entry of a page shows as a head (its first row) and a tail (its second
// row); these functions read only the bytes of the entry in their view and
// accept any byte values.
//
// The head begins with the entry's kind, padded to 8 bytes where fields
// follow; a deleted entry (type byte below 0x80, not 0) shows the kind it had
// (type | 0x80) behind a full stop, as a deleted FAT entry's name does:
//
//   type  kind     head                                 tail
//   0x85  File     File     --N----W   2                created and modified: 2011/04/07 23:59:58 2011/04/07 23:59:58
//   0xC0  Stream   Stream    17 FatChain | NoFatChain   first cluster "%10u", data length "%13I64u"
//   0xC1  Name     Name     the 15 characters           empty
//   0x83  Label    Label    the label's characters      empty
//   0x81  Bitmap   Bitmap                               first cluster, data length as for Stream
//   0x82  UpCase   UpCase                               first cluster, data length as for Stream
//   other          Type a0                              empty
//
// File attributes use FAT's column ("xxNDVSHR" set, "--B----W" clear) on the
// low byte; dates and times are FAT's "%04d/%02d/%02d" and "%02d:%02d:%02d"
// of the timestamp's date and time words. Names are UTF-16 converted to the
// code page up to the first 0x0000, '?' for what the code page lacks.
//
// The end-of-directory entry (type 0x00), and an entry that does not fit in
// the sector, show as the FAT rows show them.

CString FormatExFatEntryHead(RowView entry);
CString FormatExFatEntryTail(RowView row);
