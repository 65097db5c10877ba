// The exFAT directory rows: one table of whole entries, most of them as the
// tests' writer puts them into a mkfs.exfat image, with their head and tail.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Bytes.h"
#include "render/DirEntries.h"
#include "render/ExFatEntries.h"

namespace {

struct EntryCase {
    const char* name;
    const char* hex;  // the 32 bytes of the entry
    std::string_view head;
    std::string_view tail;
};

// 日本語のファイル.txt in code page 932.
constexpr std::string_view kJapaneseName = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B.txt";
const std::string kJapaneseHead = "Name     " + std::string(kJapaneseName);

const EntryCase kEntries[] = {
    {"VolumeLabel", "83074d004f005200560041004e00450000000000000000000000000000000000", "Label    MORVANE", ""},
    {"LabelCountBeyondEleven", "83ff410041004100410041004100410041004100410041004200420000000000", "Label    AAAAAAAAAAA", ""},
    {"LabelCountZero", "83004d004f005200560041004e00450000000000000000000000000000000000", "Label    ", ""},
    {"AllocationBitmap", "810000000000000000000000000000000000000002000000c003000000000000", "Bitmap",
     "         2           960"},
    {"UpCaseTable", "820000000dd319e600000000000000000000000003000000cc16000000000000", "UpCase",
     "         3          5836"},
    {"File", "850329aa200000007dbf873e7dbf873e7dbf873e000000000000000000000000", "File     --N----W   3",
     "2011/04/07 23:59:58 2011/04/07 23:59:58"},
    {"CreatedAndModifiedApart", "85024a7f1000000000508e3e7dbf873e00000000000000000000000000000000",
     "File     --BD---W   2", "2011/04/14 10:00:00 2011/04/07 23:59:58"},
    {"FileAttributesHighByteIgnored", "85ff000021ff0000ffffffff0000000000000000000000000000000000000000",
     "File     --N----R 255", "2107/15/31 31:63:62 1980/00/00 00:00:00"},
    {"StreamWithFatChain", "c00100121ce70000881300000000000000000000060000008813000000000000",
     "Stream    18 FatChain", "         6          5000"},
    {"StreamWithoutFatChain", "c003000c533b0000060000000000000000000000080000000600000000000000",
     "Stream    12 NoFatChain", "         8             6"},
    {"StreamOfLargestNumbers", "c0ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
     "Stream   255 NoFatChain", "4294967295 18446744073709551615"},
    {"FileName", "c1004c006f006e0067002000660069006c00650020006e0061006d0065002e00", "Name     Long file name.", ""},
    {"FileNameEndsAtZero", "c100740078007400000000000000000000000000000000000000000000000000", "Name     txt", ""},
    {"JapaneseFileName", "c100e5652c679e8a6e30d530a130a430eb302e00740078007400000000000000", kJapaneseHead, ""},
    {"UnmappedCharacter", "c100630061006600e90000000000000000000000000000000000000000000000", "Name     caf?", ""},
    {"DeletedFile", "0502edc5200000007dbf873e7dbf873e7dbf873e000000000000000000000000", ".File    --N----W   2",
     "2011/04/07 23:59:58 2011/04/07 23:59:58"},
    {"DeletedStream", "4003000e082500000400000000000000000000000a0000000400000000000000",
     ".Stream   14 NoFatChain", "        10             4"},
    {"DeletedFileName", "4100640065006c00650074006500640020006d0065002e00620061006b000000", ".Name    deleted me.bak", ""},
    {"DeletedLabel", "03074d004f005200560041004e00450000000000000000000000000000000000", ".Label   MORVANE", ""},
    {"Guid", "a0000000000000000000000000000000000000000000000000000000000000ff", "Type a0", ""},
    {"VendorAllocation", "e1000000000000000000000000000000000000000500000000100000000000ff", "Type e1", ""},
    {"DeletedUnknownType", "2000000000000000000000000000000000000000000000000000000000000000", ".Type a0", ""},
};

// The end-of-directory entry reads as FAT's free entry.
const std::vector<std::string_view> kEndOfDirectory = {"-------- --- --B----W 00:00:00",
                                                      "1980/00/00 1980/00/00 1980/00/00 00:00:00     0       0"};

class ExFatEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(ExFatEntry, HeadAndTail)
{
    const std::vector<std::uint8_t> sector = HexBytes(GetParam().hex);
    ASSERT_EQ(sector.size(), 32U);
    EXPECT_EQ(FormatExFatEntryHead(RowView(sector.data(), sector.size(), 0)).View(), GetParam().head);
    EXPECT_EQ(FormatExFatEntryTail(RowView(sector.data(), sector.size(), 16)).View(), GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Entries, ExFatEntry, testing::ValuesIn(kEntries),
                         [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST(ExFatEntry, EndOfDirectoryAsFatFreeEntry)
{
    std::vector<std::uint8_t> sector(64);
    sector[32 + 11] = 0x0F;  // what lies after the end is not looked at as exFAT either
    EXPECT_EQ(FormatExFatEntryHead(RowView(sector.data(), sector.size(), 0)).View(), kEndOfDirectory[0]);
    EXPECT_EQ(FormatExFatEntryTail(RowView(sector.data(), sector.size(), 16)).View(), kEndOfDirectory[1]);
    // Attribute 0x0F after the end: FAT's long-name piece, all of it zero,
    // which FAT's rows leave blank.
    EXPECT_EQ(FormatExFatEntryHead(RowView(sector.data(), sector.size(), 32)).View(), "");
    EXPECT_EQ(FormatExFatEntryTail(RowView(sector.data(), sector.size(), 48)).View(), "");
}

TEST(ExFatEntry, FifteenCharactersWithoutTerminator)
{
    std::vector<std::uint8_t> sector(32);
    sector[0] = 0xC1;
    for (int i = 0; i < 15; ++i)
        sector[2 + 2 * i] = static_cast<std::uint8_t>('A' + i);
    EXPECT_EQ(FormatExFatEntryHead(RowView(sector.data(), sector.size(), 0)).View(), "Name     ABCDEFGHIJKLMNO");
}

// An entry cut off by the end of an odd-sized sector reads no byte beyond
// it and shows as the FAT rows show it.
TEST(ExFatEntry, EntryCutByTheSectorEnd)
{
    const std::vector<std::uint8_t> sector = HexBytes("c00100121ce70000881300000000000000000000060000008813");
    // Both columns of a cut entry are its plain text, as FAT's rows give it:
    // the first row whole, the second's ten bytes.
    const struct {
        std::size_t offset;
        std::string_view text;
    } rows[] = {{0, "\xC0....\xE7..\x88......."}, {16, "........\x88."}};
    for (const auto& r : rows) {
        const RowView row(sector.data(), sector.size(), r.offset);
        EXPECT_EQ(FormatExFatEntryHead(row).View(), r.text) << r.offset;
        EXPECT_EQ(FormatExFatEntryTail(row).View(), r.text) << r.offset;
        EXPECT_EQ(FormatDirEntryHead(row).View(), r.text) << r.offset;
    }
}

}  // namespace
