// The filter of the files window over code page 932 paths, and the texts of
// its cells that a card's bytes decide.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/FileRowText.h"

namespace {

struct ContainsCase {
    const char* name;
    std::string path;  // code page 932 bytes
    std::string needle;
    bool found;
};

const ContainsCase kContains[] = {
    {"EmptyNeedle", "DCIM", "", true},
    {"LettersFoldCase", "DCIM/100CANON/IMG.JPG", "canon", true},
    {"DigitsAndDots", "DCIM/100CANON/IMG.JPG", "0.jp", false},
    {"AtTheEnd", "README.TXT", ".txt", true},
    {"LongerThanPath", "A", "AB", false},
    // "ア" is 83 41: its trail byte is the letter A, which no needle finds.
    {"NoMatchFromATrailByte", "\x83\x41", "a", false},
    {"NoMatchFromATrailByteUnfolded", "\x83\x41", "A", false},
    // "ソ" (83 5C) then "\": only the second backslash is a character.
    {"BackslashAfterTrailByte", "\x83\x5C\\", "\\", true},
    {"BackslashOnlyAsTrailByte", "\x83\x5C", "\\", false},
    // "深い" (90 5B 82 A2) inside a path.
    {"DoubleByteName", "DCIM/\x90\x5B\x82\xA2/X", "\x90\x5B\x82\xA2", true},
    // The trail byte of "ア" compares as it is, never folded to "a".
    {"DoubleByteNeedleExact", "\x83\x61", "\x83\x41", false},
};

class PathContainsCase : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(PathContainsCase, MatchesWholeCharactersOnly)
{
    const ContainsCase& c = GetParam();
    EXPECT_EQ(PathContains(c.path, c.needle), c.found);
}

INSTANTIATE_TEST_SUITE_P(FileListFilter, PathContainsCase, ::testing::ValuesIn(kContains),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShowControls, ShowsEveryControlByte)
{
    EXPECT_EQ(std::string(ShowControls("line\nbreak").View()), "line\\x0abreak");
    EXPECT_EQ(std::string(ShowControls(std::string_view("a\0b", 3)).View()), "a\\x00b");
    EXPECT_EQ(std::string(ShowControls("\x1b]0;T\x07").View()), "\\x1b]0;T\\x07");
    EXPECT_EQ(std::string(ShowControls("\x7f").View()), "\\x7f");
    // A first byte of a double-byte character does not hide a control
    // byte after it: no character of code page 932 ends in one.
    EXPECT_EQ(std::string(ShowControls("\x81\n").View()), "\x81\\x0a");
    // "深い" (90 5B 82 A2) stays as it is.
    EXPECT_EQ(std::string(ShowControls("\x90\x5B\x82\xA2").View()), "\x90\x5B\x82\xA2");
}

}  // namespace
