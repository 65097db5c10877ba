/*
 * Checks the text that stands for a sector on the screen, first the character column by itself
 * through MakePrintable, then whole pages through FormatPageText in its plain, FAT and directory
 * interpretations. The page tests compare exact text, blanks included, so a column that moves by
 * one place fails them. The FAT and directory tests hand in small lambdas as column producers that
 * record their arguments or return a marker, so they check when a producer is called, with which
 * view, and where its text lands, but not how real entries are formatted. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Bytes.h"
#include "render/PageText.h"

namespace {

using namespace std::string_view_literals;

// The input is written as hex text and the expected result as raw characters. The name becomes
// part of the test's name, so GoogleTest needs it to be unique and made of letters, digits or
// underscores.
struct PrintableCase {
    const char* name;
    const char* bytes;
    std::string_view text;
};

class MakePrintableTable : public testing::TestWithParam<PrintableCase> {};

TEST_P(MakePrintableTable, GivesOneCharacterPerByte)
{
    const std::vector<std::uint8_t> bytes = HexBytes(GetParam().bytes);
    const CString text = MakePrintable(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(text.View(), GetParam().text);
}

// Taken together the rows pin one rule: bytes below 0x20 become full stops, others pass, but a
// final byte above 0x80 becomes a full stop too. That last byte may be the first half of a
// double-byte character, as 0x82 is when 0xa0 follows, and its second half would lie in the next
// row. Literals such as "\xff" "A" are split because a hex escape takes in every hex digit after
// it, and A is one.
INSTANTIATE_TEST_SUITE_P(PageText, MakePrintableTable, testing::Values(
    PrintableCase{"LettersPass", "41 42 43 44", "ABCD"},
    PrintableCase{"ControlBytesAreFullStops", "00 01 0a 0d 1f 20", "..... "},
    PrintableCase{"DeleteAndHighBytesPassInside", "7f 80 81 e5 ff 41", "\x7f\x80\x81\xe5\xff" "A"},
    PrintableCase{"FinalByteAbove0x80IsAFullStop", "41 42 43 e0", "ABC."},
    PrintableCase{"Final0x81IsAFullStop", "41 81", "A."},
    PrintableCase{"Final0xffIsAFullStop", "41 ff", "A."},
    PrintableCase{"Final0x80PassesUnchanged", "41 42 43 80", "ABC\x80"},
    PrintableCase{"Final0x7fPasses", "41 7f", "A\x7f"},
    PrintableCase{"DoubleByteCharacterInsideARowStays", "30 31 32 33 34 35 36 82 a0 39 41 42 43 44 45 46",
                  "0123456\x82\xa0" "9ABCDEF"},
    PrintableCase{"LeadByteAtTheEndOfARowIsCut", "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 82",
                  "0123456789ABCDE."},
    PrintableCase{"SingleByteRun", "e0", "."}),
    [](const testing::TestParamInfo<PrintableCase>& info) { return info.param.name; });

TEST(MakePrintable, EmptyForNoBytes)
{
    // A printable byte, so that reading it in spite of a count of 0 or -1 would give "A" and fail
    // the test.
    const std::uint8_t byte = 0x41;
    EXPECT_TRUE(MakePrintable(&byte, 0).IsEmpty());
    EXPECT_TRUE(MakePrintable(&byte, -1).IsEmpty());
}

// The lines of a page, without their "\r\n".
std::vector<std::string> Lines(const CString& page)
{
    // The lines are copies, so they stay valid after the page is gone; callers pass a temporary
    // CString.
    std::vector<std::string> lines;
    std::string_view text = page.View();
    for (;;) {
        const std::size_t end = text.find("\r\n");
        // At the last line end is npos and substr takes all that is left. A page with n line
        // breaks thus gives n + 1 lines, and a line break after the last row would show up as an
        // extra empty line.
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 2);
    }
}

// Zeros but for the two signature bytes at offsets 510 and 511. The last one, 0xAA, is above 0x80
// and ends a row, so it also meets the full-stop rule for a final byte.
std::vector<std::uint8_t> BootSectorEnd()
{
    std::vector<std::uint8_t> sector(512, 0);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

TEST(PlainPage, HasThirtyTwoRowsJoinedByLineBreaks)
{
    const std::vector<std::uint8_t> sector = BootSectorEnd();
    const CString page = FormatPageText(0, sector.data(), 512, RowInterpretation::Plain);
    const std::vector<std::string> lines = Lines(page);
    // An ASSERT, since the checks below index the lines and must not run on a shorter list.
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines.front(), "00000000 00000000 00000000 00000000 00000000 ................");
    EXPECT_EQ(lines[1], "00000010 00000000 00000000 00000000 00000000 ................");
    // 61 characters: the final 0xAA of the sector is cut to a full stop.
    EXPECT_EQ(lines.back(), "000001f0 00000000 00000000 00000000 000055aa ..............U.");
    EXPECT_EQ(lines.back().size(), 61u);
    // A row is 8 address digits, four groups of a space and 8 digits (36), a space and 16
    // characters: 61. With 31 line breaks of two characters between 32 rows the page has 1952 + 62
    // = 2014.
    EXPECT_EQ(page.Size(), 32u * 61u + 31u * 2u);
    EXPECT_NE(page.View().substr(page.Size() - 1), "\n");
}

TEST(PlainPage, BytesAreLowercaseHexInGroupsOfFour)
{
    std::vector<std::uint8_t> sector(32);
    for (std::size_t i = 0; i < sector.size(); ++i)
        sector[i] = static_cast<std::uint8_t>(0xA0 + i);
    const std::vector<std::string> lines = Lines(FormatPageText(0x7E00, sector.data(), 32, RowInterpretation::Plain));
    ASSERT_EQ(lines.size(), 2u);
    // The bytes 0xA0 to 0xAE pass unchanged, while 0xAF, the last of its row, becomes a full stop;
    // 0xBF does the same in the second row. The full-stop rule therefore works by row and not by
    // sector.
    EXPECT_EQ(lines[0], "00007e00 a0a1a2a3 a4a5a6a7 a8a9aaab acadaeaf \xa0\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xab\xac\xad\xae.");
    EXPECT_EQ(lines[1], "00007e10 b0b1b2b3 b4b5b6b7 b8b9babb bcbdbebf \xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe.");
}

// The two expected strings are the address columns of a two-row page. The second row lies 16 bytes
// on, so one case can show the width changing between rows.
struct AddressCase {
    const char* name;
    std::int64_t sectorAddress;
    std::string_view firstRowStart;
    std::string_view secondRowStart;
};

class RowAddressTable : public testing::TestWithParam<AddressCase> {};

TEST_P(RowAddressTable, TakesTheDigitsItNeeds)
{
    const std::vector<std::uint8_t> sector(32, 0x41);
    const std::vector<std::string> lines =
        Lines(FormatPageText(GetParam().sectorAddress, sector.data(), 32, RowInterpretation::Plain));
    ASSERT_EQ(lines.size(), 2u);
    const std::string rest = " 41414141 41414141 41414141 41414141 AAAAAAAAAAAAAAAA";
    EXPECT_EQ(lines[0], std::string(GetParam().firstRowStart) + rest);
    EXPECT_EQ(lines[1], std::string(GetParam().secondRowStart) + rest);
}

// Eight digits are the least width, not a limit: 0xFFFFFFF0 + 0x10 gives 100000000, with nine
// digits, and the rest of the row moves right by one. The last case carries through a digit, from
// def0 to df00.
INSTANTIATE_TEST_SUITE_P(PageText, RowAddressTable, testing::Values(
    AddressCase{"Zero", 0, "00000000", "00000010"},
    AddressCase{"LastEightDigitAddress", 0xFFFFFFE0, "ffffffe0", "fffffff0"},
    AddressCase{"CrossesIntoNineDigits", 0xFFFFFFF0, "fffffff0", "100000000"},
    AddressCase{"FourGibibytes", std::int64_t{1} << 32, "100000000", "100000010"},
    AddressCase{"SixteenDigits", 0x123456789abcdef0, "123456789abcdef0", "123456789abcdf00"}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

// The arguments of one producer call. The data pointer is kept to be compared with the sector's
// own addresses.
struct FatCall {
    std::int64_t rowAddress;
    const std::uint8_t* data;
    std::size_t offset;
    bool notLastRow;
};

TEST(FatEntriesPage, CallsTheProducerOncePerRowWithViewsIntoTheSector)
{
    const std::vector<std::uint8_t> sector(512, 0);
    std::vector<FatCall> calls;
    ColumnProducers producers;
    producers.fatEntries = [&calls](std::int64_t rowAddress, RowView row, bool notLastRow) {
        calls.push_back({rowAddress, row.Data(), row.Offset(), notLastRow});
        return CString();
    };
    const CString page = FormatPageText(0x200, sector.data(), 512, RowInterpretation::FatEntries, producers);
    ASSERT_EQ(calls.size(), 32u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].rowAddress, static_cast<std::int64_t>(0x200 + 16 * i));
        // Equal pointers prove that the row is a view into the caller's sector and not a copy. The
        // offset counts from the start of the sector, while rowAddress also includes the 0x200
        // handed in: row 1 has offset 16 and address 0x210.
        EXPECT_EQ(calls[i].data, sector.data() + 16 * i);
        EXPECT_EQ(calls[i].offset, 16 * i);
        EXPECT_EQ(calls[i].notLastRow, i != 31);
    }
    // An empty column leaves the row ending in the space after the groups.
    const std::vector<std::string> lines = Lines(page);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "00000200 00000000 00000000 00000000 00000000 ");
}

TEST(FatEntriesPage, PutsTheProducersColumnAfterTheGroups)
{
    const std::vector<std::uint8_t> sector(32, 0);
    ColumnProducers producers;
    producers.fatEntries = [](std::int64_t rowAddress, RowView, bool) { return CString::Format("<%I64x>", rowAddress); };
    const CString page = FormatPageText(0x40, sector.data(), 32, RowInterpretation::FatEntries, producers);
    EXPECT_EQ(page.View(), "00000040 00000000 00000000 00000000 00000000 <40>\r\n"
                           "00000050 00000000 00000000 00000000 00000000 <50>");
}

TEST(DirectoryPage, HeadsOnEvenRowsAndTailsOnOddRows)
{
    const std::vector<std::uint8_t> sector(512, 0);
    std::vector<std::size_t> heads;
    std::vector<std::size_t> tails;
    ColumnProducers producers;
    // An entry takes 32 bytes, or two rows: the head producer is called for the row where it
    // begins and the tail producer for the row after it.
    producers.dirEntryHead = [&heads, &sector](RowView entry) {
        EXPECT_EQ(entry.Data(), sector.data() + entry.Offset());
        heads.push_back(entry.Offset());
        return CString("H");
    };
    producers.dirEntryTail = [&tails](RowView row) {
        tails.push_back(row.Offset());
        return CString("T");
    };
    const std::vector<std::string> lines =
        Lines(FormatPageText(0, sector.data(), 512, RowInterpretation::DirectoryEntries, producers));
    ASSERT_EQ(heads.size(), 16u);
    ASSERT_EQ(tails.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        // Heads come at 0, 32, up to 480 and tails at 16, 48, up to 496, in the order of the rows.
        EXPECT_EQ(heads[i], 32 * i);
        EXPECT_EQ(tails[i], 32 * i + 16);
    }
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0].back(), 'H');
    EXPECT_EQ(lines[1].back(), 'T');
    EXPECT_EQ(lines[31].back(), 'T');
}

TEST(PageText, ProducersNotHandedInGiveEmptyColumns)
{
    const std::vector<std::uint8_t> sector(32, 0x41);
    for (const RowInterpretation interpretation : {RowInterpretation::FatEntries, RowInterpretation::DirectoryEntries}) {
        const std::vector<std::string> lines = Lines(FormatPageText(0, sector.data(), 32, interpretation));
        ASSERT_EQ(lines.size(), 2u);
        // Row 1 is odd, so in the directory pass this is the tail column. A missing producer
        // leaves the space after the groups as the row's last character.
        EXPECT_EQ(lines[1], "00000010 41414141 41414141 41414141 41414141 ");
    }
}

TEST(PageText, EmptyForASectorOfNoBytes)
{
    const std::uint8_t byte = 0;
    // Either a size of 0 or a null pointer gives an empty page, whatever the other argument is.
    EXPECT_TRUE(FormatPageText(0, &byte, 0, RowInterpretation::Plain).IsEmpty());
    EXPECT_TRUE(FormatPageText(0, nullptr, 512, RowInterpretation::Plain).IsEmpty());
}

// A size that is not a multiple of 16 ends in a partial row: blanks stand for
// the bytes it lacks, and its characters are those of the bytes it has.
TEST(PageText, FinalPartialRowShowsTheBytesItHas)
{
    std::vector<std::uint8_t> sector(24, 0x41);
    sector[23] = 0xE0;
    const std::vector<std::string> lines = Lines(FormatPageText(0x1000, sector.data(), 24, RowInterpretation::Plain));
    ASSERT_EQ(lines.size(), 2u);
    // Eight bytes are lacking, so two groups of 9 places each are blank, and with the space before
    // the characters that makes 19. The 0xE0 is the last byte the row has, so it becomes a full
    // stop although the row is short.
    EXPECT_EQ(lines[1], "00001010 41414141 414141e0" + std::string(19, ' ') + "AAAAAAA.");
    // Hex digits are lowercase, so the first 'A' marks where the character column begins; it must
    // be the same in a full and a partial row.
    EXPECT_EQ(lines[1].find('A'), lines[0].find('A'));

    const std::vector<std::string> tiny = Lines(FormatPageText(0, sector.data(), 3, RowInterpretation::Plain));
    ASSERT_EQ(tiny.size(), 1u);
    // The first group lacks one byte (2 blanks), three groups are missing (27), and one space
    // comes before the characters: 30.
    EXPECT_EQ(tiny[0], "00000000 414141" + std::string(30, ' ') + "AAA");
}

}  // namespace
