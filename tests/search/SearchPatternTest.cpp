/*
 * Runs ParsePattern over a table of texts, each paired with an encoding and either the value and
 * mask bytes it must give or the message and position with which it must be refused. One
 * parameterized body serves both kinds of row and tells them apart by whether the expected values
 * are empty. Rows share no state, so their order does not matter and a new case is just one more
 * row.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "search/SearchPattern.h"

namespace {

using namespace std::string_view_literals;

// In a mask a set bit must match and a clear bit is ignored: 0xff stands for an exact byte, 0x00
// for a wildcard, 0xdf for a letter in either case.
struct ParseCase {
    const char* name;
    std::string_view text;
    PatternEncoding encoding;
    std::string_view values;  // empty when refused
    std::string_view masks;
    const char* reason;       // when refused
    // A byte offset into the text with spaces counted: in "FF D" the digit left without a partner
    // is at 3.
    std::size_t errorAt;
};

constexpr const char* kEmpty = "検索するパターンが空です";
constexpr const char* kOdd = "16進数の桁数が奇数です";
constexpr const char* kNotHex = "16進数でない文字があります";
constexpr const char* kLone = "「?」は「??」の2文字で任意の1バイトを表します";
constexpr const char* kNotAscii = "ASCII で表せない文字があります";
constexpr const char* kNotUtf16 = "UTF-16 に変換できない文字があります";

// The sv suffix keeps the full length of literals with zero bytes; converted from a plain literal,
// the first row's values would end after three bytes. In the rows that ignore case, 'a' (0x61) and
// 'A' (0x41) differ in 0x20 alone, so the value is 0x41 under the mask 0xdf, while '1' keeps 0xff.
constexpr ParseCase kParseCases[] = {
    {"HexWithWildcards", "FF D8 FF ?? ?? ?? 4A 46 49 46", PatternEncoding::HexBytes,
     "\xff\xd8\xff\x00\x00\x00\x4a\x46\x49\x46"sv, "\xff\xff\xff\x00\x00\x00\xff\xff\xff\xff"sv, "", 0},
    {"HexWithoutSpaces", "ffd8", PatternEncoding::HexBytes, "\xff\xd8"sv, "\xff\xff"sv, "", 0},
    {"HexTabsAndSpacesAround", "  0a\tB0 ", PatternEncoding::HexBytes, "\x0a\xb0"sv, "\xff\xff"sv, "", 0},
    {"HexDigitsPairAcrossSpaces", "F F", PatternEncoding::HexBytes, "\xff"sv, "\xff"sv, "", 0},
    {"HexEmpty", "", PatternEncoding::HexBytes, "", "", kEmpty, 0},
    {"HexOnlySpaces", "   ", PatternEncoding::HexBytes, "", "", kEmpty, 0},
    {"HexOddDigits", "FF D", PatternEncoding::HexBytes, "", "", kOdd, 3},
    {"HexNotADigit", "FG", PatternEncoding::HexBytes, "", "", kNotHex, 1},
    {"HexPrefixIsNoDigit", "0x41", PatternEncoding::HexBytes, "", "", kNotHex, 1},
    {"HexFullWidthLetter", "\x82\x60\x82\x60", PatternEncoding::HexBytes, "", "", kNotHex, 0},
    {"HexHalfWildcardAfter", "F?", PatternEncoding::HexBytes, "", "", kLone, 1},
    {"HexHalfWildcardBefore", "?F", PatternEncoding::HexBytes, "", "", kLone, 0},
    {"HexOddWildcards", "?? ?", PatternEncoding::HexBytes, "", "", kLone, 3},
    {"CodePageBytesAsTheyAre", "\x83\x65\x83\x58\x83\x67", PatternEncoding::CodePage932, "\x83\x65\x83\x58\x83\x67"sv,
     "\xff\xff\xff\xff\xff\xff"sv, "", 0},
    {"CodePageEmpty", "", PatternEncoding::CodePage932, "", "", kEmpty, 0},
    {"AsciiLettersInEitherCase", "aB1", PatternEncoding::AsciiIgnoringCase, "AB1", "\xdf\xdf\xff"sv, "", 0},
    // The neighbours of the letters differ from them in the case bit alone.
    {"AsciiNeighboursOfLettersExact", "@[`{", PatternEncoding::AsciiIgnoringCase, "@[`{", "\xff\xff\xff\xff"sv, "", 0},
    {"AsciiRefusesDoubleByte", "ab\x83\x65", PatternEncoding::AsciiIgnoringCase, "", "", kNotAscii, 2},
    {"AsciiEmpty", "", PatternEncoding::AsciiIgnoringCase, "", "", kEmpty, 0},
    {"Utf16AsciiAndKana", "A\x83\x65", PatternEncoding::Utf16Le, "\x41\x00\xc6\x30"sv, "\xff\xff\xff\xff"sv, "", 0},
    {"Utf16Hiragana", "\x82\xa0", PatternEncoding::Utf16Le, "\x42\x30"sv, "\xff\xff"sv, "", 0},
    {"Utf16HalfWidthKatakana", "\xb1", PatternEncoding::Utf16Le, "\x71\xff"sv, "\xff\xff"sv, "", 0},
    {"Utf16LeadByteAtTheEnd", "A\x83", PatternEncoding::Utf16Le, "", "", kNotUtf16, 1},
    {"Utf16LeadByteWithoutTrail", "AB\x83\x20", PatternEncoding::Utf16Le, "", "", kNotUtf16, 2},
    {"Utf16Empty", "", PatternEncoding::Utf16Le, "", "", kEmpty, 0},
};

class ParsePatternCase : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsePatternCase, GivesTheBytesOrTheReason)
{
    const ParseCase& c = GetParam();
    const SearchPattern pattern = ParsePattern(c.text, c.encoding);
    // No accepted row can have empty values, because an empty pattern is itself refused.
    if (c.values.empty()) {
        EXPECT_FALSE(pattern.valid);
        EXPECT_STREQ(pattern.reason, c.reason);
        EXPECT_EQ(pattern.errorAt, c.errorAt);
        return;
    }
    ASSERT_TRUE(pattern.valid) << pattern.reason;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(pattern.values.data()), pattern.values.size()), c.values);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(pattern.masks.data()), pattern.masks.size()), c.masks);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ParsePatternCase, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

}  // namespace
