#pragma once

#include <string_view>

#include "CMapfile.h"
#include "MapfileError.h"

// Reads a mapfile as GNU ddrescue 1.27 reads it: comments from '#' at the
// start of a line or after white space; a status line `current_pos
// current_status [current_pass]`; block lines `pos size status`, each
// beginning where the one before it ends. Numbers are integers as C++
// writes them (decimal, hex after 0x, octal after a leading 0), with an
// optional sign; current_pass is decimal. Lines end in LF or CR LF.
//
// Stricter than ddrescue, which reads each line with sscanf: text after the
// last field (other than a comment) is refused instead of ignored, and a
// number too large for 64 bits, or a block that ends beyond the largest
// position, is refused instead of cut to the largest.
//
// True with `mapfile` replaced; false with `error` filled and `mapfile` as
// it was.
bool ReadMapfile(std::string_view text, CMapfile& mapfile, MapfileError& error);
