// The filter of the files window over code page 932 paths.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
