/*
 * Checks the text that a 32-byte FAT directory entry gets in a dump of 16-byte rows. Entries are
 * built in memory, from a full hex dump or by chained setters over zeros, and read as two rows:
 * the head at offset 0 gives name, attributes and creation time, the tail at offset 16 gives
 * dates, write time, cluster and size. Two tables feed the parameterized tests, and the tests
 * after them cover single date and time words and entries cut by the sector's end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Bytes.h"
#include "render/DirEntries.h"

namespace {

using namespace std::string_view_literals;

// One 32-byte entry with its fields set by offset.
struct Entry {
    std::array<std::uint8_t, 32> bytes{};

    Entry& Name(std::string_view name11)
    {
        // At most 11 bytes are copied, so a name cannot run into the attribute byte at 11. A
        // shorter one leaves zeros behind it, not spaces, which is why the cases pad their names.
        std::memcpy(bytes.data(), name11.data(), std::min<std::size_t>(name11.size(), 11));
        return *this;
    }
    Entry& At(std::size_t offset, std::string_view hex)
    {
        const std::vector<std::uint8_t> patch = HexBytes(hex);
        // The caller keeps offset plus patch length within 32; the HighestWords case fills 16 + 16
        // bytes exactly.
        std::memcpy(bytes.data() + offset, patch.data(), patch.size());
        return *this;
    }
    Entry& Attributes(std::uint8_t value)
    {
        bytes[11] = value;
        return *this;
    }
    // A long-name piece holding these 13 units.
    Entry& LongName(std::u16string_view units)
    {
        // The units do not lie in one run: bytes 11 to 13 and 26 to 27 belong to other fields, so
        // unit 4 sits at 9 but unit 5 at 14.
        static constexpr std::size_t kPlaces[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        for (std::size_t i = 0; i < 13; ++i) {
            // Units past the view become 0xFFFF, the filler after a name's end. The ending zero
            // has to be in the view itself, hence the sv literals: "notes.txt" with its zero gives
            // ten units and three fillers.
            const char16_t unit = i < units.size() ? units[i] : u'\xFFFF';
            bytes[kPlaces[i]] = static_cast<std::uint8_t>(unit & 0xFF);
            bytes[kPlaces[i] + 1] = static_cast<std::uint8_t>(unit >> 8);
        }
        // This value marks the piece. Byte 0, the sequence number, stays zero unless a later At
        // sets it.
        bytes[11] = 0x0F;
        return *this;
    }

    std::string Head() const { return std::string(FormatDirEntryHead(RowView(bytes.data(), 32, 0)).View()); }
    // The view spans the whole entry, not just this row, because the attribute at byte 11 decides
    // whether the tail is blank.
    std::string Tail() const { return std::string(FormatDirEntryTail(RowView(bytes.data(), 32, 16)).View()); }
};

Entry FromHex(std::string_view hex)
{
    Entry entry;
    entry.At(0, hex);
    return entry;
}

// Attribute 0x21 shows as N and R, 80 50 is the time word 0x5080, 34 12 is cluster 0x1234 = 4660,
// and the size 0xB2D05E00 = 3000000000 is too large for a signed 32-bit number.
const Entry kReadme = FromHex("52 45 41 44 4d 45 20 20 54 58 54 21 00 00 80 50 87 3e 87 3e 00 00 7d bf 87 3e 34 12 00 5e d0 b2");

struct HeadCase {
    const char* name;
    Entry entry;
    std::string_view head;
};

class DirEntryHead : public testing::TestWithParam<HeadCase> {};

TEST_P(DirEntryHead, ShowsTheFirstHalfOfTheEntry)
{
    EXPECT_EQ(GetParam().entry.Head(), GetParam().head);
}

// Only the exact attribute 0x0F makes a long-name piece, so 0x1F, 0x3F and 0xFF stay short
// entries. Literals are split after escapes, as in "\x82" "AB", because a hex escape takes in
// every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(DirEntries, DirEntryHead, testing::Values(
    HeadCase{"ReadmeTxt", kReadme, "README   TXT --N----R 10:04:00"},
    HeadCase{"ZeroEntry", Entry{}, "-------- --- --B----W 00:00:00"},
    HeadCase{"DeletedEntry", Entry{}.Name("\xe5LD     BAK").Attributes(0x20), ".LD      BAK --N----W 00:00:00"},
    HeadCase{"DotEntry", Entry{}.Name(".          ").Attributes(0x10), ".            --BD---W 00:00:00"},
    HeadCase{"DotDotEntry", Entry{}.Name("..         ").Attributes(0x10), "..           --BD---W 00:00:00"},
    HeadCase{"First0x05HidesTheName", Entry{}.Name("\x05" "BCDEFGHTXT").Attributes(0x20), "-------- --- --N----W 00:00:00"},
    HeadCase{"FirstByteIsShownAsItIs", Entry{}.Name("\x01\x01" "BCDEFG\x01XY"), "\x01.BCDEFG .XY --B----W 00:00:00"},
    HeadCase{"ShiftJisName", Entry{}.Name("\x93\xfa\x96\x7b\x8c\xea  TXT").Attributes(0x20),
             "\x93\xfa\x96\x7b\x8c\xea   TXT --N----W 00:00:00"},
    HeadCase{"LeadByteLastInTheNameIsCut", Entry{}.Name("ABCDEFG\x82" "AB\xe0"), "ABCDEFG. AB. --B----W 00:00:00"},
    HeadCase{"VolumeLabel", Entry{}.Name("NO NAME    ").Attributes(0x08), "NO NAME      --B-V--W 00:00:00"},
    HeadCase{"Attribute0x1fIsAShortEntry", Entry{}.Name("A       B  ").Attributes(0x1F), "A        B   --BDVSHR 00:00:00"},
    HeadCase{"Attribute0x3fIsAShortEntry", Entry{}.Name("A       B  ").Attributes(0x3F), "A        B   --NDVSHR 00:00:00"},
    HeadCase{"ReservedBits", Entry{}.Name("A       B  ").Attributes(0xC0), "A        B   xxB----W 00:00:00"},
    HeadCase{"AllBits", Entry{}.Name("A       B  ").Attributes(0xFF), "A        B   xxNDVSHR 00:00:00"},
    HeadCase{"HighestTimeWord", Entry{}.Name("A       B  ").At(14, "ff ff"), "A        B   --B----W 31:63:62"},
    HeadCase{"LongNameNotesTxt", Entry{}.LongName(u"notes.txt\u0000"sv), "notes.txt"},
    HeadCase{"LongNameWithThirteenCharactersAndNoEnd", Entry{}.LongName(u"abcdefghijklm"), "abcdefghijklm"},
    HeadCase{"LongNameInJapanese", Entry{}.LongName(u"日本語のファイル\u0000"sv),
             "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b"},
    HeadCase{"LongNameWithThirteenKanji", Entry{}.LongName(u"一二三四五六七八九十百千万"),
             "\x88\xea\x93\xf1\x8e\x4f\x8e\x6c\x8c\xdc\x98\x5a\x8e\xb5\x94\xaa\x8b\xe3\x8f\x5c\x95\x53\x90\xe7\x96\x9c"},
    HeadCase{"LongNameWithACharacterTheCodePageLacks", Entry{}.LongName(u"café€.txt\u0000"sv), "caf??.txt"},
    HeadCase{"LongNameWithAnEmoji", Entry{}.LongName(u"a\U0001F600b\u0000"sv), "a?b"},
    HeadCase{"LongNameSplittingASurrogatePair", Entry{}.LongName(u"abcdefghijkl\xD83D"), "abcdefghijkl?"},
    HeadCase{"LongNameMarkedDeletedLooksTheSame", Entry{}.LongName(u"notes.txt\u0000"sv).At(0, "e5"), "notes.txt"},
    HeadCase{"LongNameEndingAtOnce", Entry{}.LongName(u"\u0000"sv), ""}),
    [](const testing::TestParamInfo<HeadCase>& info) { return info.param.name; });

struct TailCase {
    const char* name;
    Entry entry;
    std::string_view tail;
};

class DirEntryTail : public testing::TestWithParam<TailCase> {};

TEST_P(DirEntryTail, ShowsTheSecondHalfOfTheEntry)
{
    EXPECT_EQ(GetParam().entry.Tail(), GetParam().tail);
}

// Words are little-endian: 45 23 at offset 26 is cluster 0x2345 = 9029, and the word at 20 stays
// out of that column. The size is padded to seven places but grows when it needs more, as 10000000
// does.
INSTANTIATE_TEST_SUITE_P(DirEntries, DirEntryTail, testing::Values(
    TailCase{"ReadmeTxt", kReadme, "2011/04/07 2011/04/07 2011/04/07 23:59:58  4660 3000000000"},
    TailCase{"ZeroEntry", Entry{}, "1980/00/00 1980/00/00 1980/00/00 00:00:00     0       0"},
    TailCase{"WriteDateStandsBeforeWriteTime", Entry{}.At(16, "21 00 42 00 00 00 80 50 63 00"),
             "1980/01/01 1980/02/02 1980/03/03 10:04:00     0       0"},
    TailCase{"HighestWords", Entry{}.At(16, "ff ff ff ff 00 00 ff ff ff ff ff ff ff ff ff ff"),
             "2107/15/31 2107/15/31 2107/15/31 31:63:62 65535 4294967295"},
    TailCase{"Fat32ClusterShowsItsLowWord", Entry{}.At(20, "01 00").At(26, "45 23 03 00 00 00"),
             "1980/00/00 1980/00/00 1980/00/00 00:00:00  9029       3"},
    TailCase{"EightDigitSize", Entry{}.At(26, "02 00 80 96 98 00"),
             "1980/00/00 1980/00/00 1980/00/00 00:00:00     2 10000000"},
    TailCase{"LongNamePieceHasNoTail", Entry{}.LongName(u"notes.txt\u0000"sv), ""},
    TailCase{"Attribute0x1fIsAShortEntry", Entry{}.Attributes(0x1F), "1980/00/00 1980/00/00 1980/00/00 00:00:00     0       0"}),
    [](const testing::TestParamInfo<TailCase>& info) { return info.param.name; });

TEST(FatDate, FieldsAreShownUnchecked)
{
    // Years since 1980 take 7 bits, the month 4 and the day 5, so 0x3E87 splits into 31, 4 and 7.
    EXPECT_EQ(FormatFatDate(0x3E87).View(), "2011/04/07");
    EXPECT_EQ(FormatFatDate(0).View(), "1980/00/00");
    EXPECT_EQ(FormatFatDate(0xFFFF).View(), "2107/15/31");
    EXPECT_EQ(FormatFatDate(0x01AD).View(), "1980/13/13");
}

TEST(FatTime, FieldsAreShownUnchecked)
{
    EXPECT_EQ(FormatFatTime(0x5080).View(), "10:04:00");  // minute 4 lies partly in the low byte
    // Seconds are stored halved: 0xBF7D splits into 23, 59 and 29, and 29 * 2 = 58. The highest
    // field, 31, gives 62.
    EXPECT_EQ(FormatFatTime(0xBF7D).View(), "23:59:58");
    EXPECT_EQ(FormatFatTime(0).View(), "00:00:00");
    EXPECT_EQ(FormatFatTime(0xFFFF).View(), "31:63:62");
}

// Views at the edge of a sector whose size is not a multiple of 32: an entry
// that does not lie whole in the sector shows its row's plain characters.
TEST(DirEntryRows, EntryCutByTheSectorShowsPlainCharacters)
{
    // One whole entry and 8 bytes of a second; each view below states its own size to move the
    // cut.
    std::vector<std::uint8_t> sector(40, 0x41);
    sector[11] = 0x0F;   // would make the first entry a long-name piece
    sector[39] = 0xE0;
    // 0xE0 opens a double-byte character but is the sector's last byte, so it shows as a dot.
    EXPECT_EQ(FormatDirEntryHead(RowView(sector.data(), 40, 32)).View(), "AAAAAAA.");
    // One byte short of an entry, so the 0x0F is plain data here.
    EXPECT_EQ(FormatDirEntryHead(RowView(sector.data(), 31, 0)).View(), "AAAAAAAAAAA.AAAA");
    EXPECT_EQ(FormatDirEntryTail(RowView(sector.data(), 24, 16)).View(), "AAAAAAAA");
    EXPECT_EQ(FormatDirEntryTail(RowView(sector.data() + 16, 24, 0)).View(), "AAAAAAAAAAAAAAAA");
    // All 32 bytes are present, so the 0x0F counts as an attribute again.
    EXPECT_EQ(FormatDirEntryTail(RowView(sector.data(), 32, 16)).View(), "");
}

}  // namespace
