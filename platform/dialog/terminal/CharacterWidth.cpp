#include "CharacterWidth.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// East Asian Wide (W) and Fullwidth (F) blocks, sorted. Neighbouring blocks
// of the same width are merged; gaps inside them are unassigned code points.
constexpr std::array<Range, 33> kWide{{
    {0x1100, 0x115F},   // Hangul Jamo leading consonants
    {0x231A, 0x231B},   // watch, hourglass
    {0x2329, 0x232A},   // angle brackets
    {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},
    {0x2614, 0x2615},
    {0x2648, 0x2653},
    {0x267F, 0x267F},
    {0x2693, 0x2693},
    {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},
    {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},
    {0x26F2, 0x26F5},
    {0x26FA, 0x26FD},
    {0x2705, 0x2705},
    {0x2E80, 0x303E},   // CJK radicals, Kangxi, ideographic space, CJK punctuation
    {0x3041, 0x3247},   // hiragana, katakana, bopomofo, Hangul compatibility, kanbun, enclosed
    {0x3250, 0xA4CF},   // enclosed CJK, compatibility, ideographs, Yi
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   // vertical forms
    {0xFE30, 0xFE6F},   // CJK compatibility forms, small form variants
    {0xFF00, 0xFF60},   // fullwidth forms
    {0xFFE0, 0xFFE6},   // fullwidth signs
    {0x1F300, 0x1F64F}, // pictographs, emoticons
    {0x1F900, 0x1F9FF}, // supplemental pictographs
}};

// Characters that combine with the one before or take no cell, sorted.
constexpr std::array<Range, 13> kZeroWidth{{
    {0x0300, 0x036F},
    {0x0483, 0x0489},
    {0x0591, 0x05BD},
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x200B, 0x200F},   // zero-width space and joiners, direction marks
    {0x2028, 0x202E},   // separators, bidi embeddings and overrides
    {0x2060, 0x206F},   // word joiner, bidi isolates
    {0x20D0, 0x20FF},
    {0x3099, 0x309A},   // combining voiced sound marks
    {0xFE00, 0xFE0F},   // variation selectors
    {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF},
}};

template <std::size_t N>
bool InRanges(const std::array<Range, N>& ranges, char32_t ch)
{
    auto it = std::upper_bound(ranges.begin(), ranges.end(), ch,
                               [](char32_t value, const Range& range) { return value < range.first; });
    return it != ranges.begin() && ch <= std::prev(it)->last;
}

}  // namespace

int CharacterWidth(char32_t ch)
{
    if (ch < 0x1100) {
        return 1;
    }
    if (InRanges(kWide, ch) || (ch >= 0x20000 && ch <= 0x3FFFD)) {
        return 2;
    }
    return 1;
}

bool IsDrawable(char32_t ch)
{
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
        return false;
    }
    if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
        return false;
    }
    return !InRanges(kZeroWidth, ch);
}
