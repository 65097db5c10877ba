/*
 * Checks the text the FAT column shows for one row of 16 bytes, comparing whole strings, padding
 * included. Hex text becomes a Sector, whose RowView goes to the formatter for 12, 16 or 32 bits,
 * or to FormatFatEntries, which picks the decoding by volume type and turns a drive address into
 * an offset within a FAT. Expected text comes from literal values through Columns, or from entry
 * numbers through NumberedFat12 and EntryRange. FAT12 gets the closest look: its entries are a
 * byte and a half long, so where they begin in a row depends on the offset, and one can reach into
 * the next row or sector.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Bytes.h"
#include "render/FatEntries.h"

namespace {

// A row as the page hands it in: a view into a sector of the given bytes.
struct Sector {
    std::vector<std::uint8_t> bytes;
    // The view gets the whole buffer plus an offset, not a slice of 16 bytes, so a formatter can
    // reach the first byte of the next row. It points into `bytes`, so the Sector must outlive it.
    RowView Row(std::size_t offset) const { return RowView(bytes.data(), bytes.size(), offset); }
};

// Right-aligns each text in `width` characters and joins them with `gap`.
std::string Columns(std::initializer_list<std::string_view> values, std::size_t width, std::string_view gap)
{
    std::string text;
    for (const std::string_view value : values) {
        // Testing the text built so far works because the first value is padded to `width`, so it
        // leaves the text non-empty even when the value itself is empty.
        if (!text.empty())
            text += gap;
        // Both sizes are unsigned, so without the comparison a value longer than `width` would
        // wrap to a huge padding count. Such a value is appended uncut.
        text += std::string(width > value.size() ? width - value.size() : 0, ' ');
        text += value;
    }
    return text;
}

struct Fat12Case {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    const char* row;       // 16 bytes, then the first byte of the next row
    // Decides where in the row the first entry begins. 32 entries fill 48 bytes, so the pattern
    // repeats every three rows: 11 entries begin in the row at offset 0, 11 in the one at 16 and
    // 10 in the one at 32.
    std::uint64_t fatOffset;
    // False means the byte after the row is not to be used, so an entry that begins at byte 15 is
    // left out.
    bool notLastRow;
    std::string expected;
};

class Fat12Row : public testing::TestWithParam<Fat12Case> {};

TEST_P(Fat12Row, ShowsTheEntriesThatBeginInIt)
{
    // A named object rather than a temporary, because the row passed below points into its bytes.
    const Sector sector{HexBytes(GetParam().row)};
    EXPECT_EQ(FormatFat12Entries(GetParam().fatOffset, sector.Row(0), GetParam().notLastRow).View(), GetParam().expected);
}

// Entry 0 is F0 plus the low half of FF, 0xFF0; entry 1 is the high half of that FF plus the next
// FF, 0xFFF; entry 2 is 03 plus the low half of 40, 3; entry 3 is the high half of 40 plus 00, 4.
// Entry 10 begins at byte 15 and needs the 17th byte.
constexpr const char* kFirstFat12Row = "F0 FF FF 03 40 00 05 60 00 07 80 00 FF 0F 00 00 00";

// The decimal range ends at 0xFF6: in the last case 60 FF gives entry 1 the value 0xFF6, shown as
// 4086, while F7 and the low half of FF give entry 2 the value 0xFF7, shown as ff7.
INSTANTIATE_TEST_SUITE_P(FatEntries, Fat12Row, testing::Values(
    // 0xFF0 is a cluster number to the test (4080 - 2 <= 0xFF4), so decimal.
    Fat12Case{"FirstRowOfFat1", kFirstFat12Row, 0, true,
              Columns({"4080", "fff", "3", "4", "5", "6", "7", "8", "fff", "0", "0"}, 4, " ")},
    Fat12Case{"LastRowLeavesOutTheEntryThatEndsInTheNextSector", kFirstFat12Row, 0, false,
              Columns({"4080", "fff", "3", "4", "5", "6", "7", "8", "fff", "0"}, 4, " ")},
    Fat12Case{"EntryBeginningAtByte15TakesItsTopFromTheNextRow",
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 34 12", 0, true,
              Columns({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "564"}, 4, " ")},
    Fat12Case{"MediaByteF8IsHexadecimal", "F8 FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 0, true,
              Columns({"ff8", "fff", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, 4, " ")},
    // At FAT offset 16 the row starts with odd entry 11 in the high half of byte 16.
    Fat12Case{"SecondRowStartsWithAnOddEntry", "50 00 06 70 00 08 90 00 0A B0 00 0C D0 00 0E F0 00", 16, true,
              Columns({"5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}, 4, " ")},
    // At FAT offset 32 byte 0 ends odd entry 21; the row starts at byte 1 with entry 22.
    Fat12Case{"ThirdRowSkipsTheTailOfTheEntryBefore", "AB 02 30 00 04 50 00 06 70 00 08 90 00 0A B0 00 FF", 32, true,
              Columns({"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 4, " ")},
    Fat12Case{"LimitsOfTheDecimalRange", "02 60 FF F7 FF 00 00 00 00 00 00 00 00 00 00 00 00", 0, false,
              Columns({"2", "4086", "ff7", "15", "0", "0", "0", "0", "0", "0"}, 4, " ")}),
    [](const testing::TestParamInfo<Fat12Case>& info) { return info.param.name; });

// Entries numbered by their value, 1024 of them in three 512-byte sectors:
// entry n holds n + 100, so every value is printed in decimal.
std::vector<std::uint8_t> NumberedFat12()
{
    // 1024 entries of 12 bits take exactly 1536 bytes, so the write to `at + 1` for the last entry
    // lands on the last byte.
    std::vector<std::uint8_t> fat(1536, 0);
    for (std::size_t n = 0; n < 1024; ++n) {
        const auto value = static_cast<std::uint16_t>(n + 100);
        // Integer division gives the byte an entry begins in: entry 10 at 15, entry 11 at 16,
        // entry 341 at 511. Even entries start on a whole byte, odd ones in the high half of a
        // byte.
        const std::size_t at = n * 3 / 2;
        if (n % 2 == 0) {
            fat[at] = static_cast<std::uint8_t>(value);
            // Neighbouring entries share a byte, so the half that belongs to the other one is
            // masked and kept. An even entry puts its top four bits in the low half here.
            fat[at + 1] = static_cast<std::uint8_t>((fat[at + 1] & 0xF0) | (value >> 8));
        } else {
            fat[at] = static_cast<std::uint8_t>((fat[at] & 0x0F) | ((value & 0xF) << 4));
            fat[at + 1] = static_cast<std::uint8_t>(value >> 4);
        }
    }
    return fat;
}

std::string EntryRange(std::size_t first, std::size_t last)
{
    std::string text;
    // `last` is included. The numbers are entry numbers, and the 100 that NumberedFat12 adds is
    // added again below.
    for (std::size_t n = first; n <= last; ++n) {
        if (!text.empty())
            text += ' ';
        const std::string value = std::to_string(n + 100);
        // The padding would wrap for a value of more than four digits; the largest in
        // NumberedFat12 is 1123.
        text += std::string(4 - value.size(), ' ') + value;
    }
    return text;
}

// The cases above run under the suite name FatEntries/Fat12Row, so this plain TEST does not mix
// two fixtures in one suite, which gtest refuses.
TEST(Fat12Row, EntriesStraddlingSectorsAreShownOnNeitherPage)
{
    const std::vector<std::uint8_t> fat = NumberedFat12();
    // Each sector seen alone, as the page display holds it.
    const Sector first{std::vector<std::uint8_t>(fat.begin(), fat.begin() + 512)};
    const Sector second{std::vector<std::uint8_t>(fat.begin() + 512, fat.begin() + 1024)};
    // Entry 10 begins at byte 15 and ends in byte 16, which the same sector still holds, so it is
    // shown.
    EXPECT_EQ(FormatFat12Entries(0, first.Row(0), true).View(), EntryRange(0, 10));
    EXPECT_EQ(FormatFat12Entries(480, first.Row(480), true).View(), EntryRange(320, 330));
    // Entry 341 begins at byte 511 and ends in byte 512, outside this sector, so the row stops at
    // 340.
    EXPECT_EQ(FormatFat12Entries(496, first.Row(496), false).View(), EntryRange(331, 340));
    // Byte 512 holds only the end of entry 341, so the row starts at byte 513 with entry 342. The
    // FAT offset is 512 although the row sits at 0 in its own buffer.
    EXPECT_EQ(FormatFat12Entries(512, second.Row(0), true).View(), EntryRange(342, 351));
    // Entry 682 begins at byte 1023 and is cut off by the sector's end in the same way.
    EXPECT_EQ(FormatFat12Entries(1008, second.Row(496), false).View(), EntryRange(672, 681));
}

TEST(Fat12Row, FortyEightBytesHoldThirtyTwoEntries)
{
    const std::vector<std::uint8_t> fat = NumberedFat12();
    const Sector sector{std::vector<std::uint8_t>(fat.begin(), fat.begin() + 512)};
    std::string all;
    // Three rows make one full period. The joined text shows that no entry is lost or repeated
    // where rows meet, 10 and 21 being the ones that cross.
    for (std::size_t offset = 0; offset < 48; offset += 16)
        all += std::string(all.empty() ? "" : " ") + FormatFat12Entries(offset, sector.Row(offset), true).GetString();
    EXPECT_EQ(all, EntryRange(0, 31));
}

// Shared by the 16 and 32 bit suites. Their entries fill a row evenly, so neither an offset nor a
// last-row flag is needed.
struct WordRowCase {
    const char* name;
    const char* row;
    std::string expected;
};

class Fat16Row : public testing::TestWithParam<WordRowCase> {};

TEST_P(Fat16Row, ShowsEightValuesOfFiveCharacters)
{
    const Sector sector{HexBytes(GetParam().row)};
    EXPECT_EQ(FormatFat16Entries(sector.Row(0)).View(), GetParam().expected);
}

// Values are little-endian and decimal up to 0xFFF6: F6 FF prints as 65526, F7 FF as fff7. Five
// characters fit the longest decimal value, which then touches its neighbour, as there is no gap.
INSTANTIATE_TEST_SUITE_P(FatEntries, Fat16Row, testing::Values(
    WordRowCase{"FirstRowOfFat1", "F8 FF FF FF 03 00 04 00 FF FF 00 00 00 00 00 00",
                Columns({"fff8", "ffff", "3", "4", "ffff", "0", "0", "0"}, 5, "")},
    WordRowCase{"LimitsOfTheDecimalRange", "02 00 F6 FF F7 FF 01 00 10 27 FF FF 9F 86 0F 27",
                Columns({"2", "65526", "fff7", "1", "10000", "ffff", "34463", "9999"}, 5, "")}),
    [](const testing::TestParamInfo<WordRowCase>& info) { return info.param.name; });

class Fat32Row : public testing::TestWithParam<WordRowCase> {};

TEST_P(Fat32Row, ShowsFourValuesOfNineCharacters)
{
    const Sector sector{HexBytes(GetParam().row)};
    EXPECT_EQ(FormatFat32Entries(sector.Row(0)).View(), GetParam().expected);
}

// The decimal range ends at 0x0FFFFFF6, 268435446, nine digits that fill the column. The top four
// bits are not masked off, so 05 00 00 F0 falls outside the range and prints as f0000005, not as
// 5.
INSTANTIATE_TEST_SUITE_P(FatEntries, Fat32Row, testing::Values(
    WordRowCase{"FirstRowOfFat1", "F8 FF FF 0F FF FF FF FF FF FF FF 0F 04 00 00 00",
                Columns({"ffffff8", "ffffffff", "fffffff", "4"}, 9, "")},
    WordRowCase{"LimitsOfTheDecimalRange", "F6 FF FF 0F F7 FF FF 0F 00 E1 F5 05 01 00 00 00",
                Columns({"268435446", "ffffff7", "100000000", "1"}, 9, "")},
    WordRowCase{"TopFourBitsAreKept", "05 00 00 F0 02 00 00 00 00 00 00 00 FF FF FF 7F",
                Columns({"f0000005", "2", "0", "7fffffff"}, 9, "")}),
    [](const testing::TestParamInfo<WordRowCase>& info) { return info.param.name; });

// A 1.44 MB floppy: FAT1 at 512, FAT2 at 5120, root directory at 9728.
FatLayout FloppyLayout(FatType type)
{
    // The regions touch: 512 + 4608 = 5120, 5120 + 4608 = 9728, and 224 root entries of 32 bytes
    // end at 16896.
    FatLayout layout;
    layout.valid = true;
    layout.fat1Start = 512;
    layout.fatSize = 4608;
    layout.fat2Start = 5120;
    layout.rootStart = 9728;
    layout.dataStart = 16896;
    layout.fatType = type;
    return layout;
}

struct FatRowCase {
    const char* name;
    bool hasDriveInfo;
    bool layoutValid;
    FatType fatType;
    // An address on the drive, not an offset in a FAT; FormatFatEntries has to subtract the start
    // of the FAT the row lies in.
    std::int64_t rowAddress;
    std::string expected;
};

class FatEntriesRow : public testing::TestWithParam<FatRowCase> {};

// The same 16 bytes at different places of the volume.
TEST_P(FatEntriesRow, DecodesRowsOfEitherFatByTheVolumesType)
{
    // The second 16 bytes are zero, so an entry that crosses the row's end takes a zero from
    // there: F0-type cases at offset 0 end in 0.
    const Sector sector{HexBytes("F0 FF FF 03 40 00 05 60 00 07 80 00 FF 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")};
    FatLayout layout = FloppyLayout(GetParam().fatType);
    layout.valid = GetParam().layoutValid;
    EXPECT_EQ(FormatFatEntries(GetParam().hasDriveInfo, layout, GetParam().rowAddress, sector.Row(0), true).View(),
              GetParam().expected);
}

const std::string kAsFat12AtOffset0 = Columns({"4080", "fff", "3", "4", "5", "6", "7", "8", "fff", "0", "0"}, 4, " ");
// The same bytes at FAT offset 16: entries 11 to 21, the first one odd.
const std::string kAsFat12AtOffset16 = Columns({"fff", "1023", "1024", "1280", "1536", "1792", "2048", "3840", "255", "0", "0"}, 4, " ");
// At FAT offset 32: entries 22 to 31, from byte 1.
const std::string kAsFat12AtOffset32 = Columns({"fff", "63", "64", "80", "96", "112", "128", "4080", "15", "0"}, 4, " ");
// The fourth value is 05 60, which is 0x6005 or 24581.
const std::string kAsFat16 = Columns({"65520", "1023", "64", "24581", "1792", "128", "4095", "0"}, 5, "");
const std::string kAsFat32 = Columns({"67108848", "60050040", "8390400", "4095"}, 9, "");

// FAT2 rows are placed by their distance from 5120: 9696 is 4576 bytes in, which is 95 * 48 + 16,
// so it reads like offset 16, and 9712 like offset 32. Rows outside the FATs, or without drive
// info or a valid layout, give empty text.
INSTANTIATE_TEST_SUITE_P(FatEntries, FatEntriesRow, testing::Values(
    FatRowCase{"FirstRowOfFat1", true, true, kFatType12, 512, kAsFat12AtOffset0},
    FatRowCase{"OffsetCountsFromFat1", true, true, kFatType12, 528, kAsFat12AtOffset16},
    FatRowCase{"FirstRowOfFat2CountsFromFat2", true, true, kFatType12, 5120, kAsFat12AtOffset0},
    FatRowCase{"LaterRowOfFat2", true, true, kFatType12, 5136, kAsFat12AtOffset16},
    FatRowCase{"RowNearTheEndOfFat2", true, true, kFatType12, 9696, kAsFat12AtOffset16},
    FatRowCase{"LastRowBeforeTheRootDirectory", true, true, kFatType12, 9712, kAsFat12AtOffset32},
    FatRowCase{"Fat16", true, true, kFatType16, 512, kAsFat16},
    FatRowCase{"Fat32", true, true, kFatType32, 5120, kAsFat32},
    FatRowCase{"AnyOtherTypeIsFat32", true, true, 0, 512, kAsFat32},
    FatRowCase{"BootSectorIsOutside", true, true, kFatType12, 496, ""},
    FatRowCase{"RootDirectoryIsOutside", true, true, kFatType12, 9728, ""},
    FatRowCase{"DataAreaIsOutside", true, true, kFatType16, 20000, ""},
    FatRowCase{"NoDriveInfo", false, true, kFatType12, 512, ""},
    FatRowCase{"NoLayout", true, false, kFatType12, 512, ""}),
    [](const testing::TestParamInfo<FatRowCase>& info) { return info.param.name; });

TEST(FatEntriesRow, ThirdFatCountsOnFromFat2)
{
    FatLayout layout = FloppyLayout(kFatType12);
    // Moves the root directory to 14336, behind a third FAT; with the floppy's own 9728 the rows
    // below would count as root directory and come out empty.
    layout.rootStart = layout.fat1Start + 3 * layout.fatSize;
    const std::vector<std::uint8_t> fat = NumberedFat12();
    // Byte 4608 of FAT2 is the first of the third FAT: 4608 = 3 * 1536, a
    // whole number of 48-byte runs, so it starts like offset 0.
    const Sector sector{std::vector<std::uint8_t>(fat.begin(), fat.begin() + 512)};
    EXPECT_EQ(FormatFatEntries(true, layout, layout.fat2Start + 4608, sector.Row(0), true).View(), EntryRange(0, 10));
    EXPECT_EQ(FormatFatEntries(true, layout, layout.fat2Start + 4624, sector.Row(16), true).View(), EntryRange(11, 21));
}

// Rows that the page cuts short hold only the entries that fit in them.
TEST(FatRows, PartialRowsShowWholeValuesOnly)
{
    // Ten bytes hold five 16-bit values, or two 32-bit values with two bytes left over.
    const Sector sector{HexBytes("03 00 04 00 05 00 06 00 07 00")};
    EXPECT_EQ(FormatFat16Entries(sector.Row(0)).View(), Columns({"3", "4", "5", "6", "7"}, 5, ""));
    EXPECT_EQ(FormatFat32Entries(sector.Row(0)).View(), Columns({"262147", "393221"}, 9, ""));
    // Entry 6 begins at byte 9 and would need byte 10, which does not exist. It is dropped
    // although notLastRow is true, so the end of the data counts as well as the flag.
    EXPECT_EQ(FormatFat12Entries(0, sector.Row(0), true).View(), Columns({"3", "64", "1280", "0", "6", "112"}, 4, " "));
    // A row that starts right at the end of the data is allowed and gives empty text.
    EXPECT_EQ(FormatFat16Entries(sector.Row(10)).View(), "");
}

}  // namespace
