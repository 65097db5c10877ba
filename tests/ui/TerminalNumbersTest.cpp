// Numbers on the terminal that are wider than the cells the desktop's layout
// gives them: the addresses and sizes of huge cards in the main window, and
// the sizes and states of the files window, read from the cells at the
// sizes a terminal may have. Where the screen has the cells a number shows
// whole; where it has none it shows the cut mark, never a shorter number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ExFatImages.h"
#include "FatImages.h"
#include "SkipOrFail.h"
#include "TerminalProgram.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CListModel.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/terminal/TextCut.h"
#include "tests/files/TinyVolume.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace {

using namespace terminalprogram;

// The controls whose texts the volume summary sets.
constexpr int kSummaryIds[] = {IDC_BPB,       IDC_FAT1,     IDC_FAT2,      IDC_ROOT,         IDC_DATA,
                               IDC_DISK_SIZE, IDC_FAT_SIZE, IDC_ROOT_SIZE, IDC_DATA_SIZE, IDC_CLUSTER_SIZE,
                               IDC_TAIL_SLACK, IDC_FAT_TYPE, IDC_MEDIA_TYPE};

// The screen's row that a control lies on.
std::string RowOf(HWND control)
{
    const CCellGrid& grid = System().Paint();
    return Read(grid, {0, System().CellsOf(control).top, grid.Columns(), 1});
}

struct HugeCard {
    const char* name;
    bool (*make)(const std::string& path);
    const char* bpb;
    const char* disk;
};

constexpr HugeCard kHugeCards[] = {
    {"Mbr2TiB", fatimages::MakeFarCard2TiB, "1fffc000000", "2,199,023,255,552"},
    {"Gpt4TiB", fatimages::MakeFarCard4TiB, "3fff8000000", "4,398,046,511,104"},
};

struct ScreenSize {
    int columns;
    int rows;
};

constexpr ScreenSize kScreens[] = {{80, 24}, {120, 60}};

struct HugeCase {
    HugeCard card;
    ScreenSize screen;
};

std::vector<HugeCase> HugeCases()
{
    std::vector<HugeCase> cases;
    for (const HugeCard& card : kHugeCards)
        for (const ScreenSize& screen : kScreens)
            cases.push_back({card, screen});
    return cases;
}

class HugeCardSummary : public TerminalProgram, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeCardSummary, ShowsEveryAddressAndSizeWhole)
{
    const HugeCase& c = GetParam();
    const std::string image = m_dir.File("huge.img");
    ASSERT_TRUE(c.card.make(image)) << imagetools::LastFailure();
    m_devices.AddImage(1, image).mediaType = kMediaFixed;
    const std::string size = std::to_string(c.screen.columns) + "x" + std::to_string(c.screen.rows);
    Run(c.screen.columns, c.screen.rows, [&](CKeldraDlg& dialog) {
        Dump(std::string("huge-") + c.card.name + "-" + size);
        ExpectUsableLayout(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, c.card.name);
        EXPECT_EQ(Shown(dialog.GetDlgItem(IDC_BPB)->GetSafeHwnd()), c.card.bpb);
        EXPECT_EQ(Shown(dialog.GetDlgItem(IDC_DISK_SIZE)->GetSafeHwnd()), c.card.disk);
        for (int id : kSummaryIds) {
            const HWND control = dialog.GetDlgItem(id)->GetSafeHwnd();
            const std::string text = Shown(control);
            EXPECT_NE(RowOf(control).find(text), std::string::npos)
                << id << " shows " << RowOf(control) << " for " << text;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Cards, HugeCardSummary, ::testing::ValuesIn(HugeCases()), [](const auto& info) {
    return std::string(info.param.card.name) + "At" + std::to_string(info.param.screen.columns) + "x" +
           std::to_string(info.param.screen.rows);
});

// The word of a row that holds the cut mark, "" when none does.
std::string CutWord(const std::string& row)
{
    const std::string mark(1, static_cast<char>(kCutMark));
    const std::size_t at = row.find(mark);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = row.find_last_of(" |", at) + 1;
    const std::size_t end = row.find_first_of(" |", at);
    return row.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST_F(TerminalProgram, DiskSizeWithoutTheCellsItNeedsShowsCutWithTheMark)
{
    // 9,223,372,036,854,775,807 bytes: more cells than the size group holds.
    m_devices.GetDrive(0).reportedSize = INT64_MAX;
    Run(80, 24, [&](CKeldraDlg& dialog) {
        Dump("disk-cut-80x24");
        const HWND disk = dialog.GetDlgItem(IDC_DISK_SIZE)->GetSafeHwnd();
        ASSERT_EQ(Shown(disk), "9,223,372,036,854,775,807");
        const std::string word = CutWord(RowOf(disk));
        ASSERT_FALSE(word.empty()) << RowOf(disk);
        EXPECT_EQ(word.rfind("9,22", 0), 0u) << word;
        EXPECT_EQ(word.substr(word.size() - 4), ",807") << word;
        ExpectUsableLayout(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, "a disk of 2^63 - 1 bytes");
    });
}

// The cell of the files window's row whose path ends with `name`, as the
// screen shows it.
std::string CellOf(CFileListDlg& files, const std::string& name, int column)
{
    const HWND list = files.GetDlgItem(IDC_FILE_ROWS)->GetSafeHwnd();
    const TerminalWindow* record = System().WindowOf(list);
    const CListModel* model = record != nullptr && record->model != nullptr ? record->model->List() : nullptr;
    if (model == nullptr)
        return "(no list)";
    const CCellGrid& grid = System().Paint();
    const CellRect heading = System().ListHeadingCells(list, column);
    for (int row = 0; model->HasRow(row); ++row) {
        if (!Utf8(MultiByteToUtf32(model->Text(row, 0).View())).ends_with(name))
            continue;
        const CellRect line = System().ListRowCells(list, row);
        std::string cell = Read(grid, {heading.left, line.top, heading.width, line.height});
        cell.erase(0, cell.find_first_not_of(' '));
        return cell;
    }
    return "(no row " + name + ")";
}

class FilesWindowNumbers : public TerminalProgram {
protected:
    // Opens the files window with its list focused.
    static CFileListDlg* Open(CKeldraDlg& dialog)
    {
        Press('L', kModCtrl);
        CFileListDlg* files = dialog.GetFileListWindow();
        if (files != nullptr)
            files->GetDlgItem(IDC_FILE_ROWS)->SetFocus();
        return files;
    }
    // Scrolls the focused list sideways as far as it goes, its last column
    // then wholly in view.
    static void ScrollToTheLastColumn()
    {
        for (int i = 0; i < 10; ++i)
            Press(VK_RIGHT);
    }
};

TEST_F(FilesWindowNumbers, SizesAndStatesOfAFaultyFatVolumeShowWholeAt80x24)
{
    m_devices.AddBytes(1, FaultyTinyVolume());
    Run(80, 24, [&](CKeldraDlg& dialog) {
        CFileListDlg* files = Open(dialog);
        ASSERT_NE(files, nullptr);
        Dump("files-faulty-80x24");
        EXPECT_EQ(CellOf(*files, "BIG.BIN", 1), "4,294,967,295");
        ScrollToTheLastColumn();
        Dump("files-faulty-80x24-scrolled");
        EXPECT_EQ(CellOf(*files, "LOOP.TXT", 5), "ループ");
        EXPECT_EQ(CellOf(*files, "A.TXT", 5), "交差リンク");
        EXPECT_EQ(CellOf(*files, "B.TXT", 5), "交差リンク");
        Press(VK_ESCAPE);
    });
}

TEST_F(FilesWindowNumbers, TerabyteFileOfAnExFatVolumeShowsItsWholeSizeAt80x24)
{
    if (!exfatimages::HaveTools())
        SKIP_OR_FAIL() << "exfatprogs, sfdisk or truncate missing";
    const std::string image = m_dir.File("exfat.img");
    ASSERT_TRUE(exfatimages::MakeTerabyteFile(image)) << imagetools::LastFailure();
    m_devices.AddImage(1, image);
    Run(80, 24, [&](CKeldraDlg& dialog) {
        CFileListDlg* files = Open(dialog);
        ASSERT_NE(files, nullptr);
        Dump("files-exfat-80x24");
        EXPECT_EQ(CellOf(*files, "HUGE.BIN", 1), "1,099,511,627,776");
        Press(VK_ESCAPE);
    });
}

}  // namespace
