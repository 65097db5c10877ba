#pragma once

#include <string>
#include <string_view>

// Every conversion between code page 932, the system's multi-byte text, and
// Unicode goes through here. Both directions follow glibc's "CP932" table,
// the Windows variant of Shift_JIS, read once into lookup tables so that a
// whole page converts in a few microseconds.

// The stand-in for WideCharToMultiByte on the ANSI code page with flags 0:
// converts exactly `wideCount` UTF-16 units (a 0x0000 unit becomes a zero byte
// like any other character) into at most `multiByteSize` bytes. A character
// the code page lacks, an unpaired surrogate or a surrogate pair becomes the
// code page's default character '?'. Returns the number of bytes written, or
// 0 when the conversion fails or would need more than `multiByteSize` bytes.
int WideCharToMultiByte(const char16_t* wide, int wideCount, char* multiByte, int multiByteSize);

// Code page 932 bytes as UTF-16, for display. Total: a byte that does not
// begin a valid character (a stray trail byte, a lead byte without a valid
// trail byte, an unassigned byte) becomes exactly one U+FFFD and conversion
// goes on with the next byte, so nothing is dropped and rows keep their
// columns in a fixed-pitch font.
std::u16string MultiByteToUnicode(std::string_view multiByte);

// UTF-8, the text of file names and of the program's own sources, as UTF-16.
// A byte that does not begin a valid sequence, and a sequence beyond
// U+10FFFF, become one U+FFFD each, and conversion goes on with the next byte.
std::u16string Utf8ToUnicode(std::string_view utf8);
// UTF-8 as code page 932, through Utf8ToUnicode and WideCharToMultiByte: what
// the code page lacks becomes its default character '?'.
std::string Utf8ToMultiByte(std::string_view utf8);

// Unicode text as UTF-32, from UTF-8 and from code page 932 (through the
// conversions above), as a terminal's cells hold it.
std::u32string Utf8ToUtf32(std::string_view utf8);
std::u32string MultiByteToUtf32(std::string_view multiByte);
// Appends a character as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);
// Code page 932 bytes as UTF-8, for what the program writes to standard
// output: as MultiByteToUtf32 reads them.
std::string MultiByteToUtf8(std::string_view multiByte);
