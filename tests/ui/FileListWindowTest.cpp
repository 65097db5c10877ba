// The files window and the chain keys of the main window, on a FAT16 image
// made with mtools: nested folders, Japanese names, a file fragmented around
// a freed cluster and a deleted file. With clusters of one sector from
// sector 161, the recipe places DCIM at cluster 2, 100CANON at 3, 深い at 4,
// IMG_0001.JPG at 5-7, 日本語のファイル.txt at 8, README.TXT at 11, FRAG.TXT
// at 12-14 and 16-40 around AFTER.TXT at 15, and the deleted OLD.BAK at 41.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/BeepCounter.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "tests/files/WalkImages.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using Rows = std::vector<std::vector<std::string>>;


const std::string& SampleImage()
{
    static imagetools::TempDir dir;
    static const std::string path = [] {
        const std::string image = dir.File("sample16.img");
        if (!walkimages::MakeFatSample(image, {"-F", "16", "-s", "1", "-r", "512", "-f", "2", "8192"}))
            return std::string();
        return image;
    }();
    return path;
}

constexpr int kDataStart = 161 * 512;

std::string ClusterAddress(unsigned cluster)
{
    char text[32];
    std::snprintf(text, sizeof text, "%x", kDataStart + static_cast<int>(cluster - 2) * 512);
    return text;
}

class FileListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}))
            SKIP_OR_FAIL() << "mkfs.fat and mtools are needed";
        ASSERT_FALSE(SampleImage().empty()) << "the sample recipe failed: " << imagetools::LastFailure();
        m_devices.AddImage(0, SampleImage());
    }

    // Opens the files window with Ctrl+L and hands it to `script`.
    static CFileListDlg* OpenFiles(CWnd& main)
    {
        wd::PressKey(main, 'L', wd::kControl);
        wd::ProcessEvents();
        return static_cast<CKeldraDlg&>(main).GetFileListWindow();
    }

    static CWnd& List(CFileListDlg& files) { return *files.GetDlgItem(IDC_FILE_ROWS); }

    static long RowOf(CFileListDlg& files, const std::string& path)
    {
        const Rows rows = wd::ListRows(List(files), wd::ListRange::All);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].empty() && rows[i][0] == path)
                return static_cast<long>(i);
        return -1;
    }

    // Types the cluster in the main window's box and presses its button, the
    // main window made active first, as a click on it would.
    static void GoToCluster(CWnd& main, unsigned cluster)
    {
        wd::Activate(main);
        Type(main, IDC_CLUSTER, std::to_string(cluster).c_str());
        Press(main, IDC_GO_TO_CLUSTER);
    }

    CTestDeviceLayer m_devices;
};

struct RowCase {
    const char* path;
    const char* size;
    const char* firstCluster;
    const char* clusterCount;
    const char* attributes;
    const char* state;
};

const RowCase kRows[] = {
    {"DCIM", "0", "2", "1", "----D-", "正常"},
    {"DCIM/100CANON/深い/IMG_0001.JPG", "1,492", "5", "3", "-----A", "正常"},
    {"README.TXT", "7", "11", "1", "-----A", "正常"},
    {"FRAG.TXT", "13,893", "12", "28", "-----A", "正常"},
    {"AFTER.TXT", "3", "15", "1", "-----A", "正常"},
};

TEST_F(FileListWindow, CtrlLListsEveryFolderAndFileWithTheirClusters)
{
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(wd::Text(*files), "ファイル一覧");
        const Rows rows = wd::ListRows(List(*files), wd::ListRange::All);
        // The root and the eleven names of the recipe, the deleted one included.
        EXPECT_EQ(rows.size(), 12u);
        EXPECT_EQ(wd::ListHeadings(List(*files)),
                  (std::vector<std::string>{"パス", "サイズ", "先頭クラスタ", "クラスタ数", "属性", "状態"}));
        for (const RowCase& c : kRows) {
            const long row = RowOf(*files, c.path);
            ASSERT_GE(row, 0) << c.path;
            EXPECT_EQ(rows[row], (std::vector<std::string>{c.path, c.size, c.firstCluster, c.clusterCount,
                                                           c.attributes, c.state}))
                << c.path;
        }
        const auto deleted = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r[5] == "削除"; });
        ASSERT_NE(deleted, rows.end());
        EXPECT_NE(deleted->at(0).find("LD.BAK"), std::string::npos);
        EXPECT_EQ(deleted->at(2), "41");
        EXPECT_GT(wd::ProgressValue(*files->GetDlgItem(IDC_FILE_PROGRESS)), 0);
        EXPECT_EQ(wd::Text(*files->GetDlgItem(IDC_FILE_PROGRESS_TEXT)).rfind("完了", 0), 0u)
            << wd::Text(*files->GetDlgItem(IDC_FILE_PROGRESS_TEXT));
        EXPECT_NE(wd::Text(*files->GetDlgItem(IDC_FILE_PROGRESS_TEXT)).find("読めないセクタ 0"), std::string::npos);
        // Every control is named for a screen reader.
        for (int id : {IDC_FILE_FILTER, IDC_FILE_ROWS, IDC_FILE_PROGRESS})
            EXPECT_FALSE(wd::AccessibleName(*files->GetDlgItem(id)).empty()) << id;
    });
}

TEST_F(FileListWindow, ProgressLineOfAHugeFailingCardShowsWhole)
{
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        // Tens of thousands of folders, millions of rows and thousands of
        // unreadable sectors: the count that matters most comes last.
        CWnd& line = *files->GetDlgItem(IDC_FILE_PROGRESS_TEXT);
        const RECT box = wd::ClientRect(line);
        EXPECT_LE(wd::TextWidth(line, "読み込み中: 99999 / 99999 フォルダ、9999999 行、読めないセクタ 99999"),
                  box.right - box.left);
    });
}

TEST_F(FileListWindow, AnotherDriveIsListedAfreshWhenChosen)
{
    ASSERT_TRUE(Images().failure.empty()) << Images().failure;
    ASSERT_FALSE(Images().floppy12.empty()) << Images().missing;
    // The last drive shows at start: the floppy, then the sample.
    m_devices.AddImage(1, Images().floppy12);
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        EXPECT_LT(RowOf(*files, "FRAG.TXT"), 0);
        const std::size_t floppyRows = wd::ListRows(List(*files), wd::ListRange::All).size();
        wd::Activate(main);
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 0);
        ASSERT_EQ(static_cast<CKeldraDlg&>(main).GetFileListWindow(), files);
        EXPECT_GE(RowOf(*files, "FRAG.TXT"), 0);
        EXPECT_EQ(wd::ListRows(List(*files), wd::ListRange::All).size(), 12u);
        EXPECT_NE(floppyRows, 12u);
        // The chain keys read the new volume's FAT.
        GoToCluster(main, 14);
        wd::PressKey(main, VK_RIGHT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(16));
    });
}

TEST_F(FileListWindow, UnreadableSectorsAreCountedAndTheRestListed)
{
    // From "Long folder name" at cluster 9 on, nothing reads.
    m_devices.GetDrive(0).failReadsFrom = (161 + 7) * 512;
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        // Of the folders, only "Long folder name" lies there, in one sector
        // (cluster 9): the walk reads folders, not the files' data.
        const std::string progress = wd::Text(*files->GetDlgItem(IDC_FILE_PROGRESS_TEXT));
        EXPECT_TRUE(progress.ends_with("、読めないセクタ 1")) << progress;
        EXPECT_GE(RowOf(*files, "Long folder name"), 0);
        EXPECT_LT(RowOf(*files, "Long folder name/A file with a long name.txt"), 0);
        EXPECT_GE(RowOf(*files, "DCIM/100CANON/深い/IMG_0001.JPG"), 0);
    });
}

TEST_F(FileListWindow, KeyboardAloneReachesTheListAndOpensARow)
{
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        // The filter first, then its button, then the list.
        EXPECT_TRUE(wd::HasFocus(*files->GetDlgItem(IDC_FILE_FILTER)));
        wd::PressKey(*files, VK_TAB);
        wd::PressKey(*files, VK_TAB);
        ASSERT_TRUE(wd::HasFocus(List(*files)));
        wd::PressKey(*files, VK_HOME);
        wd::PressKey(*files, VK_DOWN);  // AFTER.TXT, after the root
        wd::PressKey(*files, VK_RETURN);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(15));
        // Esc closes the window; Ctrl+L opens it again without a new walk.
        wd::PressKey(*files, VK_ESCAPE);
        EXPECT_EQ(static_cast<CKeldraDlg&>(main).GetFileListWindow(), nullptr);
        wd::Activate(main);
        CFileListDlg* again = OpenFiles(main);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(wd::ListRows(List(*again), wd::ListRange::All).size(), 12u);
        EXPECT_EQ(wd::Text(*again->GetDlgItem(IDC_FILE_OWNER)), "クラスタ 15: AFTER.TXT");
    });
}

struct ChooseCase {
    const char* path;
    const char* address;
    const char* location;
    bool directory;  // the directory interpretation ticked
};

const ChooseCase kChoices[] = {
    {"FRAG.TXT", "15600", "Clst:12 Sect:0", false},
    {"DCIM/100CANON", "14400", "Clst:3 Sect:0", true},
    {"/", "10200", "ROOT DIRECTORY", true},
};

class ChoosingARow : public FileListWindow, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(ChoosingARow, ShowsItsFirstClusterInTheMainWindow)
{
    const ChooseCase& c = GetParam();
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        const long row = RowOf(*files, c.path);
        ASSERT_GE(row, 0);
        wd::ActivateListRow(List(*files), static_cast<int>(row));
        EXPECT_EQ(Shown(main, IDC_ADDRESS), c.address);
        EXPECT_EQ(Shown(main, IDC_LOCATION), c.location);
        EXPECT_EQ(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_DIRECTORY)), c.directory);
        EXPECT_EQ(wd::SelectedListRow(List(*files)), row);
    });
}

INSTANTIATE_TEST_SUITE_P(Fat16Sample, ChoosingARow, ::testing::ValuesIn(kChoices));

TEST_F(FileListWindow, OwnerLineFollowsThePageAcrossClusters)
{
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        CWnd& owner = *files->GetDlgItem(IDC_FILE_OWNER);
        GoToCluster(main, 7);
        EXPECT_EQ(wd::Text(owner), "クラスタ 7: DCIM/100CANON/深い/IMG_0001.JPG");
        wd::PressKey(main, VK_NEXT);
        EXPECT_EQ(wd::Text(owner), "クラスタ 8: DCIM/100CANON/日本語のファイル.txt");
        EXPECT_EQ(wd::SelectedListRow(List(*files)), RowOf(*files, "DCIM/100CANON/日本語のファイル.txt"));
        GoToCluster(main, 60);
        EXPECT_EQ(wd::Text(owner), "クラスタ 60: 空き");
        Press(main, IDC_FAT1);
        EXPECT_EQ(wd::Text(owner), "FAT1 0-255");
    });
}

struct ChainCase {
    unsigned from;
    bool backwards;
    int to;  // -1: no move, and a beep
};

const ChainCase kChainSteps[] = {
    {12, false, 13},  // within a stretch
    {14, false, 16},  // over AFTER.TXT's cluster
    {16, true, 14},   // back over it
    {13, true, 12},
    {12, true, -1},   // the first cluster of a chain
    {40, false, -1},  // the end of the chain
    {15, false, -1},  // a file of one cluster
    {60, false, -1},  // a free cluster
    {5, false, 6},
};

class ChainKeys : public FileListWindow, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainKeys, StepAlongFat1OrBeep)
{
    const ChainCase& c = GetParam();
    BeepCounter beeps;
    RunProgram([&](CWnd& main) {
        // The directory interpretation stays as it is.
        Press(main, IDC_SHOW_DIRECTORY);
        GoToCluster(main, c.from);
        const std::string before = Shown(main, IDC_ADDRESS);
        wd::PressKey(main, c.backwards ? VK_LEFT : VK_RIGHT, wd::kControl);
        if (c.to < 0) {
            EXPECT_EQ(Shown(main, IDC_ADDRESS), before);
            EXPECT_EQ(beeps.Count(), 1);
        } else {
            EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(static_cast<unsigned>(c.to)));
            EXPECT_EQ(Shown(main, IDC_CLUSTER), std::to_string(c.to));
            EXPECT_EQ(beeps.Count(), 0);
        }
        EXPECT_TRUE(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_DIRECTORY)));
    });
}

INSTANTIATE_TEST_SUITE_P(FragmentedFile, ChainKeys, ::testing::ValuesIn(kChainSteps));

TEST_F(FileListWindow, ChainKeysOutsideTheDataAreaBeep)
{
    BeepCounter beeps;
    RunProgram([&](CWnd& main) {
        Press(main, IDC_ROOT);
        wd::PressKey(main, VK_RIGHT, wd::kControl);
        wd::PressKey(main, VK_LEFT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "10200");
        EXPECT_EQ(beeps.Count(), 2);
    });
}

// The whole order of the rows' paths after a click on each heading: equal
// keys go by path, so that every column gives one order, and a second
// click turns it round whole.
const std::vector<std::string> kPathOrder = {
    "/", "AFTER.TXT", "DCIM", "DCIM/100CANON", "DCIM/100CANON/深い", "DCIM/100CANON/深い/IMG_0001.JPG",
    "DCIM/100CANON/日本語のファイル.txt", "FRAG.TXT", "Long folder name", "Long folder name/A file with a long name.txt",
    "README.TXT", "_LD.BAK"};

struct SortCase {
    const char* name;
    int column;
    std::vector<std::string> ascending;
};

const SortCase kSorts[] = {
    // Paths, byte by byte: the deleted name lost its first byte to '_'.
    {"Path", 0, kPathOrder},
    // Sizes: the folders' 0 first, FRAG.TXT's 13,893 last.
    {"Size", 1,
     {"/", "DCIM", "DCIM/100CANON", "DCIM/100CANON/深い", "Long folder name", "AFTER.TXT", "_LD.BAK", "README.TXT",
      "DCIM/100CANON/日本語のファイル.txt", "Long folder name/A file with a long name.txt",
      "DCIM/100CANON/深い/IMG_0001.JPG", "FRAG.TXT"}},
    // First clusters: the fixed root has none, the deleted file's 41 is last.
    {"FirstCluster", 2,
     {"/", "DCIM", "DCIM/100CANON", "DCIM/100CANON/深い", "DCIM/100CANON/深い/IMG_0001.JPG",
      "DCIM/100CANON/日本語のファイル.txt", "Long folder name", "Long folder name/A file with a long name.txt",
      "README.TXT", "FRAG.TXT", "AFTER.TXT", "_LD.BAK"}},
    // Cluster counts: the root's 0, the ones of one cluster, then 3 and 28.
    {"ClusterCount", 3,
     {"/", "AFTER.TXT", "DCIM", "DCIM/100CANON", "DCIM/100CANON/深い", "DCIM/100CANON/日本語のファイル.txt",
      "Long folder name", "Long folder name/A file with a long name.txt", "README.TXT", "_LD.BAK",
      "DCIM/100CANON/深い/IMG_0001.JPG", "FRAG.TXT"}},
    // Attributes, by their byte: folders (0x10) before archived files (0x20).
    {"Attributes", 4,
     {"/", "DCIM", "DCIM/100CANON", "DCIM/100CANON/深い", "Long folder name", "AFTER.TXT",
      "DCIM/100CANON/深い/IMG_0001.JPG", "DCIM/100CANON/日本語のファイル.txt", "FRAG.TXT",
      "Long folder name/A file with a long name.txt", "README.TXT", "_LD.BAK"}},
    // States: every row is whole but the deleted one, which goes last.
    {"State", 5, kPathOrder},
};

class HeadingClick : public FileListWindow, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HeadingClick, SortsByTheColumnAndASecondClickTurnsTheOrder)
{
    const SortCase& c = GetParam();
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        CWnd& list = List(*files);
        const auto paths = [&list] {
            std::vector<std::string> shown;
            for (const auto& row : wd::ListRows(list, wd::ListRange::All))
                shown.push_back(row.at(0));
            return shown;
        };
        // The list opens sorted by path; a click on the path heading turns it.
        if (c.column != 0)
            wd::ClickListHeading(list, c.column);
        EXPECT_EQ(paths(), c.ascending);
        wd::ClickListHeading(list, c.column);
        EXPECT_EQ(paths(), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
    });
}

INSTANTIATE_TEST_SUITE_P(Fat16Sample, HeadingClick, ::testing::ValuesIn(kSorts),
                         [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
    const char* filter;
    std::vector<std::string> paths;  // in path order
};

const FilterCase kFilters[] = {
    {"canon",
     {"DCIM/100CANON", "DCIM/100CANON/深い", "DCIM/100CANON/深い/IMG_0001.JPG", "DCIM/100CANON/日本語のファイル.txt"}},
    {"深い", {"DCIM/100CANON/深い", "DCIM/100CANON/深い/IMG_0001.JPG"}},
    {".txt", {"AFTER.TXT", "DCIM/100CANON/日本語のファイル.txt", "FRAG.TXT", "Long folder name/A file with a long name.txt",
              "README.TXT"}},
    {"nothing like it", {}},
};

class Filter : public FileListWindow, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(Filter, NarrowsTheRowsToPathsHoldingItsText)
{
    const FilterCase& c = GetParam();
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), c.filter);
        wd::PressKey(*files, VK_RETURN);
        std::vector<std::string> paths;
        for (const auto& row : wd::ListRows(List(*files), wd::ListRange::All))
            paths.push_back(row[0]);
        EXPECT_EQ(paths, c.paths);
        // An empty filter brings every row back.
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), "");  // selects the text
        wd::PressKey(*files, VK_DELETE);
        wd::PressKey(*files, VK_RETURN);
        EXPECT_EQ(wd::ListRows(List(*files), wd::ListRange::All).size(), 12u);
    });
}

TEST_P(Filter, NarrowsTheRowsAsTheUserTypesWithoutEnter)
{
    const FilterCase& c = GetParam();
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), c.filter);
        std::vector<std::string> paths;
        for (const auto& row : wd::ListRows(List(*files), wd::ListRange::All))
            paths.push_back(row[0]);
        EXPECT_EQ(paths, c.paths);
        // Setting the text from the program narrows nothing: only typing does.
        files->GetDlgItem(IDC_FILE_FILTER)->SetWindowText("");
        wd::ProcessEvents();
        EXPECT_EQ(wd::ListRows(List(*files), wd::ListRange::All).size(), c.paths.size());
        // Deleting what was typed brings every row back, again without Enter.
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), c.filter);
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), "");
        EXPECT_EQ(wd::ListRows(List(*files), wd::ListRange::All).size(), 12u);
    });
}

INSTANTIATE_TEST_SUITE_P(Fat16Sample, Filter, ::testing::ValuesIn(kFilters));

}  // namespace
