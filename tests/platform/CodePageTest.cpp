#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/CodePage.h"

namespace {

// The bytes WideCharToMultiByte writes for `units`, converted with `room`
// bytes of output; "<0>" when it returns 0.
std::string ToCodePage(std::u16string_view units, int room = 26)
{
    char out[64] = {};
    const int written = WideCharToMultiByte(units.data(), static_cast<int>(units.size()), out, room);
    if (written == 0)
        return "<0>";
    return std::string(out, static_cast<std::size_t>(written));
}

struct ToCodePageCase {
    const char* name;
    std::u16string_view units;
    std::string_view bytes;
};

class WideCharToMultiByteTable : public testing::TestWithParam<ToCodePageCase> {};

TEST_P(WideCharToMultiByteTable, GivesTheCodePageBytes)
{
    EXPECT_EQ(ToCodePage(GetParam().units), GetParam().bytes);
}

using namespace std::string_view_literals;

// A long-name piece is converted with its explicit count of 13: the 0x0000
// that ends a name is a zero byte, and the 0xFFFF filler the default character.
INSTANTIATE_TEST_SUITE_P(CodePage, WideCharToMultiByteTable, testing::Values(
    ToCodePageCase{"Ascii", u"README.TXT", "README.TXT"},
    ToCodePageCase{"PieceWithTerminatorAndFiller", u"notes.txt\u0000\uFFFF\uFFFF\uFFFF"sv, "notes.txt\0???"sv},
    ToCodePageCase{"Kanji", u"日本語", "\x93\xfa\x96\x7b\x8c\xea"},
    ToCodePageCase{"Hiragana", u"あいう", "\x82\xa0\x82\xa2\x82\xa4"},
    ToCodePageCase{"HalfWidthKatakana", u"ｱｲｳ", "\xb1\xb2\xb3"},
    ToCodePageCase{"IbmExtensionTakesTheWindowsCode", u"ⅰ髙", "\xfa\x40\xfb\xfc"},
    ToCodePageCase{"WaveDashAndFullWidthTildeShareACode", u"\u301C\uFF5E", "\x81\x60\x81\x60"},
    ToCodePageCase{"YenSignIsTheBackslashByte", u"\u00A5\\", "\x5c\x5c"},
    ToCodePageCase{"CharactersTheCodePageLacks", u"é€x", "??x"},
    ToCodePageCase{"SurrogatePairIsOneCharacter", u"a\U0001F600b", "a?b"},
    ToCodePageCase{"UnpairedSurrogates", u"\xD800" u"a\xDC00", "?a?"},
    ToCodePageCase{"HighSurrogateAtTheEnd", u"ab\xD83D", "ab?"},
    ToCodePageCase{"ThirteenKanjiFillAllTwentySixBytes", u"一二三四五六七八九十百千万",
                   "\x88\xea\x93\xf1\x8e\x4f\x8e\x6c\x8c\xdc\x98\x5a\x8e\xb5\x94\xaa\x8b\xe3\x8f\x5c\x95\x53\x90\xe7\x96\x9c"}),
    [](const testing::TestParamInfo<ToCodePageCase>& info) { return info.param.name; });

TEST(WideCharToMultiByte, ReturnsZeroWhenTheOutputDoesNotFit)
{
    EXPECT_EQ(ToCodePage(u"一二三四五六七八九十百千万", 25), "<0>");
    EXPECT_EQ(ToCodePage(u"abc", 2), "<0>");
    EXPECT_EQ(ToCodePage(u"abc", 3), "abc");
}

TEST(WideCharToMultiByte, ReturnsZeroForNothingToConvert)
{
    char out[4];
    EXPECT_EQ(WideCharToMultiByte(u"a", 0, out, 4), 0);
    EXPECT_EQ(WideCharToMultiByte(nullptr, 1, out, 4), 0);
    EXPECT_EQ(WideCharToMultiByte(u"a", 1, nullptr, 4), 0);
}

struct ToUnicodeCase {
    const char* name;
    std::string_view bytes;
    std::u16string_view units;
};

class MultiByteToUnicodeTable : public testing::TestWithParam<ToUnicodeCase> {};

TEST_P(MultiByteToUnicodeTable, GivesTheCharacters)
{
    EXPECT_EQ(MultiByteToUnicode(GetParam().bytes), GetParam().units);
}

// A byte that begins no valid character is one U+FFFD, and the next byte is
// read afresh, so every byte of a row keeps its column.
INSTANTIATE_TEST_SUITE_P(CodePage, MultiByteToUnicodeTable, testing::Values(
    ToUnicodeCase{"Empty", "", u""},
    ToUnicodeCase{"AsciiAndLineBreaks", "ab\r\nc", u"ab\r\nc"},
    ToUnicodeCase{"ZeroByte", "a\0b"sv, u"a\u0000b"sv},
    ToUnicodeCase{"BackslashAndTildeStayAscii", "\x5c\x7e\x7f", u"\\~\u007f"},
    ToUnicodeCase{"DoubleByteCharacters", "\x93\xfa\x96\x7b\x8c\xea", u"日本語"},
    ToUnicodeCase{"HalfWidthKatakana", "\xb1\xdf", u"ｱﾟ"},
    ToUnicodeCase{"NecAndIbmExtensions", "\x87\x8a\xfa\x40\xed\x40", u"㈱ⅰ纊"},
    ToUnicodeCase{"UnassignedSingleBytes", "\x80\xa0\xfd\xfe\xff", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    ToUnicodeCase{"LeadByteAtTheEnd", "ab\x82", u"ab\uFFFD"},
    ToUnicodeCase{"LeadByteBeforeAnInvalidTrail", "\x82\x20z", u"\uFFFD z"},
    ToUnicodeCase{"LeadByteBeforeALineBreak", "\x82\r\n", u"\uFFFD\r\n"},
    ToUnicodeCase{"BadPairThenAGoodOne", "\x85\x82\xa0", u"\uFFFDあ"},
    ToUnicodeCase{"UnassignedPairInAValidLeadRange", "\x85\x40", u"\uFFFD@"}),
    [](const testing::TestParamInfo<ToUnicodeCase>& info) { return info.param.name; });

// Every two-byte input gives one character (a valid pair) or two (each byte
// on its own): nothing is dropped, nothing is merged across a bad byte.
TEST(MultiByteToUnicode, EveryTwoByteInputKeepsItsBytes)
{
    for (unsigned lead = 0; lead < 256; ++lead) {
        for (unsigned trail = 0; trail < 256; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string pairText = MultiByteToUnicode(std::string_view(pair, 2));
            if (pairText.size() == 1)
                continue;
            ASSERT_EQ(pairText.size(), 2u) << lead << " " << trail;
            EXPECT_EQ(pairText[0], MultiByteToUnicode(std::string_view(pair, 1))[0]) << lead << " " << trail;
            EXPECT_EQ(pairText[1], MultiByteToUnicode(std::string_view(pair + 1, 1))[0]) << lead << " " << trail;
        }
    }
}

// What the display shows converts back to the same bytes, for every double-byte
// character whose code is the one Windows writes for it.
TEST(CodePage, KanaAndKanjiRoundTrip)
{
    const std::string_view text = "\x82\xa0\x83\x41\x88\x9f\x98\x9f\xea\xa4\x81\x40";  // あア亜弌熙 and the ideographic space
    const std::u16string units = MultiByteToUnicode(text);
    ASSERT_EQ(units.size(), 6u);
    EXPECT_EQ(ToCodePage(units), text);
}

}  // namespace
