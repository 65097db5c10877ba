// The matcher against the position-by-position reference, from every start,
// on buffers dense with near-misses: the pattern's own bytes in either case,
// the fill bytes, and whole copies planted at both ends and overlapping.
#include <gtest/gtest.h>

#include <random>

#include "search/CMatcher.h"
#include "tests/support/NaiveSearch.h"

namespace {

struct MatcherCase {
    const char* name;
    const char* text;
    PatternEncoding encoding;
};

constexpr MatcherCase kMatcherCases[] = {
    {"OneByte", "41", PatternEncoding::HexBytes},
    {"ZeroByte", "00", PatternEncoding::HexBytes},
    {"ZerosThenOne", "00 00 01", PatternEncoding::HexBytes},
    {"RepeatedByte", "AA AA AA", PatternEncoding::HexBytes},
    {"Executable", "4D 5A 90 00", PatternEncoding::HexBytes},
    {"JpegWithWildcards", "FF D8 FF ?? ?? ?? 4A 46 49 46", PatternEncoding::HexBytes},
    {"LeadingWildcard", "?? 41 ?? 42", PatternEncoding::HexBytes},
    {"OnlyWildcards", "?? ??", PatternEncoding::HexBytes},
    {"SameByteAroundWildcard", "41 ?? 41", PatternEncoding::HexBytes},
    {"LongerThanABlock", "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d",
     PatternEncoding::HexBytes},
    {"AnyCaseWord", "Fat32", PatternEncoding::AsciiIgnoringCase},
    {"AnyCaseOneLetter", "a", PatternEncoding::AsciiIgnoringCase},
    {"AnyCaseNonLetters", "@[", PatternEncoding::AsciiIgnoringCase},
    {"Utf16Name", "\x83\x65\x83\x58\x83\x67", PatternEncoding::Utf16Le},
};

// One concrete instance of the pattern: wildcards and letter cases drawn.
std::vector<std::uint8_t> Instance(const SearchPattern& pattern, std::mt19937& random)
{
    std::vector<std::uint8_t> bytes(pattern.Length());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto r = static_cast<std::uint8_t>(random());
        // Bits set in the mask are fixed by the pattern and the others come from the draw. With a
        // mask of 0xFF the byte is the value itself; with a value of 0x46 and a mask of 0xDF it
        // can be 0x46 or 0x66, 'F' or 'f'.
        bytes[i] = static_cast<std::uint8_t>(pattern.values[i] | (r & ~pattern.masks[i]));
    }
    return bytes;
}

std::vector<std::uint8_t> DenseBuffer(const SearchPattern& pattern, std::size_t size, std::mt19937& random)
{
    // Built from few distinct bytes, so that chance prefixes of the pattern are common. Or-ing in
    // 0x20 turns an upper-case letter into its lower-case form and gives a near-miss for other
    // bytes.
    std::vector<std::uint8_t> alphabet{0x00, 0xFF, 0x20};
    for (std::size_t i = 0; i < pattern.Length(); ++i) {
        alphabet.push_back(pattern.values[i]);
        alphabet.push_back(static_cast<std::uint8_t>(pattern.values[i] | 0x20));
    }
    std::vector<std::uint8_t> buffer(size);
    for (auto& byte : buffer)
        byte = alphabet[random() % alphabet.size()];
    // A copy that would run past the end is left out, yet its bytes are still drawn.
    const auto plant = [&](std::size_t at) {
        const auto copy = Instance(pattern, random);
        if (at + copy.size() <= buffer.size())
            std::copy(copy.begin(), copy.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // Without this check the unsigned difference below would wrap when the pattern is longer than
    // the buffer.
    if (size >= pattern.Length()) {
        plant(0);
        plant(size - pattern.Length());
        plant(size / 2);
        plant(size / 2 + 1);  // overlapping the one before
    }
    return buffer;
}

class MatcherCaseTest : public testing::TestWithParam<MatcherCase> {};

TEST_P(MatcherCaseTest, FindsWhatTheReferenceFindsFromEveryStart)
{
    const SearchPattern pattern = ParsePattern(GetParam().text, GetParam().encoding);
    ASSERT_TRUE(pattern.valid) << pattern.reason;
    const CMatcher matcher(pattern);
    // A fixed seed gives the same buffers on each run, so a failure can be repeated.
    std::mt19937 random(17);
    // Sizes about the 16-byte blocks of the filter, and a larger buffer.
    for (const std::size_t size : {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 63, 300}) {
        for (int round = 0; round < 4; ++round) {
            const auto buffer = DenseBuffer(pattern, size, random);
            std::size_t expected = CMatcher::kNone;
            // Starts run from size, one past the last byte, down to 0, because the condition
            // compares before it decrements. Going down, the latest match seen is the nearest one
            // at or after from, so the reference tests one position per step and not the whole
            // buffer again.
            for (std::size_t from = size + 1; from-- > 0;) {
                if (naivesearch::MatchesAt(pattern, buffer.data(), size, from))
                    expected = from;
                ASSERT_EQ(matcher.FindForward(buffer.data(), size, from), expected) << "size " << size << " from " << from;
            }
            expected = CMatcher::kNone;
            // The mirror image: going up, the latest match is the nearest one at or before last.
            // The range goes on to size + 1, so starts beyond the buffer must be accepted and find
            // what lies before them.
            for (std::size_t last = 0; last <= size + 1; ++last) {
                if (naivesearch::MatchesAt(pattern, buffer.data(), size, last))
                    expected = last;
                ASSERT_EQ(matcher.FindBackward(buffer.data(), size, last), expected) << "size " << size << " last " << last;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MatcherCaseTest, testing::ValuesIn(kMatcherCases),
                         [](const testing::TestParamInfo<MatcherCase>& info) { return std::string(info.param.name); });

// Where no byte differs but the case bit, the exact pattern must not match.
TEST(Matcher, ExactPatternKeepsTheCase)
{
    const SearchPattern pattern = ParsePattern("FAT32", PatternEncoding::CodePage932);
    const std::string text = "fat32 Fat32 FAT32";
    const CMatcher matcher(pattern);
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    // The words begin at 0, 6 and 12, and only the third has the pattern's case. A backward search
    // from 11 can reach just the first two, so it finds nothing.
    EXPECT_EQ(matcher.FindForward(data, text.size(), 0), 12U);
    EXPECT_EQ(matcher.FindBackward(data, text.size(), 11), CMatcher::kNone);
}

}  // namespace
