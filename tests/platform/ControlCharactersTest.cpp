// The one function that every text written to standard output and error
// passes through: control characters, bidirectional controls and malformed
// UTF-8 shown visibly, everything else as it is.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/ControlCharacters.h"

namespace {

struct ShownCase {
    const char* name;
    std::string_view text;
    std::string_view shown;
    friend void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }
};

using namespace std::string_view_literals;

constexpr ShownCase kShownCases[] = {
    {"PlainTextStays", "morvane: card.img (512)", "morvane: card.img (512)"},
    {"BackslashStays", R"(C:\x1b\u202e)", R"(C:\x1b\u202e)"},
    {"JapaneseStays", "ファイル「日本語の説明書.txt」を開けません。", "ファイル「日本語の説明書.txt」を開けません。"},
    {"FourByteCharacterStays", "\xf0\x9f\x92\xbe card", "\xf0\x9f\x92\xbe card"},
    {"NoBreakSpaceAfterC1Stays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
    // C0 and DEL.
    {"TitleClearAndColour", "missing-\x1b]0;GONE\x07\x1b[2J\x1b[41m.img", R"(missing-\x1b]0;GONE\x07\x1b[2J\x1b[41m.img)"},
    {"NulInside", "a\0b"sv, R"(a\x00b)"},
    {"TabNewlineCarriageReturn", "a\tb\nc\rd", R"(a\x09b\x0ac\x0dd)"},
    {"UnitSeparatorAndDelete", "\x1f\x7f~", R"(\x1f\x7f~)"},
    // C1 as UTF-8.
    {"C1FirstAndLast", "\xc2\x80\xc2\x9f", R"(\u0080\u009f)"},
    {"C1ControlSequenceIntroducer", "\xc2\x9b" "2J", R"(\u009b2J)"},
    // The bidirectional controls.
    {"RightToLeftOverride", "photo\xe2\x80\xaegpj.exe", R"(photo\u202egpj.exe)"},
    {"EmbeddingsAndPop", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", R"(\u202a\u202b\u202c\u202d)"},
    {"IsolatesFirstAndLast", "\xe2\x81\xa6x\xe2\x81\xa9", R"(\u2066x\u2069)"},
    {"Marks", "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", R"(\u200e\u200f\u061c)"},
    {"NeighboursOfTheControlsStay", "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa", "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa"},
    // Bytes that are not well-formed UTF-8, each shown alone.
    {"LoneEightBitCsi", "\x9b" "2J", R"(\x9b2J)"},
    {"LoneContinuationAndFf", "\x80\xff", R"(\x80\xff)"},
    {"OverlongSlash", "\xc0\xaf", R"(\xc0\xaf)"},
    {"OverlongThreeBytes", "\xe0\x80\xaf", R"(\xe0\x80\xaf)"},
    {"OverlongEscape", "\xc0\x9b", R"(\xc0\x9b)"},
    {"Surrogate", "\xed\xa0\x80", R"(\xed\xa0\x80)"},
    {"AboveTheLastCodePoint", "\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
    {"LeadBeforeAscii", "\xe3" "A", R"(\xe3A)"},
    {"CutShortAtTheEnd", "a\xe3\x81", R"(a\xe3\x81)"},
};

class ShownText : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, ShowsControlsAndMalformedBytesOnly)
{
    const ShownCase& c = GetParam();
    EXPECT_EQ(ShowControlCharacters(c.text), c.shown);
    // What is shown is shown as it is: text that passed once, as the lines
    // held while a terminal session runs have, passes again unchanged.
    EXPECT_EQ(ShowControlCharacters(c.shown), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownText, testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader of a stream, given a block that ends inside a character, waits
// for the rest rather than show its first bytes as malformed.
TEST(ShownCharacter, ACharacterCutByTheBlockWaitsForTheRest)
{
    const ShownCharacter cut = NextShownCharacter("\xe2\x80", true);
    EXPECT_TRUE(cut.cutShort);
    EXPECT_EQ(cut.consumed, 0U);

    const ShownCharacter whole = NextShownCharacter("\xe2\x80\xae!", true);
    EXPECT_FALSE(whole.cutShort);
    EXPECT_EQ(whole.consumed, 3U);
    EXPECT_EQ(std::string_view(whole.form.data(), whole.length), R"(\u202e)");

    // Malformed whatever follows: no waiting.
    const ShownCharacter malformed = NextShownCharacter("\xe0\x80", true);
    EXPECT_FALSE(malformed.cutShort);
    EXPECT_EQ(malformed.consumed, 1U);
}

TEST(ShownLines, EachLineShownAndEndedByANewline)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(PutShownLine(file, "name\nwith\x1b"));
    EXPECT_TRUE(PutShownLines(file, "one\x07\ntwo\n"));
    std::rewind(file);
    std::string written;
    for (int c; (c = std::fgetc(file)) != EOF;)
        written += static_cast<char>(c);
    std::fclose(file);
    EXPECT_EQ(written, "name\\x0awith\\x1b\none\\x07\ntwo\n");
}

}  // namespace
