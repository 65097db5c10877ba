// The program's real windows on the terminal back end, drawn into a grid of
// cells of the sizes a terminal may have: every control inside the screen,
// none over another, every fixed text whole, the dump's page and columns,
// and the layout again after a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CMemorySectorSource.h"
#include "FaultyPartitionDisks.h"
#include "TerminalProgram.h"
#include "app/MorvaneResources.h"
#include "disk/partitions/PartitionTableReader.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"
#include "ui/CCheckDlg.h"
#include "ui/CFileListDlg.h"
#include "ui/CFindDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/CSaveCandidateDlg.h"
#include "ui/CSaveConflictDlg.h"
#include "ui/CSaveProgressDlg.h"
#include "ui/CStructureDlg.h"
#include "platform/dialog/CDialogManager.h"
#include "ui/ResourceIds.h"

namespace {

using namespace terminalprogram;

// Tab from the focus round the dialog: every control that takes the focus
// is reached.
void ExpectTabReachesEach(HWND dialog, UINT templateId, const std::string& name)
{
    // Tab is pressed once more often than there are placed controls, and the focus is noted before
    // each press. A full round is covered that way wherever the focus stands at the start. With no
    // focus a null handle goes into the set, which matches no control.
    std::set<HWND> reached;
    const std::vector<Placed> placed = PlacedControls(dialog, templateId);
    for (std::size_t i = 0; i <= placed.size(); ++i) {
        reached.insert(CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetSafeHwnd() : nullptr);
        Press(VK_TAB);
    }
    for (const Placed& control : placed) {
        // The style comes from the dialog template's item, so a control without WS_TABSTOP, such
        // as a plain label, may stay unreached without failing the test.
        if ((control.item->style & WS_TABSTOP) != 0) {
            EXPECT_TRUE(reached.contains(control.window)) << name << ": Tab never reaches " << control.item->text;
        }
    }
}

struct ScreenSize {
    int columns;
    int rows;
};

// The result ends up in the names of dumps and of test instances. Google Test accepts only
// letters, digits and underscores in the latter, so "80x24" works where "80 x 24" would not.
std::string SizeName(const ScreenSize& size)
{
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// Besides the parameterized tests, the modal window tests below loop over these sizes. A new size
// has to suit them too: the fault list, for one, must be too short there to show its eight faults
// at once.
constexpr ScreenSize kScreens[] = {{120, 60}, {100, 50}, {80, 24}};

class TerminalScreens : public TerminalProgram, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(TerminalScreens, MainWindowFitsTheScreenWithEveryTextWhole)
{
    const ScreenSize size = GetParam();
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        // After this PageDown the dump stands on sector 0; a second one would move it on to
        // address 200. The layout is thus judged with bytes in the pane.
        Press(VK_NEXT);
        Dump("main-" + SizeName(size));
        ExpectUsableLayout(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, "main " + SizeName(size));
        // What the summary set shows too, beside its label.
        const std::string screen = System().Paint().Text();
        // The texts are sought on the whole screen, not in their own controls, so this proves that
        // they show, not where. 67,108,864 is 64 MiB written out in bytes.
        for (const char* shown : {"67,108,864", "FAT16", "00100000", "FixedMedia"})
            EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
        ExpectTabReachesEach(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, "main " + SizeName(size));
    });
}

TEST_P(TerminalScreens, FindAndFilesWindowsFitCentredOverTheMainWindow)
{
    const ScreenSize size = GetParam();
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        // The main window's frame is taken before another window opens, and both windows below are
        // measured against it.
        const CellRect main = System().FrameOf(dialog.GetSafeHwnd());
        const auto expectCentred = [&](HWND window, const std::string& name) {
            const CellRect frame = System().FrameOf(window);
            const CellRect screen{0, 0, size.columns, size.rows};
            // Centred over the owner, unless that would leave the screen.
            const int left = std::clamp(main.left + (main.width - frame.width) / 2, 0, size.columns - frame.width);
            // The halving drops the remainder: a frame of 15 rows over a main window of 24 starts
            // 9 / 2 = 4 rows down, with the spare row below it. The clamp then moves a frame that
            // would cross the screen's edge back inside.
            const int top = std::clamp(main.top + (main.height - frame.height) / 2, 0, size.rows - frame.height);
            EXPECT_EQ(frame.left, left) << name;
            EXPECT_EQ(frame.top, top) << name;
            EXPECT_TRUE(Inside(screen, frame)) << name;
        };
        Press('F', kModCtrl);
        ASSERT_NE(dialog.GetFindWindow(), nullptr);
        const HWND find = dialog.GetFindWindow()->GetSafeHwnd();
        Dump("find-" + SizeName(size));
        ExpectUsableLayout(find, IDD_FIND, "find " + SizeName(size));
        expectCentred(find, "find");
        ExpectTabReachesEach(find, IDD_FIND, "find " + SizeName(size));
        Press(VK_ESCAPE);

        Press('L', kModCtrl);
        ASSERT_NE(dialog.GetFileListWindow(), nullptr);
        const HWND files = dialog.GetFileListWindow()->GetSafeHwnd();
        Dump("files-" + SizeName(size));
        ExpectUsableLayout(files, IDD_FILE_LIST, "files " + SizeName(size));
        expectCentred(files, "files");
        // The walk's line for a huge failing card, its last count included.
        const std::string longest = "読み込み中: 99999 / 99999 フォルダ、9999999 行、読めないセクタ 99999";
        const HWND progress = dialog.GetFileListWindow()->GetDlgItem(IDC_FILE_PROGRESS_TEXT)->GetSafeHwnd();
        // The text is set straight into the control, so no card of that size has to be walked.
        // Reading back just the control's own cells then makes a line that is too long fail, as
        // its end would be missing.
        CWnd::FromHandle(progress)->SetWindowText(ResourceText(longest.c_str()));
        const std::string shown = Read(System().Paint(), System().CellsOf(progress));
        EXPECT_NE(shown.find(longest), std::string::npos) << "files " << SizeName(size) << ": " << shown;
        Press(VK_ESCAPE);
    });
}

TEST_P(TerminalScreens, StructureWindowFitsItsRowsReadAndItsKeysMarkTheDump)
{
    const ScreenSize size = GetParam();
    const std::string name = "structure " + SizeName(size);
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        // This is the message a click on the button sends, given to the dialog directly.
        // SendMessage returns after the handler has run, so the dump already stands on the boot
        // sector when Ctrl+T opens the structure window.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BPB, BN_CLICKED), 0);
        Press('T', kModCtrl);
        ASSERT_NE(dialog.GetStructureWindow(), nullptr);
        CStructureDlg& structure = *dialog.GetStructureWindow();
        const HWND window = structure.GetSafeHwnd();
        Dump("structure-" + SizeName(size));
        ExpectUsableLayout(window, IDD_STRUCTURE, name);
        const CellRect rows = System().CellsOf(structure.GetDlgItem(IDC_STRUCTURE_ROWS)->GetSafeHwnd());
        // The second text sought below spans three columns, so it also fixes their order and the
        // blanks between them. A change to the widths of the offset, length or name column can
        // break it although nothing is cut.
        const std::string shown = Read(System().Paint(), rows);
        // The offset, length, name and bytes of a field show side by side.
        for (const char* text : {"オフセット", "BS_jmpBoot", "0x0b    2 BPB_BytsPerSec", "eb 3c 90"})
            EXPECT_NE(shown.find(text), std::string::npos) << name << ": " << text << "\n" << shown;
        // Going round with Tab moves the focus off its first place, which is why the list is given
        // the focus again before the arrow keys.
        ExpectTabReachesEach(window, IDD_STRUCTURE, name);

        // Down in the list: the structure's own row, then the jump's three
        // bytes, marked in the dump's digits and characters.
        structure.GetDlgItem(IDC_STRUCTURE_ROWS)->SetFocus();
        Press(VK_DOWN);
        Press(VK_DOWN);
        EXPECT_EQ(Shown(structure.GetDlgItem(IDC_STRUCTURE_FIELD)->GetSafeHwnd()), "オフセット 0x00, 3 バイト: BS_jmpBoot");
        // The marks are read from the dump's model, since text read from the cells does not tell
        // marked characters from others. The dump belongs to the main dialog, so the pointer still
        // holds after Escape has closed the structure window.
        const CControlModel* dump = AfxGetDialogManager()->GetControlModel(dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd());
        ASSERT_NE(dump, nullptr);
        // One mark covers the run of digits and one the run of characters; the count does not grow
        // with the three bytes.
        EXPECT_EQ(dump->Edit().Marks().size(), 2u) << name;
        Press(VK_ESCAPE);
        EXPECT_TRUE(dump->Edit().Marks().empty()) << name;
    });
}

TEST_P(TerminalScreens, CheckWindowFitsWithItsLinesWhole)
{
    const ScreenSize size = GetParam();
    const std::string name = "check " + SizeName(size);
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        Press('K', kModCtrl);
        ASSERT_NE(dialog.GetCheckWindow(), nullptr);
        // The reference is good until the Escape below. After it the dialog returns null for its
        // check window, so the last expectation asks the dialog again instead of using this name.
        CCheckDlg& check = *dialog.GetCheckWindow();
        const HWND window = check.GetSafeHwnd();
        Dump("check-" + SizeName(size));
        ExpectUsableLayout(window, IDD_CHECK, name);
        ExpectTabReachesEach(window, IDD_CHECK, name);
        // The headings of the columns that say where, side by side.
        const std::string rows = Read(System().Paint(), System().CellsOf(check.GetDlgItem(IDC_CHECK_ROWS)->GetSafeHwnd()));
        for (const char* heading : {"重要度", "アドレス", "クラスタ"})
            EXPECT_NE(rows.find(heading), std::string::npos) << name << ": " << heading << "\n" << rows;
        // The longest lines a large failing card gives, whole.
        const std::pair<int, const char*> lines[] = {
            {IDC_CHECK_SUMMARY, "中止しました。ここまでに エラー 99999、警告 99999、情報 99999（9999.99 秒）"},
            {IDC_CHECK_PROGRESS_TEXT, "読み込み中: 99999999 / 99999999 セクタ、999.9 MB/s、読めないセクタ 9999"},
        };
        // Both lines are put into their controls by hand, at the widest numbers they are to hold,
        // so no check has to run that long. The search allows blanks around the text but not a
        // missing character.
        for (const auto& [id, longest] : lines) {
            const HWND control = check.GetDlgItem(id)->GetSafeHwnd();
            CWnd::FromHandle(control)->SetWindowText(ResourceText(longest));
            const std::string shown = Read(System().Paint(), System().CellsOf(control));
            EXPECT_NE(shown.find(longest), std::string::npos) << name << ": " << shown;
        }
        Press(VK_ESCAPE);
        EXPECT_EQ(dialog.GetCheckWindow(), nullptr) << name;
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalScreens, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return SizeName(info.param); });

// The rows of the dump's pane as they show.
std::vector<std::string> PaneRows(CKeldraDlg& dialog)
{
    // The grid is painted first, so the rows reflect the keys pressed just before the call.
    const CCellGrid& grid = System().Paint();
    const CellRect pane = System().CellsOf(dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd());
    std::vector<std::string> rows;
    // The pane's border is left out on all four sides. With its top at 0 and Bottom() at 34, rows
    // 1 to 32 are read, so a whole page of 32 rows needs two more cells of height than it has
    // lines.
    for (int row = pane.top + 1; row + 1 < pane.Bottom(); ++row)
        rows.push_back(Read(grid, {pane.left + 1, row, pane.width - 2, 1}));
    return rows;
}

// The address reads as hexadecimal without leading zeros: "200" is byte 512, the start of the
// second sector.
std::string Address(CKeldraDlg& dialog)
{
    return Shown(dialog.GetDlgItem(IDC_ADDRESS)->GetSafeHwnd());
}

// Sizes whose pane must hold a sector's 32 rows of 16 bytes without scrolling. 80x24 is left out
// because its pane is shorter; the small screen test below covers the scrolling there.
constexpr ScreenSize kWholePageScreens[] = {{100, 50}, {120, 60}, {132, 50}};

class TerminalWholePage : public TerminalProgram, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(TerminalWholePage, ShowsAll32RowsAtOnce)
{
    const ScreenSize size = GetParam();
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        Press(VK_NEXT);
        const std::vector<std::string> rows = PaneRows(dialog);
        // An assertion rather than an expectation, because the loop and the check of row 31 index
        // the vector up to 31.
        ASSERT_GE(rows.size(), 32u);
        for (int i = 0; i < 32; ++i) {
            char address[16];
            // Eight hexadecimal digits and a blank: row 31 starts at 31 * 16 = 496, so it must
            // begin with "000001f0 ". With the closing zero that takes 10 of the buffer's 16
            // characters.
            std::snprintf(address, sizeof address, "%08x ", i * 16);
            const std::string& row = rows[static_cast<std::size_t>(i)];
            // rfind with position 0 can match at the start of the row and nowhere else, so this
            // tests a prefix.
            EXPECT_EQ(row.rfind(address, 0), 0u) << "row " << i << ": " << row;
        }
        // Address, four groups and the sixteen characters: nothing cut.
        EXPECT_EQ(rows[31], "000001f0 00000000 00000000 00000000 000055aa ..............U.");
        const CellRect pane = System().CellsOf(dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd());
        // 61 cells are 8 for the address, a blank, four groups of 8 digits with 3 blanks between
        // them, a blank and 16 characters: 8 + 1 + 35 + 1 + 16. The 2 taken off are the border.
        EXPECT_GE(pane.width - 2, 61);
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalWholePage, ::testing::ValuesIn(kWholePageScreens),
                         [](const auto& info) { return SizeName(info.param); });

TEST_F(TerminalProgram, ResizeLaysTheWindowsOutAgainAndBack)
{
    Run(120, 60, [&](CKeldraDlg& dialog) {
        Press(VK_NEXT);
        // The whole screen's text is kept, so whatever the smaller size moved, cut or scrolled has
        // to come back exactly once the first size returns.
        const std::string before = System().Paint().Text();
        System().Resize(80, 24);
        Dump("resized-80x24");
        ExpectUsableLayout(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, "resized to 80x24");
        System().Resize(120, 60);
        EXPECT_EQ(System().Paint().Text(), before);
    });
}

// Alt+Left and Alt+Right reach the history in a terminal too, where they
// arrive as escape sequences with the Alt modifier.
TEST_F(TerminalProgram, AltLeftAndAltRightGoBackAndForward)
{
    Run(80, 24, [&](CKeldraDlg& dialog) {
        Press(VK_NEXT);
        Press(VK_NEXT);  // one step: sector 0, then 200
        dialog.ShowHit(0x1000, 1);
        ASSERT_EQ(Address(dialog), "1000");
        Press(VK_LEFT, kModAlt);
        // Back returns to the place left by ShowHit, the sector at 200, and not to sector 0 where
        // the first PageDown stood.
        EXPECT_EQ(Address(dialog), "200");
        Press(VK_RIGHT, kModAlt);
        EXPECT_EQ(Address(dialog), "1000");
    });
}

TEST_F(TerminalProgram, SmallScreenDumpScrollsByArrowsWhilePageDownMovesASector)
{
    Run(80, 24, [&](CKeldraDlg& dialog) {
        Press(VK_NEXT);
        const HWND dump = dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd();
        // The loop stops as soon as the dump has the focus. The limit of 20 ends the search when
        // Tab does not lead there, and the assertion after it then reports that.
        for (int i = 0; i < 20 && (CWnd::GetFocus() == nullptr || CWnd::GetFocus()->GetSafeHwnd() != dump); ++i)
            Press(VK_TAB);
        ASSERT_EQ(CWnd::GetFocus()->GetSafeHwnd(), dump) << "Tab never reaches the dump";
        // The arrows move the caret, and the pane scrolls as the caret
        // passes its last line: two lines for two lines past it.
        const int shown = static_cast<int>(PaneRows(dialog).size());
        // The caret starts on row 0, so shown + 1 presses take it to row shown + 1, two past the
        // last visible row, shown - 1. With 10 rows visible it ends on row 11, and the pane shows
        // rows 2 to 11, the first at 2 * 16 = 0x20. The target must be below 32, or the caret
        // would leave the sector.
        ASSERT_LT(shown + 1, 32);
        for (int i = 0; i < shown + 1; ++i)
            Press(VK_DOWN);
        EXPECT_EQ(PaneRows(dialog).front().substr(0, 8), "00000020");
        // PageDown keeps its meaning: the next sector, from its first row.
        Press(VK_NEXT);
        EXPECT_EQ(Address(dialog), "200");
        // The two lines scrolled by the arrows are not carried over to the new sector.
        EXPECT_EQ(PaneRows(dialog).front().substr(0, 8), "00000200");
        // A hit on the last row of the page is brought into view.
        dialog.ShowHit(0x3f4, 4);
        const std::vector<std::string> rows = PaneRows(dialog);
        // 0x3f4 lies in the row at 0x3f0, which is row 31 of the sector at 0x200: (0x3f0 - 0x200)
        // / 16 = 31. The row may show at any height in the pane, so all of them are searched.
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [](const std::string& row) { return row.rfind("000003f0", 0) == 0; }))
            << rows.front();
    });
}

TEST_F(TerminalProgram, AboutBoxIsCentredOverTheMainWindow)
{
    for (const ScreenSize size : kScreens) {
        Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
            bool shown = false;
            // The box is modal: the SendMessage below does not return while it is open. The checks
            // are therefore posted beforehand and run from inside the box's own loop. An ASSERT
            // leaves just this lambda, so `shown` tells the outer test whether they got that far.
            System().Post([&] {
                CWnd* focus = CWnd::GetFocus();
                // The focus stands on a control of the open box, so the control's parent is the
                // box. Comparing it with the main dialog rules out that no box opened.
                HWND about = focus != nullptr && focus->GetParent() != nullptr ? focus->GetParent()->GetSafeHwnd() : nullptr;
                ASSERT_NE(about, nullptr);
                ASSERT_NE(about, dialog.GetSafeHwnd());
                shown = true;
                const CellRect main = System().FrameOf(dialog.GetSafeHwnd());
                const CellRect frame = System().FrameOf(about);
                // No clamp here, unlike for the find and files windows: the box is expected
                // exactly in the middle of the main window at each of the sizes.
                EXPECT_EQ(frame.left, main.left + (main.width - frame.width) / 2) << SizeName(size);
                EXPECT_EQ(frame.top, main.top + (main.height - frame.height) / 2) << SizeName(size);
                ExpectUsableLayout(about, IDD_ABOUTBOX, "about " + SizeName(size));
                // Escape goes in last, since it closes the box and lets the SendMessage return.
                System().Feed(Key(VK_ESCAPE));
            });
            dialog.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
            EXPECT_TRUE(shown) << SizeName(size);
        });
    }
}

// The partition window, modal over the main window: usable at every size,
// and its rows read as on the desktop.
TEST_F(TerminalProgram, PartitionWindowFitsEveryScreen)
{
    for (const ScreenSize size : kScreens) {
        Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
            bool shown = false;
            // Posted before Ctrl+P for the same reason as in the About test: the key press does
            // not return until the modal window has closed.
            System().Post([&] {
                CWnd* focus = CWnd::GetFocus();
                HWND partitions = focus != nullptr && focus->GetParent() != nullptr ? focus->GetParent()->GetSafeHwnd() : nullptr;
                ASSERT_NE(partitions, nullptr);
                ASSERT_NE(partitions, dialog.GetSafeHwnd());
                shown = true;
                Dump("partitions-" + SizeName(size));
                ExpectUsableLayout(partitions, IDD_PARTITIONS, "partitions " + SizeName(size));
                ExpectTabReachesEach(partitions, IDD_PARTITIONS, "partitions " + SizeName(size));
                // The shown partition's file system, read in its own column:
                // scrolled into view where the screen is too narrow for it.
                HWND list = CWnd::FromHandle(partitions)->GetDlgItem(IDC_PARTITION_LIST)->GetSafeHwnd();
                CWnd::FromHandle(list)->SetFocus();
                constexpr int kFileSystemColumn = 6;
                const auto fileSystem = [&] {
                    const CellRect heading = System().ListHeadingCells(list, kFileSystemColumn);
                    const CellRect row = System().ListRowCells(list, 0);
                    // A heading of width 0 means that the column is scrolled out of view. The mark
                    // returned for it makes the loop below go on pressing Right, just as for a
                    // column that is cut.
                    std::string cell = heading.width > 0 ? Read(System().Paint(), {heading.left, row.top, heading.width, 1})
                                                         : std::string("~");
                    // Drops the blanks after the text. For a cell of nothing but blanks
                    // find_last_not_of gives npos, npos + 1 wraps to 0, and the cell becomes
                    // empty.
                    cell.erase(cell.find_last_not_of(' ') + 1);
                    return cell;
                };
                // Until the column shows whole: a column cut by the list's
                // edge ends in the mark.
                for (int i = 0; i < 10 && fileSystem().find('~') != std::string::npos; ++i)
                    Press(VK_RIGHT);
                EXPECT_EQ(fileSystem(), "FAT16") << SizeName(size) << "\n" << System().Paint().Text();
                // Back to the left edge, so that the scrolling check below starts from the first
                // column.
                for (int i = 0; i < 10; ++i)
                    Press(VK_LEFT);
                // Wider than its pane, the list scrolls a column at a time
                // with the arrows, as far as its last column and back.
                CWnd::FromHandle(partitions)->GetDlgItem(IDC_PARTITION_LIST)->SetFocus();
                for (int i = 0; i < 10; ++i)
                    Press(VK_RIGHT);
                std::string scrolled = System().Paint().Text();
                EXPECT_NE(scrolled.find("表示中"), std::string::npos) << scrolled;
                // The whole screen is searched, the main window behind included, so this word must
                // not show anywhere outside the list either.
                EXPECT_EQ(scrolled.find("種類"), std::string::npos) << scrolled;
                for (int i = 0; i < 10; ++i)
                    Press(VK_LEFT);
                scrolled = System().Paint().Text();
                EXPECT_NE(scrolled.find("種類"), std::string::npos) << scrolled;
                System().Feed(Key(VK_ESCAPE));
            });
            Press('P', kModCtrl);
            EXPECT_TRUE(shown) << SizeName(size);
        });
    }
}

// A table with more faults than its list shows: the label counts them
// whole, and the arrows scroll the list down to the last fault.
TEST_F(TerminalProgram, PartitionFaultsScrollToTheLastWithTheArrows)
{
    const std::vector<std::uint8_t> disk = faultydisks::MbrLoopOutsideAndOverlaps();
    CMemorySectorSource source(512, static_cast<std::int64_t>(disk.size()));
    source.Place(0, disk);
    PartitionTable table;
    // The expected texts come from the program's own reader, run on the same bytes that the device
    // below gets, so a reworded fault does not break the test.
    ASSERT_TRUE(ReadPartitionTable(source, table));
    // The label's text, the last index 7 and the eight presses of Down further on all rest on this
    // count. A disk with another number of faults needs them changed together.
    ASSERT_EQ(table.faults.size(), 8U);
    const auto text = [&table](std::size_t i) { return Utf8(MultiByteToUtf32(table.faults[i].text.View())); };
    m_devices.AddBytes(1, disk).mediaType = kMediaFixed;
    for (const ScreenSize size : kScreens) {
        Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
            bool shown = false;
            System().Post([&] {
                CWnd* focus = CWnd::GetFocus();
                CWnd* partitions = focus != nullptr ? focus->GetParent() : nullptr;
                ASSERT_NE(partitions, nullptr);
                ASSERT_NE(partitions->GetSafeHwnd(), dialog.GetSafeHwnd());
                shown = true;
                const std::string name = "partition faults " + SizeName(size);
                Dump("partition-faults-" + SizeName(size));
                ExpectUsableLayout(partitions->GetSafeHwnd(), IDD_PARTITIONS, name);
                const HWND count = partitions->GetDlgItem(IDC_PARTITION_FAULT_COUNT)->GetSafeHwnd();
                EXPECT_EQ(Read(System().Paint(), System().CellsOf(count)), "問題 (8 件):") << name;
                CWnd* faults = partitions->GetDlgItem(IDC_PARTITION_FAULTS);
                const auto listed = [&] { return Read(System().Paint(), System().CellsOf(faults->GetSafeHwnd())); };
                EXPECT_NE(listed().find(text(0)), std::string::npos) << name << "\n" << listed();
                // Without this the scrolling would prove nothing: the last fault must be out of
                // view before the arrows are pressed.
                EXPECT_EQ(listed().find(text(7)), std::string::npos) << name << ": all shown at once\n" << listed();
                faults->SetFocus();
                // Eight presses reach the last of eight rows whether the first one selects row 0
                // or already moves off it.
                for (int i = 0; i < 8; ++i)
                    Press(VK_DOWN);
                EXPECT_NE(listed().find(text(7)), std::string::npos) << name << "\n" << listed();
                System().Feed(Key(VK_ESCAPE));
            });
            Press('P', kModCtrl);
            EXPECT_TRUE(shown) << SizeName(size);
        });
    }
}

}  // namespace


// The save windows, modal over the main window (the progress window shown
// as a save shows it): usable at every size, every control reached by Tab.
TEST_F(TerminalProgram, SaveWindowsFitEveryScreen)
{
    FilePlan plan;
    plan.path = "DCIM/IMG_0001.JPG";
    // The plan is filled in by hand, with two candidates that differ in every field, so no damaged
    // card is needed to open the window.
    plan.candidates = {{70002, true, true, 12}, {2, false, false, 0}};
    for (const ScreenSize size : kScreens) {
        Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
            // `open` must block until its window has closed. The checks are posted first and run
            // while it blocks; their Escape ends it, and only then is `shown` looked at. The
            // captured references stay valid because all of this happens within one call.
            const auto check = [&](UINT templateId, const std::string& name, const std::function<void()>& open) {
                bool shown = false;
                System().Post([&] {
                    CWnd* focus = CWnd::GetFocus();
                    HWND window = focus != nullptr && focus->GetParent() != nullptr ? focus->GetParent()->GetSafeHwnd()
                                                                                    : nullptr;
                    ASSERT_NE(window, nullptr) << name;
                    ASSERT_NE(window, dialog.GetSafeHwnd()) << name;
                    shown = true;
                    Dump(name + "-" + SizeName(size));
                    ExpectUsableLayout(window, templateId, name + " " + SizeName(size));
                    ExpectTabReachesEach(window, templateId, name + " " + SizeName(size));
                    System().Feed(Key(VK_ESCAPE));
                });
                open();
                EXPECT_TRUE(shown) << name << " " << SizeName(size);
            };
            check(IDD_SAVE, "save", [&] { Press('S', kModCtrl); });
            check(IDD_SAVE_CONFLICT, "conflict", [&] {
                // The question is built and shown directly, so no file has to exist already and no
                // save has to run into it.
                CSaveConflictDlg question(ResourceText("IMG_0001.JPG"), &dialog);
                question.DoModal();
            });
            check(IDD_SAVE_CANDIDATE, "candidate", [&] {
                CSaveCandidateDlg candidates(plan, &dialog);
                candidates.DoModal();
            });
            // This window is not modal: Create returns with the window open, so it is checked in
            // place, without a posted function or an Escape.
            CSaveProgressDlg progress(&dialog);
            ASSERT_TRUE(progress.Create(&dialog));
            progress.ShowResult(ResourceText("中止しました。9999 個のファイルを保存しました（不完全 9999、推測 9999、スキップ 9999、失敗 9999）。"));
            ExpectUsableLayout(progress.GetSafeHwnd(), IDD_SAVE_PROGRESS, "progress " + SizeName(size));
            // The window is taken down by hand before the local object goes out of scope and
            // before the next size starts.
            progress.DestroyWindow();
        });
    }
}
