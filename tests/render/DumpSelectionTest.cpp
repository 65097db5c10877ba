/*
 * Checks the two mappings between a byte selection and the dump as text. PageTextRangeOfBytes
 * takes byte numbers to a start and end in the page text, and ShownPosition takes a text offset to
 * a count of shown characters. Ranges are compared by cutting them out of a formatted page, so a
 * failure shows the text that was picked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/DumpSelection.h"
#include "render/PageText.h"

namespace {

// A 512-byte page of letters, so that every byte's place is plain to see.
CString LetterPage(std::int64_t address, std::uint32_t size = 512)
{
    std::vector<std::uint8_t> bytes(size);
    // Rows start to repeat only after 13 of them, or 208 bytes. Byte 510 is 'q', since 510 - 19 *
    // 26 = 16.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
    return FormatPageText(address, bytes.data(), size, RowInterpretation::Plain);
}

struct RangeCase {
    const char* name;
    std::int64_t address;
    // Both count from the start of the page, not from address, and last is included.
    std::size_t first;
    std::size_t last;
    bool characterColumn;
    const char* text;  // the page text in the range, line breaks as "\r\n"
};

class PageTextRangeOfBytesTable : public testing::TestWithParam<RangeCase> {};

TEST_P(PageTextRangeOfBytesTable, RunsFromTheFirstByteDigitsToTheLastByte)
{
    const RangeCase& c = GetParam();
    const CString page = LetterPage(c.address);
    const TextRange range = PageTextRangeOfBytes(page, c.first, c.last, c.characterColumn);
    EXPECT_EQ(std::string(page.View().substr(range.start, range.end - range.start)), c.text);
}

// With the character column a range ends after the last byte's character, otherwise after its hex
// digits. A last byte of 520 is held to 511, the end of the page.
INSTANTIATE_TEST_SUITE_P(DumpSelection, PageTextRangeOfBytesTable, testing::Values(
    RangeCase{"OneByte", 0, 0, 0, true, "61626364 65666768 696a6b6c 6d6e6f70 a"},
    RangeCase{"OneByteHexOnly", 0, 0, 0, false, "61"},
    RangeCase{"WithinAGroup", 0, 1, 2, false, "6263"},
    RangeCase{"AcrossGroups", 0, 3, 4, false, "64 65"},
    RangeCase{"EndOfRow", 0, 14, 15, true, "6f70 abcdefghijklmnop"},
    RangeCase{"AcrossRows", 0, 15, 16, true,
              "70 abcdefghijklmnop\r\n00000010 71727374 75767778 797a6162 63646566 q"},
    RangeCase{"RunsOnPastThePage", 0, 510, 520, true, "7172 cdefghijklmnopqr"},
    RangeCase{"LongAddress", 0x1234567800LL, 16, 17, false, "7172"}
), [](const auto& info) { return info.param.name; });

TEST(DumpSelection, FirstByteOutsideThePageGivesNoRange)
{
    const CString page = LetterPage(0);
    // Only the last byte is clamped: a first byte of 512 lies past the page and gives the empty
    // range, as does a last byte before the first.
    EXPECT_EQ(PageTextRangeOfBytes(page, 512, 513, true), TextRange{});
    EXPECT_EQ(PageTextRangeOfBytes(page, 5, 4, true), TextRange{});
}

struct PositionCase {
    const char* name;
    const char* text;
    std::size_t offset;
    int position;
};

class ShownPositionTable : public testing::TestWithParam<PositionCase> {};

TEST_P(ShownPositionTable, CountsWhatTheEditShows)
{
    EXPECT_EQ(ShownPosition(CString(GetParam().text), GetParam().offset), GetParam().position);
}

// Offset 5 in "ab\r\ncd" follows a, b, the break and c, hence 4.
INSTANTIATE_TEST_SUITE_P(DumpSelection, ShownPositionTable, testing::Values(
    PositionCase{"Ascii", "abc", 2, 2},
    PositionCase{"LineBreakIsOne", "ab\r\ncd", 5, 4},
    PositionCase{"DoubleByteIsOne", "a\x82\xa0z", 3, 2},
    PositionCase{"HalfWidthKanaIsOne", "a\xb1z", 2, 2},
    PositionCase{"PastTheEnd", "ab", 9, 2}
), [](const auto& info) { return info.param.name; });

}  // namespace
