#pragma once

#include <string>

#include "CMapfile.h"
#include "MapfileError.h"

// The largest mapfile read: ddrescue writes some 40 bytes a block, so this
// is millions of blocks; a device or a FIFO that never ends is refused
// rather than read until memory runs out.
inline constexpr std::size_t kLargestMapfileText = 256u << 20;

// Reads the mapfile at `path` as ReadMapfile reads a text. False, with
// `mapfile` as it was and `error` saying why: a refused line as ReadMapfile
// says it, or, with line 0, a file that cannot be opened or read, is no
// regular file or is larger than kLargestMapfileText.
bool ReadMapfileFile(const std::string& path, CMapfile& mapfile, MapfileError& error);
