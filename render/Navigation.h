#pragma once

#include <cstdint>
#include <string_view>

#include "disk/DriveInfo.h"
#include "disk/FatLayout.h"

// The address arithmetic behind the navigation commands: reading a typed
// address, aligning it to its sector, stepping a page and finding a
// cluster's first byte. Addresses are signed 64-bit byte counts; sums and
// products wrap as the machine's do, so that addresses typed at the very
// ends of the range give odd pages, never undefined arithmetic.

// The value of a hexadecimal text: every character shifts the value four bits
// to the left (bits shifted out are lost, so only the last 16 digits count)
// and adds its digit. Any character that is no digit 0-9, a-f or A-F makes
// the whole value 0; so does the empty text.
std::int64_t ParseHexAddress(std::string_view text);

// The start of the sector that holds `address`: the quotient truncated toward
// zero, times the sector size. `bytesPerSector` must not be 0.
std::int64_t AlignToSector(std::int64_t address, std::uint32_t bytesPerSector);

// The page that PageUp (`backwards`) or PageDown shows after the one at
// `current`: sector 0 when no page is shown yet (-1), one sector before or
// after it otherwise. False when the page stays: backwards from 0, forwards
// from the last sector that begins before the disk's end, or a drive without
// a sector size.
bool StepPageAddress(std::int64_t current, bool backwards, const DriveInfo& info, std::int64_t& next);

// The first byte of cluster `cluster`, counted from cluster 2 at the start of
// the data area. False for clusters below 2, which the command refuses; there
// is no upper bound.
bool ClusterStartAddress(std::int32_t cluster, const FatLayout& layout, std::int64_t& address);
