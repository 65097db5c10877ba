// The structure window on FAT16 and FAT32 images made with mkfs.fat: Ctrl+T
// and its system-menu item, the rows of the page shown, the field's bytes
// marked in the dump from a row, the row chosen from the dump's caret, the
// pages it follows, and the sector size the drive and the boot record
// disagree on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "mapfile/CMapfile.h"
#include "render/DumpSelection.h"
#include "ui/CKeldraDlg.h"
#include "ui/CStructureDlg.h"
#include "ui/CVolumeFiles.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using Rows = std::vector<std::vector<std::string>>;

enum Column { kOffset, kLength, kName, kBytes, kValue, kMeaning, kProblem };

// A volume of one-sector clusters from sector 0, with a fixed id.
std::string MakeImage(const imagetools::TempDir& dir, const char* name, const char* type, const char* kibibytes,
                      const char* reservedSectors = "1")
{
    const std::string image = dir.File(name);
    if (!imagetools::Run({"mkfs.fat", "-C", image, "-F", type, "-s", "1", "-R", reservedSectors, "--invariant", "-i",
                          "1234abcd", "-n", "MORVANE", kibibytes}))
        return std::string();
    return image;
}

const std::string& Fat16Image()
{
    static imagetools::TempDir dir;
    static const std::string path = MakeImage(dir, "fat16.img", "16", "8192");
    return path;
}

const std::string& Fat32Image()
{
    static imagetools::TempDir dir;
    static const std::string path = MakeImage(dir, "fat32.img", "32", "40000", "32");
    return path;
}

// A FAT16 volume of 512-byte sectors that a drive of 4096-byte sectors still
// takes for one: its signature at 4094 too, in a reserved sector.
const std::string& Fat16ForLargeSectors()
{
    static imagetools::TempDir dir;
    static const std::string path = [] {
        const std::string image = MakeImage(dir, "fat16-4096.img", "16", "8192", "8");
        if (!image.empty())
            imagetools::PatchFile(image, 4094, {0x55, 0xaa});
        return image;
    }();
    return path;
}

class StructureWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat"}))
            SKIP_OR_FAIL() << "mkfs.fat is needed";
        ASSERT_FALSE(Fat16Image().empty()) << imagetools::LastFailure();
        ASSERT_FALSE(Fat32Image().empty()) << imagetools::LastFailure();
        ASSERT_FALSE(Fat16ForLargeSectors().empty()) << imagetools::LastFailure();
    }

    // Shows the boot sector, opens the window with Ctrl+T and gives it.
    static CStructureDlg* OpenOnBootSector(CWnd& main)
    {
        Press(main, IDC_BPB);
        wd::PressKey(main, 'T', wd::kControl);
        wd::ProcessEvents();
        return static_cast<CKeldraDlg&>(main).GetStructureWindow();
    }

    static CWnd& List(CStructureDlg& window) { return *window.GetDlgItem(IDC_STRUCTURE_ROWS); }
    static CWnd& Dump(CWnd& main) { return *main.GetDlgItem(IDC_DUMP); }

    static int RowNamed(CStructureDlg& window, const std::string& name)
    {
        const Rows rows = wd::ListRows(List(window), wd::ListRange::All);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].size() > kName && rows[i][kName] == name)
                return static_cast<int>(i);
        return -1;
    }

    static std::vector<std::string> RowOf(CStructureDlg& window, const std::string& name)
    {
        const int row = RowNamed(window, name);
        return row >= 0 ? wd::ListRows(List(window), wd::ListRange::All)[static_cast<std::size_t>(row)]
                        : std::vector<std::string>{};
    }

    CTestDeviceLayer m_devices;
};

TEST_F(StructureWindow, CtrlTOpensOneDialogTitledStructure)
{
    m_devices.AddImage(0, Fat16Image());
    RunProgram([&](CWnd& main) {
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(wd::AccessibleWindowOf(*window), (wd::AccessibleWindow{"dialog", "構造"}));
        EXPECT_TRUE(wd::IsOwnedBy(*window, main));
        EXPECT_EQ(wd::ListHeadings(List(*window)),
                  (std::vector<std::string>{"オフセット", "長さ", "名前", "バイト", "値", "意味", "検査"}));
        // Once more from the main window: the same window, not a second.
        wd::Activate(main);
        wd::PressKey(main, 'T', wd::kControl);
        EXPECT_EQ(static_cast<CKeldraDlg&>(main).GetStructureWindow(), window);
    });
}

TEST_F(StructureWindow, SystemMenuItemOpensItAndStandsBeforeAbout)
{
    m_devices.AddImage(0, Fat16Image());
    RunProgram([&](CWnd& main) {
        std::vector<std::string> items;
        ASSERT_TRUE(wd::ChooseSystemMenuItem(main, IDM_STRUCTURE, &items));
        wd::ProcessEvents();
        ASSERT_GE(items.size(), 5u);
        EXPECT_EQ(items[items.size() - 5], "構造(&T)...");
        EXPECT_EQ(items.back(), "バージョン情報 Morvane(&A)...");
        EXPECT_NE(static_cast<CKeldraDlg&>(main).GetStructureWindow(), nullptr);
    });
}

struct BootCase {
    const char* name;
    const std::string& (*image)();
    std::vector<std::vector<std::string>> fields;  // offset, length, name, bytes, value
    const char* structure;                          // what the status line names
};

class StructureWindowBoot : public StructureWindow, public ::testing::WithParamInterface<BootCase> {};

TEST_P(StructureWindowBoot, NamesEachFieldOfTheBootSector)
{
    const BootCase& c = GetParam();
    m_devices.AddImage(0, c.image());
    RunProgram([&](CWnd& main) {
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        for (const std::vector<std::string>& field : c.fields) {
            const std::vector<std::string> row = RowOf(*window, field[kName]);
            ASSERT_GT(row.size(), static_cast<std::size_t>(kProblem)) << field[kName];
            EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + kMeaning), field) << field[kName];
            EXPECT_EQ(row[kProblem], "") << field[kName] << " of a volume mkfs.fat made";
        }
        EXPECT_NE(Shown(*window, IDC_STRUCTURE_STATUS).find(c.structure), std::string::npos)
            << Shown(*window, IDC_STRUCTURE_STATUS);
        EXPECT_EQ(Shown(*window, IDC_STRUCTURE_STATUS).find("ブートレコードは"), std::string::npos);
    });
}

INSTANTIATE_TEST_SUITE_P(Volumes, StructureWindowBoot, ::testing::Values(
    BootCase{"Fat16", Fat16Image,
             {{"0x00", "3", "BS_jmpBoot", "eb 3c 90", "eb 3c 90"},
              {"0x0b", "2", "BPB_BytsPerSec", "00 02", "512"},
              {"0x0d", "1", "BPB_SecPerClus", "01", "1"},
              {"0x16", "2", "BPB_FATSz16", "40 00", "64"},
              {"0x27", "4", "BS_VolID", "cd ab 34 12", "0x1234abcd"},
              {"0x1fe", "2", "Signature_word", "55 aa", "0xaa55"}},
             "(FatBootSector)"},
    BootCase{"Fat32", Fat32Image,
             {{"0x00", "3", "BS_jmpBoot", "eb 58 90", "eb 58 90"},
              {"0x0b", "2", "BPB_BytsPerSec", "00 02", "512"},
              {"0x2c", "4", "BPB_RootClus", "02 00 00 00", "2"},
              {"0x30", "2", "BPB_FSInfo", "01 00", "1"},
              {"0x43", "4", "BS_VolID", "cd ab 34 12", "0x1234abcd"}},
             "(FatBootSector)"}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(StructureWindow, ChoosingARowMarksItsDigitsAndCharactersInTheDump)
{
    m_devices.AddImage(0, Fat16Image());
    RunProgram([&](CWnd& main) {
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        const int row = RowNamed(*window, "BPB_BytsPerSec");
        ASSERT_GE(row, 0);
        wd::ClickListRow(List(*window), row);
        // Bytes 0x0b and 0x0c of the first row: the end of one group and the
        // start of the next, and their two characters.
        EXPECT_EQ(wd::MarkedTexts(Dump(main)), (std::vector<std::string>{"00 02", ".."}));
        EXPECT_EQ(Shown(*window, IDC_STRUCTURE_FIELD), "オフセット 0x0b, 2 バイト: BPB_BytsPerSec");
        // A field over two rows is marked on both.
        wd::ClickListRow(List(*window), RowNamed(*window, "BS_VolLab"));
        EXPECT_EQ(wd::MarkedTexts(Dump(main)),
                  (std::vector<std::string>{"4d 4f525641", "MORVA", "4e452020 2020", "NE    "}));
        // Enter on a row marks it as well.
        wd::Focus(List(*window));
        wd::PressKey(*window, VK_DOWN);
        wd::PressKey(*window, VK_RETURN);
        EXPECT_EQ(wd::MarkedTexts(Dump(main)).front(), "4641 54313620 2020");
        // Closed, it leaves nothing marked.
        wd::PressKey(*window, VK_ESCAPE);
        EXPECT_TRUE(wd::MarkedTexts(Dump(main)).empty());
    });
}

TEST_F(StructureWindow, CaretInTheDumpChoosesTheRowOfItsField)
{
    m_devices.AddImage(0, Fat16Image());
    RunProgram([&](CWnd& main) {
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        CString page;
        Dump(main).GetWindowText(page);
        // The first digit of byte 0x0d, BPB_SecPerClus.
        wd::Activate(main);
        wd::ClickEditPosition(Dump(main), ShownPosition(page, PageTextRangeOfBytes(page, 0x0d, 0x0d, false).start));
        EXPECT_EQ(wd::SelectedListRow(List(*window)), RowNamed(*window, "BPB_SecPerClus"));
        EXPECT_EQ(wd::MarkedTexts(Dump(main)), (std::vector<std::string>{"01", "."}));
        // Two digits on: byte 0x0e, BPB_RsvdSecCnt; the caret stays where the keys put it.
        wd::PressKey(main, VK_RIGHT);
        wd::PressKey(main, VK_RIGHT);
        EXPECT_EQ(wd::SelectedListRow(List(*window)), RowNamed(*window, "BPB_RsvdSecCnt"));
        wd::PressKey(main, VK_RIGHT, wd::kShift);
        EXPECT_EQ(wd::SelectedText(Dump(main)), "0");
        // Down: the same column of the next row, byte 0x1e of BPB_HiddSec.
        wd::PressKey(main, VK_DOWN);
        EXPECT_EQ(wd::SelectedListRow(List(*window)), RowNamed(*window, "BPB_HiddSec"));
    });
}

TEST_F(StructureWindow, FollowsPageDownAndTheRegionButtons)
{
    m_devices.AddImage(0, Fat32Image());
    RunProgram([&](CWnd& main) {
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        wd::Activate(main);
        wd::PressKey(main, VK_NEXT);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "200");
        EXPECT_NE(Shown(*window, IDC_STRUCTURE_STATUS).find("(FsInfo)"), std::string::npos)
            << Shown(*window, IDC_STRUCTURE_STATUS);
        EXPECT_EQ(RowOf(*window, "FSI_LeadSig").at(kValue), "0x41615252");
        EXPECT_EQ(RowOf(*window, "FSI_TrailSig").at(kOffset), "0x1fc");
        // FAT1: its entries, the first two reserved.
        Press(main, IDC_FAT1);
        EXPECT_NE(Shown(*window, IDC_STRUCTURE_STATUS).find("(FileAllocationTable)"), std::string::npos)
            << Shown(*window, IDC_STRUCTURE_STATUS);
        EXPECT_EQ(RowOf(*window, "BS_jmpBoot"), std::vector<std::string>{});
    });
}

TEST_F(StructureWindow, PageKeysInTheWindowStepTheMainWindowAndTheArrowsItsList)
{
    m_devices.AddImage(0, Fat32Image());
    RunProgram([&](CWnd& main) {
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        wd::Focus(List(*window));
        wd::PressKey(*window, VK_NEXT);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "200");
        EXPECT_NE(RowNamed(*window, "FSI_LeadSig"), -1);
        wd::PressKey(*window, VK_PRIOR);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "0");
        // The arrows stay the list's: each row they reach is named below.
        wd::ClickListRow(List(*window), RowNamed(*window, "BS_jmpBoot"));
        wd::PressKey(*window, VK_DOWN);
        EXPECT_EQ(wd::SelectedListRow(List(*window)), RowNamed(*window, "BS_OEMName"));
        EXPECT_EQ(Shown(*window, IDC_STRUCTURE_FIELD), "オフセット 0x03, 8 バイト: BS_OEMName");
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "0");
    });
}

TEST_F(StructureWindow, SaysWhenTheDriveAndTheBootRecordDisagreeOnTheSectorSize)
{
    // The drive reads in sectors of 4096 bytes; mkfs.fat wrote 512.
    m_devices.AddImage(0, Fat16ForLargeSectors()).bytesPerSector = 4096;
    RunProgram([&](CWnd& main) {
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        EXPECT_NE(Shown(*window, IDC_STRUCTURE_STATUS).find("ドライブのセクタは 4096 バイトですが、ブートレコードは 512 バイトとしています"),
                  std::string::npos)
            << Shown(*window, IDC_STRUCTURE_STATUS);
        EXPECT_NE(RowNamed(*window, "BPB_BytsPerSec"), -1);
    });
}

// The status line names what a ddrescue mapfile laid over the drive says of
// the page shown, each status the page holds once, and forgets it with the
// drive: a mapfile's positions are another drive's.
TEST_F(StructureWindow, StatusNamesTheMapfileStatusesOfThePage)
{
    m_devices.AddImage(0, Fat16Image());
    m_devices.AddImage(1, Fat32Image());
    RunProgram([&](CWnd& main) {
        auto& keldra = static_cast<CKeldraDlg&>(main);
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 0);
        CStructureDlg* window = OpenOnBootSector(main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Shown(*window, IDC_STRUCTURE_STATUS).find("mapfile"), std::string::npos);
        // Sector 0 read, 1 bad, 2 half bad and half not trimmed, 3 not
        // scraped; the mapfile ends there, so 4 counts as not tried.
        auto mapfile = std::make_shared<CMapfile>();
        MapfileFault fault = MapfileFault::kNone;
        for (const MapfileBlock& block : {MapfileBlock{0, 512, MapfileStatus::kFinished},
                                          MapfileBlock{512, 768, MapfileStatus::kBadSector},
                                          MapfileBlock{1280, 256, MapfileStatus::kNonTrimmed},
                                          MapfileBlock{1536, 512, MapfileStatus::kNonScraped}})
            ASSERT_TRUE(mapfile->Append(block, fault));
        keldra.SetMapfile(mapfile, "card.map");
        EXPECT_EQ(keldra.GetVolumeFiles().GetMapfileName(), "card.map");
        const char* const pages[] = {"mapfile: + 読み込み済み", "mapfile: - 読めない", "mapfile: - 読めない, * 未整理",
                                     "mapfile: / 未分割", "mapfile: ? 未試行"};
        for (std::size_t page = 0; page < std::size(pages); ++page) {
            if (page > 0) {
                wd::Activate(main);
                wd::PressKey(main, VK_NEXT);
            }
            const std::string status = Shown(*window, IDC_STRUCTURE_STATUS);
            EXPECT_NE(status.find(std::string("\n") + pages[page]), std::string::npos) << "page " << page << ": " << status;
        }
        // Another drive drops the mapfile, and the window says no more of it.
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 1);
        EXPECT_EQ(keldra.GetVolumeFiles().GetMapfile(), nullptr);
        Press(main, IDC_BPB);
        EXPECT_EQ(Shown(*window, IDC_STRUCTURE_STATUS).find("mapfile"), std::string::npos)
            << Shown(*window, IDC_STRUCTURE_STATUS);
    });
}

}  // namespace
