#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How the find window reads what the user typed.
enum class PatternEncoding {
    HexBytes,           // pairs of hex digits, spaces optional, "??" for any byte
    CodePage932,        // the text's own bytes, as the dump shows them
    AsciiIgnoringCase,  // ASCII text, letters in either case
    Utf16Le,            // the text as UTF-16LE, the encoding of long and exFAT names
};

// Masks of one pattern position: a byte matches when (byte & mask) == value.
inline constexpr std::uint8_t kMatchExact = 0xFF;
inline constexpr std::uint8_t kMatchAnyCase = 0xDF;  // an ASCII letter: clears the case bit
inline constexpr std::uint8_t kMatchAnyByte = 0x00;

// A pattern ready for the matcher, or the reason why the text is none.
struct SearchPattern {
    bool valid = false;
    // Why the text was refused: the system's text (UTF-8, as the other texts
    // in the sources), for the window to show. Empty when valid.
    const char* reason = "";
    // The byte of the typed text where the fault lies.
    std::size_t errorAt = 0;
    std::vector<std::uint8_t> values;  // already masked: values[i] & masks[i] == values[i]
    std::vector<std::uint8_t> masks;

    std::size_t Length() const { return values.size(); }
};

// `text` is code page 932, as every text the window hands over.
SearchPattern ParsePattern(std::string_view text, PatternEncoding encoding);
