#pragma once

#include <string>
#include <string_view>

#include "CMapfile.h"

// The text of a mapfile as GNU ddrescue 1.27 writes it, so that ddrescue
// and ddrescuelog carry on from it: a heading comment naming Morvane, the
// status line, the header of the block list and one line a block, numbers
// in hex of at least eight digits, columns as ddrescue lays them out.
// `note` adds comment lines to the heading, one for each of its lines; a
// control character in it is written as '?', so that it cannot end the
// comment early.
std::string WriteMapfile(const CMapfile& mapfile, std::string_view note = {});
