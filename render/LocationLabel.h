#pragma once

#include <cstdint>

#include "disk/VolumeFacts.h"
#include "platform/text/CString.h"

// The label under the dump that names the region of the displayed sector:
// "HIDE", "BPB", "FAT1 0-255", "ROOT DIRECTORY", "Clst:2 Sect:0",
// "Free Space", or the empty text. `address` is the sector's byte address.
// The dialog's DescribeLocation stores the whole label and pushes it.

// Each takes the facts of the volume shown as values; a fact whose record is
// not valid is not known.

// The whole label; empty without drive info or volume start, in the reserved
// sectors after the boot sector, and past the boot sector of a drive without
// a FAT layout. On exFAT also empty in the rest of the boot region, its
// backup and the gap between the FATs and the cluster heap.
CString FormatLocation(std::int64_t address, const VolumeFacts& facts);

// "FAT1 first-last" or "FAT2 first-last": the numbers of the FAT entries that
// begin in the sector (4-byte entries on exFAT). False, with `label`
// untouched, outside FAT1 and FAT2 or without drive info or layout.
bool FormatFatLocation(std::int64_t address, const VolumeFacts& facts, CString& label);

// "Clst:cluster Sect:sector" of the sector in the data area. False, with
// `label` untouched, before the data area or without drive info or layout.
bool FormatClusterLocation(std::int64_t address, const VolumeFacts& facts, CString& label);
