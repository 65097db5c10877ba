#pragma once

#include <cstdint>
#include <string>

#include "platform/text/CString.h"

// The names of FAT directory entries, as the directory rows and the long
// name pass show them.
namespace fatnames {

// The checksum of an 8.3 name that its long-name pieces carry.
std::uint8_t ShortNameChecksum(const std::uint8_t* name);
// "." and "..".
bool IsDotEntry(const std::uint8_t* entry);
// The 8.3 name as stored, in code page 932 and in quotes: the base and the
// extension without their padding, 0x05 read as the 0xE5 it stands for, the
// lost first byte of a deleted entry as '?'.
CString ShortName(const std::uint8_t* entry);
// Appends a long-name piece's 13 UTF-16 units.
void PieceUnits(const std::uint8_t* entry, std::u16string& units);
// UTF-16 units up to the name's end (0x0000) or its filler (0xFFFF), in
// code page 932 and in quotes; control characters as '.'.
CString UnitsText(std::u16string units);

}  // namespace fatnames
