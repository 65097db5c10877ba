// The page display, the location label of every region, and a picture of
// the window for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// Checks what one page of the disk looks like and how its label is chosen. Tests load a drive,
// open the dialog through RunProgram, move to a sector by address or by the root button, and
// compare the dump, the address box and the label. Address, page and label are separate state: a
// failed read moves only the first, so tests that depend on an earlier page set it up explicitly.
class Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_IMAGES();
    }
    CTestDeviceLayer m_devices;
};

// Enter is sent to the dialog, not to a button, and the box is left holding the address rounded
// down to its sector.
void ShowAddress(CWnd& dialog, const char* address)
{
    Type(dialog, IDC_ADDRESS, address);
    wd::PressKey(dialog, VK_RETURN);
}

struct LabelCase {
    int image;  // 0 floppy12, 1 card16, 2 card32, 3 zeros without FAT
    const char* address;
    const char* label;
};

// The entry ranges follow from the entry size. A sector holds 256 FAT16 or 128 FAT32 entries, but
// 341 1/3 FAT12 entries: entry 341 begins in the first sector and ends in the second, so it counts
// for the first and the next range starts at 342. On the FAT16 card 125600 is 600 hex past cluster
// 3 at 125000, hence sector 3.
const LabelCase kLabels[] = {
    {1, "0", "HIDE"},
    {1, "ffe00", "HIDE"},
    {1, "100000", "BPB"},
    {1, "100200", ""},
    {1, "100800", "FAT1 0-255"},
    {1, "100a00", "FAT1 256-511"},
    {1, "110800", "FAT2 0-255"},
    {1, "120800", "ROOT DIRECTORY"},
    {1, "124800", "Clst:2 Sect:0"},
    {1, "125600", "Clst:3 Sect:3"},
    {1, "3ffc000", "Free Space"},
    {0, "0", "BPB"},
    {0, "200", "FAT1 0-341"},
    {0, "400", "FAT1 342-682"},
    {0, "600", "FAT1 683-1023"},
    {0, "1600", "FAT2 342-682"},
    {2, "100200", ""},
    {2, "104000", "FAT1 0-127"},
    {2, "1bd400", "Clst:2 Sect:0"},
    {3, "0", "BPB"},
    {3, "200", ""},
};

class Label : public Page, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(Label, NamesTheRegionOfTheSectorOnDisplay)
{
    const LabelCase& c = GetParam();
    // The zero disk is exactly 100000 hex bytes long, so that address is past its end and the
    // starting page below has to be 0 instead.
    if (c.image == 3)
        m_devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20, 0));
    else
        m_devices.AddImage(0, c.image == 0 ? Images().floppy12 : c.image == 1 ? Images().card16 : Images().card32);
    RunProgram([&](CWnd& dialog) {
        // From a page with a label, so that an empty label must replace it.
        ShowAddress(dialog, c.image == 3 ? "0" : "100000");
        ShowAddress(dialog, c.address);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), c.label);
        EXPECT_EQ(wd::AccessibleName(*dialog.GetDlgItem(IDC_LOCATION)), c.label);
    });
}

INSTANTIATE_TEST_SUITE_P(Regions, Label, ::testing::ValuesIn(kLabels));

TEST_F(Page, AnAddressInsideASectorShowsTheWholeSector)
{
    m_devices.AddImage(0, Images().floppy12);
    RunProgram([](CWnd& dialog) {
        ShowAddress(dialog, "1234");
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "1200");
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "00001200");
        // A sector is 32 rows of 16 bytes, so the last row, number 31, starts at 1200 + 1f0 =
        // 13f0.
        EXPECT_EQ(DumpRow(dialog, 31).substr(0, 8), "000013f0");
        EXPECT_EQ(DumpRow(dialog, 32), "");
        // 32 rows joined by 31 line breaks, none after the last.
        const std::string page = Shown(dialog, IDC_DUMP);
        EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 31);
        EXPECT_NE(page.back(), '\n');
    });
}

TEST_F(Page, AFailedReadKeepsThePageAndLabelButMovesTheAddress)
{
    // Reads below 200000 still work, which lets the page at 124800 load first and the step back to
    // 1ffe00 succeed afterwards.
    m_devices.AddImage(0, Images().card16).failReadsFrom = 0x200000;
    RunProgram([](CWnd& dialog) {
        ShowAddress(dialog, "124800");
        const std::string page = Shown(dialog, IDC_DUMP);
        ShowAddress(dialog, "200000");
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "200000");
        EXPECT_EQ(Shown(dialog, IDC_DUMP), page);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "Clst:2 Sect:0");
        // The page keys step from the address that failed.
        wd::PressKey(dialog, VK_PRIOR);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "1ffe00");
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "001ffe00");
    });
}

TEST_F(Page, DumpSelectsAndCopiesWithTheKeyboard)
{
    m_devices.AddImage(0, Images().floppy12);
    RunProgram([](CWnd& dialog) {
        ShowAddress(dialog, "0");
        CWnd& dump = *dialog.GetDlgItem(IDC_DUMP);
        wd::Focus(dump);
        wd::PressKey(dialog, VK_DOWN, wd::kShift);
        wd::PressKey(dialog, 'C', wd::kControl);
        EXPECT_EQ(wd::ClipboardText().rfind("00000000 eb3c906d", 0), 0u) << wd::ClipboardText();
        wd::PressKey(dialog, 'A', wd::kControl);
        // The control's text ends its lines with CR and LF, the selection with one character, so
        // the 31 breaks make it 31 shorter.
        EXPECT_EQ(wd::SelectedText(dump).size(), Shown(dialog, IDC_DUMP).size() - 31) << "all but the CRs";
    });
}

TEST_F(Page, DirectoryEntriesStartingWithLineBreakBytesKeepOneScreenLineARow)
{
    // Directory rows show an entry's first byte as it is; a lone LF or CR
    // there must not push the later rows down.
    std::vector<std::uint8_t> card = imagetools::ReadFile(Images().card16);
    // Guards the three writes below, the last of which is at 120840. Directory entries are 32
    // bytes, two dump rows each, so the changed bytes begin rows 0, 2 and 4.
    ASSERT_GT(card.size(), 0x120840u);
    card[0x120800] = 0x0a;
    card[0x120820] = 0x0d;
    card[0x120840] = 0x1b;
    m_devices.AddBytes(0, std::move(card));
    RunProgram([](CWnd& dialog) {
        Press(dialog, IDC_ROOT);
        CWnd& dump = *dialog.GetDlgItem(IDC_DUMP);
        EXPECT_EQ(wd::ScreenLines(dump), 32);
        // The text reads back with the bytes as they were, for copying.
        const std::string page = Shown(dialog, IDC_DUMP);
        EXPECT_EQ(page.rfind("00120800", 0), 0u);
        EXPECT_NE(page.find('\x1b'), std::string::npos);
        // The last row, 120800 + 1f0, must still be there after the odd bytes.
        EXPECT_NE(page.find("001209f0"), std::string::npos);
    });
}

TEST_F(Page, DirectoryPageShowsJapaneseLongNamesAndIsSavedAsAPicture)
{
    m_devices.AddImage(0, Images().japaneseNames);
    RunProgram([](CWnd& dialog) {
        Press(dialog, IDC_ROOT);
        const std::string page = Shown(dialog, IDC_DUMP);
        EXPECT_NE(page.find(" 日本語の説明書.txt"), std::string::npos) << page;
        EXPECT_NE(page.find("README  "), std::string::npos) << page;
        // A double-byte character takes two columns: rows keep their width.
        CWnd& dump = *dialog.GetDlgItem(IDC_DUMP);
        // Seven double-width characters and the four of ".txt" make 18 columns, the length of the
        // digit string.
        EXPECT_DOUBLE_EQ(wd::TextWidth(dump, "日本語の説明書.txt"), wd::TextWidth(dump, "123456789012345678"));
        const std::string path = std::string(MORVANE_ARTIFACT_DIR) + "/morvane-directory-page.png";
        // Removing an older picture first ensures that the size checked below belongs to this run;
        // a missing file is no error.
        std::filesystem::remove(path);
        ASSERT_TRUE(wd::SaveWindowPicture(dialog, path));
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
    });
}

}  // namespace
