#pragma once

#include <cstdint>

#include "TextCursor.h"

// The fields that FAT and exFAT directory rows share: the packed date and
// time words and the attribute column. Internal to the renderers.
namespace dirfields {

// "%02d/%02d/%02d" of a date word: 1980 + bits 9-15, month bits 5-8, day bits 0-4.
inline void WriteDate(TextCursor& text, std::uint16_t word)
{
    const unsigned year = 1980 + (word >> 9);
    text.TwoDigits(year / 100);
    text.TwoDigits(year % 100);
    text.Char('/');
    text.TwoDigits((word >> 5) & 0x0F);
    text.Char('/');
    text.TwoDigits(word & 0x1F);
}

// "%02d:%02d:%02d" of a time word: hours bits 11-15, minutes bits 5-10,
// twice the two-second count in bits 0-4.
inline void WriteTime(TextCursor& text, std::uint16_t word)
{
    text.TwoDigits(word >> 11);
    text.Char(':');
    text.TwoDigits((word >> 5) & 0x3F);
    text.Char(':');
    text.TwoDigits((word & 0x1F) * 2);
}

// Eight characters, bit 7 down to bit 0: a set bit gives the character of
// "xxNDVSHR" at its place, a clear bit that of "--B----W".
inline void WriteAttributes(TextCursor& text, std::uint8_t attributes)
{
    static constexpr char kSet[] = "xxNDVSHR";
    static constexpr char kClear[] = "--B----W";
    for (int bit = 7; bit >= 0; --bit)
        text.Char(((attributes >> bit) & 1) != 0 ? kSet[7 - bit] : kClear[7 - bit]);
}

}  // namespace dirfields
