/*
 * Checks how bytes of a dump page map to places in its text, and how those places map back to
 * bytes. A case takes a page, either lettered by LetterPage or read from a golden file, and passes
 * it to the selection functions. The ranges they return are cut out of the page text and compared
 * as strings, or compared with an empty TextRange. Further tests cover the step between text
 * offsets and shown positions, where a line break or a double-byte character counts once. The
 * tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/DumpSelection.h"
#include "render/PageText.h"
#include "tests/support/ImageTools.h"

namespace {

// A 512-byte page of letters, so that every byte's place is plain to see.
CString LetterPage(std::int64_t address, std::uint32_t size = 512)
{
    std::vector<std::uint8_t> bytes(size);
    // The letters repeat after 26 bytes but a row holds 16, so neighbouring rows start
    // differently: byte 16 is q (0x71), and byte 496, which opens the last row, is c because 496 %
    // 26 is 2.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
    return FormatPageText(address, bytes.data(), size, RowInterpretation::Plain);
}

struct RangeCase {
    const char* name;
    std::int64_t address;
    std::size_t first;
    std::size_t last;
    // Decides where the range ends: with true after the last byte's character, with false after
    // its second digit. Byte 0 alone thus gives the row's digits up to the a on the right, or just
    // "61".
    bool characterColumn;
    const char* text;  // the page text in the range, line breaks as "\r\n"
};

class PageTextRangeOfBytesTable : public testing::TestWithParam<RangeCase> {};

TEST_P(PageTextRangeOfBytesTable, RunsFromTheFirstByteDigitsToTheLastByte)
{
    const RangeCase& c = GetParam();
    const CString page = LetterPage(c.address);
    const TextRange range = PageTextRangeOfBytes(page, c.first, c.last, c.characterColumn);
    // end is exclusive, so end - start is the length. A last byte beyond the page is cut back to
    // the page's end: 510 to 520 stops at byte 511 and gives "7172", then the characters of row
    // 496 up to r.
    EXPECT_EQ(std::string(page.View().substr(range.start, range.end - range.start)), c.text);
}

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
    // 512 is the first index past the page. A first byte there leaves nothing to mark, unlike a
    // last byte there, and a last byte before the first gives the same empty range.
    EXPECT_EQ(PageTextRangeOfBytes(page, 512, 513, true), TextRange{});
    EXPECT_EQ(PageTextRangeOfBytes(page, 5, 4, true), TextRange{});
}

// offset counts bytes of the text, position counts what is shown. In "ab\r\ncd" offset 5 lies
// behind a, b, the break and c, hence 4. 0xB1 is a kana of one byte in code page 932 and must not
// swallow the z after it as a lead byte would. An offset past the end counts as the end.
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

INSTANTIATE_TEST_SUITE_P(DumpSelection, ShownPositionTable, testing::Values(
    PositionCase{"Ascii", "abc", 2, 2},
    PositionCase{"LineBreakIsOne", "ab\r\ncd", 5, 4},
    PositionCase{"DoubleByteIsOne", "a\x82\xa0z", 3, 2},
    PositionCase{"HalfWidthKanaIsOne", "a\xb1z", 2, 2},
    PositionCase{"PastTheEnd", "ab", 9, 2}
), [](const auto& info) { return info.param.name; });

// A golden page of tests/render/golden, as the dump edit receives it.
CString GoldenPage(const char* name)
{
    const std::vector<std::uint8_t> bytes = imagetools::ReadFile(std::string(MORVANE_GOLDEN_DIR) + "/" + name + ".txt");
    // The text passes through c_str(), so a zero byte in the file would end the page there.
    return CString(std::string(bytes.begin(), bytes.end()).c_str());
}

struct PiecesCase {
    const char* name;
    const char* golden;  // a golden page, or null for the letter page
    std::size_t first;
    std::size_t last;
    bool characterColumn;
    // Row by row, the digits before the characters. Bytes 14 to 17 cross a row end and give
    // "6f70", "op", "7172", "qr"; without the character column the second and fourth would be
    // missing.
    std::vector<std::string> pieces;
};

class PageTextPiecesOfBytesTable : public testing::TestWithParam<PiecesCase> {};

TEST_P(PageTextPiecesOfBytesTable, MarkTheDigitsAndTheCharactersOfEachRow)
{
    const PiecesCase& c = GetParam();
    const CString page = c.golden != nullptr ? GoldenPage(c.golden) : LetterPage(0);
    // An empty page yields no text to cut, which could pass for a case that expects no pieces, so
    // it stops the test here.
    ASSERT_FALSE(page.IsEmpty());
    std::vector<std::string> pieces;
    for (const TextRange& range : PageTextPiecesOfBytes(page, c.first, c.last, c.characterColumn))
        pieces.emplace_back(page.View().substr(range.start, range.end - range.start));
    EXPECT_EQ(pieces, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(DumpSelection, PageTextPiecesOfBytesTable, testing::Values(
    // BPB_BytsPerSec: two bytes in two groups, and their characters.
    PiecesCase{"AcrossGroups", nullptr, 11, 12, true, {"6c 6d", "lm"}},
    PiecesCase{"AcrossRows", nullptr, 14, 17, true, {"6f70", "op", "7172", "qr"}},
    PiecesCase{"RunsOnPastThePage", nullptr, 510, 520, true, {"7172", "qr"}},
    PiecesCase{"OutsideThePage", nullptr, 512, 513, true, {}},
    PiecesCase{"LastBeforeFirst", nullptr, 5, 4, true, {}},
    // The FAT column names entries, not bytes: only the digits are marked.
    PiecesCase{"FatPageDigitsOnly", "fat16-fat1", 0, 3, false, {"f8ffffff"}},
    // The second directory entry: both halves, each on its row.
    PiecesCase{"DirectoryEntryTwoRows", "fat16-root", 32, 63, false,
               {"52454144 4d452020 54585420 00007dbf", "873e873e 00007dbf 873e0200 06000000"}}
), [](const auto& info) { return info.param.name; });

struct ByteCase {
    const char* name;
    const char* golden;
    std::size_t line;    // of the page text
    // In a row of the letter page the address fills columns 0 to 7, the digit groups start at 9,
    // 18, 27 and 36, and the characters at 45. Column 43 is therefore the eighth digit of the last
    // group, which belongs to byte 15.
    std::size_t column;  // in bytes of the line's text
    bool characterColumn;
    bool found;
    // Counted from the start of the page, not of the row, and compared only when found is true.
    std::size_t byte;
};

class ByteAtPageTextTable : public testing::TestWithParam<ByteCase> {};

TEST_P(ByteAtPageTextTable, NamesTheByteUnderTheText)
{
    const ByteCase& c = GetParam();
    const CString page = c.golden != nullptr ? GoldenPage(c.golden) : LetterPage(0);
    std::size_t offset = 0;
    // Each turn steps over one "\r\n" to the start of the next line. A page with fewer lines than
    // asked for leaves npos, which ends the loop.
    for (std::size_t line = 0; line < c.line && offset != std::string::npos; ++line) {
        offset = page.View().find("\r\n", offset);
        offset = offset == std::string::npos ? offset : offset + 2;
    }
    // Adding a column to npos would wrap round to a small, valid offset, so a missing line becomes
    // an offset far beyond the text instead.
    offset = offset == std::string::npos ? 1'000'000 : offset + c.column;
    // Lies outside a 512-byte page, so a call that reports success without setting byte cannot
    // match an expected value.
    std::size_t byte = 9999;
    EXPECT_EQ(ByteAtPageText(page, offset, c.characterColumn, byte), c.found);
    if (c.found) {
        EXPECT_EQ(byte, c.byte);
    }
}

// A row of the letter page: "00000000 61626364 65666768 696a6b6c 6d6e6f70 abcdefghijklmnop".
INSTANTIATE_TEST_SUITE_P(DumpSelection, ByteAtPageTextTable, testing::Values(
    ByteCase{"AddressIsTheRowsFirstByte", nullptr, 1, 3, true, true, 16},
    ByteCase{"SpaceBeforeAGroupIsItsFirstByte", nullptr, 0, 17, true, true, 4},
    ByteCase{"FirstDigit", nullptr, 0, 9, true, true, 0},
    ByteCase{"SecondDigitOfTheLastByte", nullptr, 0, 9 + 3 * 9 + 7, true, true, 15},
    ByteCase{"SpaceBeforeTheColumn", nullptr, 0, 44, true, true, 15},
    ByteCase{"Character", nullptr, 1, 45 + 2, true, true, 18},
    ByteCase{"LineEnd", nullptr, 0, 61, true, true, 15},
    ByteCase{"FatColumnIsNoByte", "fat16-fat1", 0, 50, false, false, 0},
    ByteCase{"DigitOfAFatPage", "fat16-fat1", 1, 9 + 2, false, true, 17},
    ByteCase{"DigitOfADirectoryPage", "fat16-root", 3, 9 + 9 + 1, false, true, 48 + 4},
    ByteCase{"PastThePage", nullptr, 99, 0, true, false, 0}
), [](const auto& info) { return info.param.name; });

TEST(DumpSelection, ShownPositionsGoBackToTheirOffsets)
{
    const CString page("ab\r\n\x82\xa0z\r\nq");
    // Offsets 3, 5 and 8 are left out because they fall inside a line break or the double-byte
    // character, where no shown position leads back. Offset 9, the q, is shown position 6, and 10
    // is the end of the text.
    for (std::size_t offset : {0u, 1u, 2u, 4u, 6u, 7u, 9u, 10u})
        EXPECT_EQ(TextOffsetOfShownPosition(page, ShownPosition(page, offset)), offset) << offset;
    EXPECT_EQ(TextOffsetOfShownPosition(page, 99), page.View().size());
}

}  // namespace
