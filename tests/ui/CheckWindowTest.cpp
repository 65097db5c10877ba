// The check window on images made with mkfs.fat and mtools, clean and then
// patched one fault each: Ctrl+K and its system-menu item, what a clean
// volume says, the row of each fault with its severity, address and path,
// the finding's bytes shown in the main window as what they are (the
// structure window choosing their field), sectors that cannot be read, a
// check that waits on a read stopped by 中止, Esc or the close box, another
// volume checked afresh, and a drive without a volume.
//
// The FAT16 card: one-sector clusters, one reserved sector, FAT1 at 0x200,
// FAT2 at 0x8200, the root at 0x10200 (the label, then A.TXT at 0x10220 and
// B.TXT at 0x10240, at clusters 2 and 3) and the data from 0x14200. The
// FAT32 card: 32 reserved sectors, FSInfo in sector 1, its free count at 0x3e8.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CCheckDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/CStructureDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;

enum Column { kSeverity, kAddress, kCluster, kPath, kMessage };
enum StructureColumn { kFieldName = 2 };

std::string MakeVolume(const imagetools::TempDir& dir, const char* name, const std::vector<std::string>& format,
                       bool withFiles)
{
    const std::string image = dir.File(name);
    std::vector<std::string> argv = {"mkfs.fat", "-C", image, "-s", "1", "--invariant", "-i", "1234abcd", "-n", "MORVANE"};
    argv.insert(argv.end(), format.begin(), format.end());
    if (!imagetools::Run(argv))
        return std::string();
    if (withFiles && !imagetools::RunScript("export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC\n"
                                            "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
                                            "printf 'a\\n' >\"$d/A.TXT\"; printf 'b\\n' >\"$d/B.TXT\"\n"
                                            "mcopy -i '" + image + "' \"$d/A.TXT\" \"$d/B.TXT\" ::/\n"))
        return std::string();
    return image;
}

// Each image is made once per test program, patched as its name says; empty
// when the recipe failed.
struct Images {
    imagetools::TempDir dir;
    std::string fat12 = MakeVolume(dir, "fat12.img", {"-F", "12", "1440"}, true);
    std::string fat16 = MakeVolume(dir, "fat16.img", {"-F", "16", "-R", "1", "8192"}, true);
    std::string fat32 = MakeVolume(dir, "fat32.img", {"-F", "32", "-R", "32", "40000"}, false);
    std::string crossLinked = Patched(fat16, "cross.img", {{0x1025a, {0x02, 0x00}}});
    // Cluster 2's entry, in both FATs, past the last cluster.
    std::string entryOutOfRange = Patched(fat16, "range.img", {{0x204, {0x00, 0xf0}}, {0x8204, {0x00, 0xf0}}});
    std::string staleFsInfo = Patched(fat32, "fsinfo.img", {{0x3e8, {0x05, 0x00, 0x00, 0x00}}});

    std::string Patched(const std::string& clean, const char* name,
                        const std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>>& patches) const
    {
        if (clean.empty())
            return std::string();
        const std::string image = dir.File(name);
        imagetools::WriteFile(image, imagetools::ReadFile(clean));
        for (const auto& [offset, bytes] : patches)
            imagetools::PatchFile(image, offset, bytes);
        return image;
    }
    // Made, and laid out as the patches expect, so that none lands on the
    // wrong bytes unseen.
    bool Made() const
    {
        if (fat12.empty() || fat16.empty() || fat32.empty() || crossLinked.empty() || entryOutOfRange.empty() ||
            staleFsInfo.empty())
            return false;
        const std::vector<std::uint8_t> card16 = imagetools::ReadFile(fat16);
        const std::vector<std::uint8_t> card32 = imagetools::ReadFile(fat32);
        const auto text = [](const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t length) {
            return bytes.size() >= at + length ? std::string(bytes.begin() + at, bytes.begin() + at + length)
                                               : std::string();
        };
        return text(card16, 0x10220, 11) == "A       TXT" && text(card16, 0x10240, 11) == "B       TXT" &&
               text(card16, 0x1025a, 2) == std::string("\x03\x00", 2) && text(card32, 0x200, 4) == "RRaA";
    }
};

const Images& Cards()
{
    static const Images images;
    return images;
}

class CheckWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}))
            SKIP_OR_FAIL() << "mkfs.fat and mtools are needed";
        ASSERT_TRUE(Cards().Made()) << "a recipe failed or laid a card out otherwise: " << imagetools::LastFailure();
    }

    static CCheckDlg* Window(CWnd& main) { return static_cast<CKeldraDlg&>(main).GetCheckWindow(); }
    static CCheckDlg* OpenWithCtrlK(CWnd& main)
    {
        wd::PressKey(main, 'K', wd::kControl);
        wd::ProcessEvents();
        return Window(main);
    }
    static CWnd& List(CWnd& window) { return *window.GetDlgItem(IDC_CHECK_ROWS); }
    static Rows RowsOf(CWnd& window) { return wd::ListRows(List(window), wd::ListRange::All); }
    // The first row at `address`, or -1.
    static int RowAt(CWnd& window, const std::string& address)
    {
        const Rows rows = RowsOf(window);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].size() > kMessage && rows[i][kAddress] == address)
                return static_cast<int>(i);
        return -1;
    }

    CTestDeviceLayer m_devices;
};

// The progress line of a check that ran to its end: every sector it
// counted read, and the rate.
bool ShowsFinishedProgress(const std::string& line)
{
    std::smatch counts;
    return std::regex_match(line, counts, std::regex("完了: ([0-9]+) / ([0-9]+) セクタ、[0-9]+\\.[0-9] MB/s")) &&
           counts[1] == counts[2] && counts[1] != "0";
}

struct Opener {
    const char* name;
    void (*open)(CWnd& main);
};

const Opener kOpeners[] = {
    {"CtrlK", [](CWnd& main) { wd::PressKey(main, 'K', wd::kControl); }},
    {"SystemMenu",
     [](CWnd& main) {
         std::vector<std::string> items;
         ASSERT_TRUE(wd::ChooseSystemMenuItem(main, IDM_CHECK, &items));
         // Among the windows of their own, before the About item.
         const auto check = std::find(items.begin(), items.end(), "検査(&K)...");
         ASSERT_NE(check, items.end());
         EXPECT_EQ(items.back(), "バージョン情報 Morvane(&A)...");
         EXPECT_LT(check - items.begin(), static_cast<std::ptrdiff_t>(items.size()) - 1);
     }},
};

void PrintTo(const Opener& c, std::ostream* out)
{
    *out << c.name;
}

class CheckWindowOpener : public CheckWindow, public ::testing::WithParamInterface<Opener> {};

TEST_P(CheckWindowOpener, OpensOneDialogTitledCheckThatFindsNothingOnACleanCard)
{
    m_devices.AddImage(0, Cards().fat16);
    RunProgram([&](CWnd& main) {
        GetParam().open(main);
        wd::ProcessEvents();
        CCheckDlg* window = Window(main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(wd::AccessibleWindowOf(*window), (wd::AccessibleWindow{"dialog", "検査"}));
        EXPECT_TRUE(wd::IsOwnedBy(*window, main));
        EXPECT_EQ(wd::ListHeadings(List(*window)),
                  (std::vector<std::string>{"重要度", "アドレス", "クラスタ", "パス", "内容"}));
        EXPECT_TRUE(RowsOf(*window).empty());
        // A screen reader reads the line above the list by its text.
        EXPECT_EQ(Shown(*window, IDC_CHECK_SUMMARY).rfind("問題は見つかりませんでした（", 0), 0u)
            << Shown(*window, IDC_CHECK_SUMMARY);
        EXPECT_EQ(wd::AccessibleName(*window->GetDlgItem(IDC_CHECK_SUMMARY)), Shown(*window, IDC_CHECK_SUMMARY));
        EXPECT_TRUE(ShowsFinishedProgress(Shown(*window, IDC_CHECK_PROGRESS_TEXT)))
            << Shown(*window, IDC_CHECK_PROGRESS_TEXT);
        EXPECT_EQ(Shown(*window, IDCANCEL), "閉じる");
        // Once more from the main window: the same window, not a second.
        wd::Activate(main);
        EXPECT_EQ(OpenWithCtrlK(main), window);
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, CheckWindowOpener, ::testing::ValuesIn(kOpeners),
                         [](const auto& info) { return std::string(info.param.name); });

struct CleanCase {
    const char* name;
    const std::string Images::*image;
};

void PrintTo(const CleanCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckWindowClean : public CheckWindow, public ::testing::WithParamInterface<CleanCase> {};

// What mkfs.fat and mtools wrote is no fault: no row at any FAT type.
TEST_P(CheckWindowClean, ListsNothingForWhatMkfsAndMtoolsWrote)
{
    m_devices.AddImage(0, Cards().*GetParam().image);
    RunProgram([&](CWnd& main) {
        CCheckDlg* window = OpenWithCtrlK(main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(RowsOf(*window), Rows{});
        EXPECT_EQ(Shown(*window, IDC_CHECK_SUMMARY).rfind("問題は見つかりませんでした", 0), 0u)
            << Shown(*window, IDC_CHECK_SUMMARY);
    });
}

INSTANTIATE_TEST_SUITE_P(Volumes, CheckWindowClean,
                         ::testing::Values(CleanCase{"Fat12", &Images::fat12}, CleanCase{"Fat16", &Images::fat16},
                                           CleanCase{"Fat32", &Images::fat32}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const std::string Images::*image;
    std::vector<std::string> row;  // severity, address, cluster and path of the finding's row
    bool byEnter;                  // chosen by Enter, else by a double click
    const char* page;              // the first row of the page then shown
    int interpretation;            // the check box ticked then: 0 none, IDC_SHOW_FAT or IDC_SHOW_DIRECTORY
    const char* selected;          // what the dump's selection starts with
    const char* field;             // the structure window's row then
};

const FaultCase kFaults[] = {
    // B.TXT's entry names A.TXT's cluster.
    {"CrossLink", &Images::crossLinked, {"エラー", "00010240", "2", "B.TXT"}, true, "00010200", IDC_SHOW_DIRECTORY,
     "42202020", "DIR_Name"},
    {"FatEntryOutOfRange", &Images::entryOutOfRange, {"エラー", "00000204", "2", "A.TXT"}, false, "00000200", IDC_SHOW_FAT, "00f0",
     nullptr},
    {"StaleFsInfoFreeCount", &Images::staleFsInfo, {"警告", "000003e8", ""}, true, "00000200", 0, "05000000",
     "FSI_Free_Count"},
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckWindowFault : public CheckWindow, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CheckWindowFault, ListsTheFindingAndChoosingItShowsItsBytesAsWhatTheyAre)
{
    const FaultCase& c = GetParam();
    m_devices.AddImage(0, Cards().*c.image);
    RunProgram([&](CWnd& main) {
        // The structure window open beside it follows what is shown.
        wd::PressKey(main, 'T', wd::kControl);
        wd::ProcessEvents();
        CStructureDlg* structure = static_cast<CKeldraDlg&>(main).GetStructureWindow();
        ASSERT_NE(structure, nullptr);
        wd::Activate(main);
        CCheckDlg* window = OpenWithCtrlK(main);
        ASSERT_NE(window, nullptr);
        const Rows rows = RowsOf(*window);
        const int row = RowAt(*window, c.row[kAddress]);
        ASSERT_GE(row, 0) << ::testing::PrintToString(rows);
        const std::vector<std::string>& found = rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(found[kSeverity], c.row[kSeverity]);
        EXPECT_EQ(found[kCluster], c.row[kCluster]);
        EXPECT_EQ(found[kPath], c.row.size() > kPath ? c.row[kPath] : "");
        EXPECT_FALSE(found[kMessage].empty());
        // A screen reader reads the same cells.
        EXPECT_EQ(wd::AccessibleListRow(List(*window), row), found);
        // In address order, each severity counted above.
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(rows[i - 1][kAddress], rows[i][kAddress]);
        EXPECT_TRUE(std::regex_search(Shown(*window, IDC_CHECK_SUMMARY), std::regex(c.row[kSeverity] + " [1-9]")))
            << Shown(*window, IDC_CHECK_SUMMARY);

        if (c.byEnter) {
            wd::ClickListRow(List(*window), row);
            wd::PressKey(*window, VK_RETURN);
        } else {
            wd::ActivateListRow(List(*window), row);
        }
        CWnd& dump = *main.GetDlgItem(IDC_DUMP);
        // The address box names the finding's byte, the page holds it.
        EXPECT_EQ(Shown(main, IDC_ADDRESS), c.row[kAddress].substr(c.row[kAddress].find_first_not_of('0')));
        EXPECT_EQ(FirstDumpRow(main).substr(0, 8), c.page);
        EXPECT_EQ(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_FAT)), c.interpretation == IDC_SHOW_FAT);
        EXPECT_EQ(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_DIRECTORY)), c.interpretation == IDC_SHOW_DIRECTORY);
        EXPECT_EQ(wd::SelectedText(dump).rfind(c.selected, 0), 0u) << wd::SelectedText(dump);
        if (c.field != nullptr) {
            const int chosen = wd::SelectedListRow(*structure->GetDlgItem(IDC_STRUCTURE_ROWS));
            ASSERT_GE(chosen, 0);
            EXPECT_EQ(wd::ListRows(*structure->GetDlgItem(IDC_STRUCTURE_ROWS), wd::ListRange::All)
                          .at(static_cast<std::size_t>(chosen))
                          .at(kFieldName),
                      c.field);
        }
        // The row stays chosen while its page is shown.
        EXPECT_EQ(wd::SelectedListRow(List(*window)), row);
    });
}

INSTANTIATE_TEST_SUITE_P(PatchedCards, CheckWindowFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

struct Stopper {
    const char* name;
    void (*stop)(CWnd& window);
};

const Stopper kStoppers[] = {
    {"StopButton", [](CWnd& window) { wd::Click(*window.GetDlgItem(IDCANCEL)); }},
    {"Escape", [](CWnd& window) { wd::PressKey(window, VK_ESCAPE); }},
    {"CloseBox", [](CWnd& window) { wd::CloseWindow(window); }},
};

void PrintTo(const Stopper& c, std::ostream* out)
{
    *out << c.name;
}

class CheckWindowStop : public CheckWindow, public ::testing::WithParamInterface<Stopper> {};

// A read of the check hangs; stopping gives it up at once, lists nothing of
// the read given up (the sector is not known to be unreadable) and keeps the
// window open; 再検査 then checks the whole volume.
TEST_P(CheckWindowStop, StopsACheckWhoseReadHangs)
{
    m_devices.AddImage(0, Cards().fat16);
    RunProgram([&](CWnd& main) {
        bool ran = false;
        m_devices.Block(CTestDeviceLayer::CallKind::Read, 0);
        std::function<void()> whileBlocked = [&] {
            if (!m_devices.WaitUntilBlocked(0ms)) {
                wd::PostToLoop(whileBlocked);
                return;
            }
            ran = true;
            CCheckDlg* window = Window(main);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(Shown(*window, IDCANCEL), "中止");
            EXPECT_EQ(Shown(*window, IDC_CHECK_SUMMARY), "検査しています...");
            EXPECT_EQ(Shown(*window, IDC_CHECK_PROGRESS_TEXT).rfind("読み込み中: ", 0), 0u);
            GetParam().stop(*window);
        };
        wd::PostToLoop(whileBlocked);
        CCheckDlg* window = OpenWithCtrlK(main);
        EXPECT_TRUE(ran);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsWindowVisible());
        EXPECT_EQ(Shown(*window, IDC_CHECK_SUMMARY).rfind("中止しました。ここまでに問題は見つかりませんでした", 0), 0u)
            << Shown(*window, IDC_CHECK_SUMMARY);
        EXPECT_EQ(RowsOf(*window), Rows{});
        EXPECT_EQ(Shown(*window, IDC_CHECK_PROGRESS_TEXT).rfind("中断: ", 0), 0u);
        EXPECT_EQ(Shown(*window, IDCANCEL), "閉じる");
        m_devices.Unblock();
        Press(*window, IDC_CHECK_AGAIN);
        EXPECT_EQ(Shown(*window, IDC_CHECK_SUMMARY).rfind("問題は見つかりませんでした", 0), 0u)
            << Shown(*window, IDC_CHECK_SUMMARY);
        EXPECT_TRUE(ShowsFinishedProgress(Shown(*window, IDC_CHECK_PROGRESS_TEXT)));
        // Idle, Esc closes it.
        wd::PressKey(*window, VK_ESCAPE);
        EXPECT_EQ(Window(main), nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, CheckWindowStop, ::testing::ValuesIn(kStoppers),
                         [](const auto& info) { return std::string(info.param.name); });

// Another drive chosen: what was found on the first is gone, and the one
// now shown is checked.
TEST_F(CheckWindow, AnotherVolumeIsCheckedAfresh)
{
    m_devices.AddImage(0, Cards().fat16);
    m_devices.AddImage(1, Cards().crossLinked);
    RunProgram([&](CWnd& main) {
        CCheckDlg* window = OpenWithCtrlK(main);
        ASSERT_NE(window, nullptr);
        ASSERT_GE(RowAt(*window, "00010240"), 0);
        wd::Activate(main);
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 0);
        wd::ProcessEvents();
        EXPECT_EQ(Window(main), window);
        EXPECT_EQ(RowsOf(*window), Rows{});
        EXPECT_EQ(Shown(*window, IDC_CHECK_SUMMARY).rfind("問題は見つかりませんでした", 0), 0u)
            << Shown(*window, IDC_CHECK_SUMMARY);
        // And back: the fault again.
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 1);
        wd::ProcessEvents();
        EXPECT_GE(RowAt(*window, "00010240"), 0);
    });
}

// Sectors that cannot be read are findings too: the root's, as errors at
// its address, counted in the progress line; the check goes on to its end.
TEST_F(CheckWindow, ListsTheSectorsItCouldNotReadAndGoesOn)
{
    m_devices.AddImage(0, Cards().fat16).failReadsFrom = 0x10200;
    RunProgram([&](CWnd& main) {
        CCheckDlg* window = OpenWithCtrlK(main);
        ASSERT_NE(window, nullptr);
        const int row = RowAt(*window, "00010200");
        ASSERT_GE(row, 0) << ::testing::PrintToString(RowsOf(*window));
        EXPECT_EQ(RowsOf(*window)[static_cast<std::size_t>(row)][kSeverity], "エラー");
        const std::string progress = Shown(*window, IDC_CHECK_PROGRESS_TEXT);
        EXPECT_EQ(progress.rfind("完了: ", 0), 0u) << progress;
        EXPECT_TRUE(std::regex_search(progress, std::regex("、読めないセクタ [1-9]"))) << progress;
    });
}

// A drive without a FAT volume says so and lists nothing.
TEST_F(CheckWindow, SaysWhenTheDriveHoldsNoVolume)
{
    m_devices.AddBytes(0, std::vector<std::uint8_t>(64 * 1024, 0));
    RunProgram([&](CWnd& main) {
        CCheckDlg* window = OpenWithCtrlK(main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Shown(*window, IDC_CHECK_SUMMARY), "FAT または exFAT のボリュームがありません");
        EXPECT_EQ(RowsOf(*window), Rows{});
    });
}

}  // namespace
