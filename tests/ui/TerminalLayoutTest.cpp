// The program's real windows on the terminal back end, drawn into a grid of
// cells of the sizes a terminal may have: every control inside the screen,
// none over another, every fixed text whole, the dump's page and columns,
// and the layout again after a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "FatImages.h"
#include "ImageTools.h"
#include "SkipOrFail.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/terminal/CTerminalWindowSystem.h"
#include "ui/CFileListDlg.h"
#include "ui/CFindDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace {

// Sets the key and the modifiers and leaves the event's other fields at their defaults.
TerminalEvent Key(int virtualKey, unsigned modifiers = 0)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    return event;
}

// One window system serves all the tests of the process, so a size set by Resize lasts into the
// next test. Run therefore sets its own size before it starts the program.
CTerminalWindowSystem& System()
{
    static CTerminalWindowSystem system(120, 60);
    // The initializer of a function's static runs once, so later calls do not install the system
    // again. It stands after system because it hands that object over.
    static const bool installed = [] {
        AfxInitWindowSystem(system);
        return true;
    }();
    static_cast<void>(installed);
    return system;
}

// Feeds one key and has it handled before returning, so that a caller can check its effect in the
// next statement. A key that opens a modal window returns only when that window has closed.
void Press(int virtualKey, unsigned modifiers = 0)
{
    System().Feed(Key(virtualKey, modifiers));
    System().HandlePending();
}

std::string Utf8(std::u32string_view text)
{
    std::string out;
    for (char32_t ch : text)
        AppendUtf8(out, ch);
    return out;
}

// The text of a window as it shows: the mnemonic's "&" left out.
std::string Shown(HWND window)
{
    CString text;
    CWnd::FromHandle(window)->GetWindowText(text);
    std::u32string shown;
    // The window's text is decoded from its multibyte form and given back as UTF-8, the form Read
    // returns, so the two can be compared directly.
    const std::u32string raw = MultiByteToUtf32(text.View());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Skips the "&" and keeps the character after it: "&Open" reads "Open" and "A&&B" reads
        // "A&B". An "&" at the very end has nothing to mark and stays.
        if (raw[i] == U'&' && i + 1 < raw.size())
            ++i;
        shown.push_back(raw[i]);
    }
    return Utf8(shown);
}

// The cells of a rectangle of the grid, row after row, each row's trailing
// blanks left out.
std::string Read(const CCellGrid& grid, CellRect rect)
{
    std::string text;
    // The loops are clipped to the grid, so a rectangle that sticks out gives the cells that exist
    // and one wholly outside gives an empty string.
    for (int row = std::max(0, rect.top); row < std::min(grid.Rows(), rect.Bottom()); ++row) {
        std::string line;
        for (int column = std::max(0, rect.left); column < std::min(grid.Columns(), rect.Right()); ++column) {
            // A wide character takes two cells, the second holding only a continuation mark.
            // Skipping the mark lets the character appear once, as in the text it is compared
            // with.
            if (grid.At(column, row).ch != kWideContinuation)
                AppendUtf8(line, grid.At(column, row).ch);
        }
        // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // row is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        // Rows are joined without a separator, so a text wrapped inside its control reads as one
        // string. A blank at the break is lost: "AB " over "CD" reads "ABCD".
        text += line;
    }
    return text;
}

// Leaves the grid in a file beside the tests, to look at while working.
void Dump(const std::string& name)
{
    std::ofstream(std::string(MORVANE_ARTIFACT_DIR) + "/terminal-" + name + ".txt") << System().Paint().Text() << "\n";
}

std::string ClassOf(const DialogItemTemplate& item)
{
    return item.windowClass;
}

// A control beside its template item. The item points into the loaded template and is not owned
// here.
struct Placed {
    const DialogItemTemplate* item;
    HWND window;
    CellRect drawn;  // with its focus mark
    // True for a group box, for which only the border counts as drawn.
    bool frame;
};

// The controls of a dialog with the template items they came from.
std::vector<Placed> PlacedControls(HWND dialog, UINT templateId)
{
    // Controls and items are paired by index, which holds only while the dialog creates its
    // controls in template order. When the counts differ, a failure is recorded and an empty list
    // returned, so the callers' loops check nothing further.
    const DialogTemplate* dialogTemplate = MorvaneResources().FindDialog(templateId);
    const std::vector<HWND> controls = System().ControlsOf(dialog);
    std::vector<Placed> placed;
    if (dialogTemplate == nullptr || dialogTemplate->items.size() != controls.size()) {
        ADD_FAILURE() << "the dialog's controls do not follow its template";
        return placed;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogItemTemplate& item = dialogTemplate->items[i];
        CellRect drawn = System().CellsOf(controls[i]);
        // The button's type shares the style word with flags such as WS_TABSTOP, so it is masked
        // out before it is compared.
        const bool frame = ClassOf(item) == kButtonClass && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
        const bool marked = !frame && ClassOf(item) != kStaticClass && ClassOf(item) != kProgressClass;
        if (marked) {
            // The focus mark takes the column left of the control. A control at column 10 and 8
            // wide is counted from column 9 and 9 wide; its right edge stays where it was.
            --drawn.left;
            ++drawn.width;
        }
        placed.push_back({&item, controls[i], drawn, frame});
    }
    return placed;
}

bool Inside(CellRect inner, CellRect rect)
{
    // The first rectangle is the container. The intersection equals rect only when no part of rect
    // lies outside it.
    return Intersect(inner, rect) == rect;
}

// Every control inside the dialog's frame and the screen, none drawn over
// another (a group box draws only its border), and every text that the
// program does not change shown whole.
void ExpectUsableLayout(HWND dialog, UINT templateId, const std::string& name)
{
    const CCellGrid& grid = System().Paint();
    const CellRect frame = System().FrameOf(dialog);
    const CellRect screen{0, 0, grid.Columns(), grid.Rows()};
    EXPECT_TRUE(Inside(screen, frame)) << name << ": the frame leaves the screen";
    // The frame's border takes one cell on each side: a frame of 80 by 24 leaves 78 by 22 for the
    // controls.
    const CellRect client{frame.left + 1, frame.top + 1, frame.width - 2, frame.height - 2};
    const std::vector<Placed> placed = PlacedControls(dialog, templateId);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        const std::string what = name + ": " + std::string(a.item->text) + " (" + std::to_string(a.item->id) + ")";
        EXPECT_TRUE(Inside(client, a.drawn)) << what << " lies outside the client area";
        // Starting after i compares each pair once and never a control with itself.
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& b = placed[j];
            const std::string pair = what + " and " + b.item->text;
            if (a.frame || b.frame) {
                const Placed& box = a.frame ? a : b;
                const Placed& other = a.frame ? b : a;
                // A box of 20 by 5 has room for 18 by 3 inside its border. The other control must
                // lie wholly in that room or wholly outside the box. Of two group boxes the
                // earlier in the template is taken as the outer one.
                const CellRect inner{box.drawn.left + 1, box.drawn.top + 1, box.drawn.width - 2, box.drawn.height - 2};
                const CellRect shared = Intersect(box.drawn, other.drawn);
                EXPECT_TRUE(shared.width == 0 || shared.height == 0 || Inside(inner, other.drawn))
                    << pair << ": one lies on the other's frame";
            } else {
                const CellRect shared = Intersect(a.drawn, b.drawn);
                EXPECT_TRUE(shared.width == 0 || shared.height == 0) << pair << " overlap";
            }
        }
        const std::string cls = ClassOf(*a.item);
        const bool icon = cls == kStaticClass && (a.item->style & SS_TYPEMASK) == SS_ICON;
        // Labels with the id -1 and ordinary buttons keep their template text. Labels with an id
        // of their own, IDC_BPB and the buttons from IDC_FAT1 to IDC_DATA are left out, since the
        // program may write to them. The range goes by number, so a button given an id between
        // those two is left out as well.
        const bool fixedText = (cls == kStaticClass && a.item->id == -1 && !icon) ||
                               (cls == kButtonClass && !a.frame && a.item->id != IDC_BPB &&
                                (a.item->id < IDC_FAT1 || a.item->id > IDC_DATA));
        if (fixedText) {
            const std::string shown = Shown(a.window);
            // The text only has to occur somewhere in the control's cells, so what the control
            // draws round it does not matter.
            EXPECT_NE(Read(grid, System().CellsOf(a.window)).find(shown), std::string::npos)
                << what << " is cut: " << Read(grid, System().CellsOf(a.window));
        }
    }
}

// Tab from the focus round the dialog: every control that takes the focus
// is reached.
void ExpectTabReachesEach(HWND dialog, UINT templateId, const std::string& name)
{
    std::set<HWND> reached;
    const std::vector<Placed> placed = PlacedControls(dialog, templateId);
    // The focus is noted before each Tab, so the control that has it at the start counts too. With
    // n controls there are n + 1 looks, enough for a full round even if all of them are tab stops.
    // The focus is left wherever the last Tab took it.
    for (std::size_t i = 0; i <= placed.size(); ++i) {
        reached.insert(CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetSafeHwnd() : nullptr);
        Press(VK_TAB);
    }
    for (const Placed& control : placed) {
        if ((control.item->style & WS_TABSTOP) != 0) {
            EXPECT_TRUE(reached.contains(control.window)) << name << ": Tab never reaches " << control.item->text;
        }
    }
}

// Gives each test its own card image, attached as drive 0 with fixed media, and Run to start the
// program on it. The image comes from external tools, so SetUp looks for them first.
class TerminalProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fatimages::HaveTools())
            SKIP_OR_FAIL() << "mkfs.fat, sfdisk or mtools missing";
        ASSERT_TRUE(fatimages::MakeCard16(m_dir.File("card16.img"))) << imagetools::LastFailure();
        m_devices.AddImage(0, m_dir.File("card16.img")).mediaType = kMediaFixed;
    }

    // Runs the real program on the terminal back end in a terminal of
    // `columns` by `rows` and hands its main window to `script`.
    static void Run(int columns, int rows, const std::function<void(CKeldraDlg& dialog)>& script)
    {
        CTerminalWindowSystem& system = System();
        system.Resize(columns, rows);
        AfxSetResourceHandle(&MorvaneResources());
        CKeldraApp app;
        bool ran = false;
        // InitInstance does not return until the main window closes, so the script is queued
        // beforehand and runs inside the window's own loop.
        system.Post([&] {
            // Read when the queued function runs, not when it is posted, because InitInstance is
            // what sets the main window.
            auto* dialog = dynamic_cast<CKeldraDlg*>(app.m_pMainWnd);
            if (dialog == nullptr)
                return;
            // Set before the script, so that a script that fails is not reported as a window that
            // never ran.
            ran = true;
            script(*dialog);
            // Closing the main window lets InitInstance return. A failed ASSERT in the script
            // leaves only the script, so this still runs after it. The pointer is looked at again
            // because the script may have closed the window itself.
            if (app.m_pMainWnd != nullptr)
                app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        app.InitInstance();
        EXPECT_TRUE(ran) << "the main window never ran";
    }

    // Declared before m_devices and so destroyed after it: the directory with the image outlives
    // the device layer that uses it.
    imagetools::TempDir m_dir;
    CTestDeviceLayer m_devices;
};

struct ScreenSize {
    int columns;
    int rows;
};

// Also names the parameterized tests, where only letters, digits and underscores are allowed: {80,
// 24} gives "80x24".
std::string SizeName(const ScreenSize& size)
{
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// The last size is the tight one: its 24 rows cannot hold the dump's 32 at once.
constexpr ScreenSize kScreens[] = {{120, 60}, {100, 50}, {80, 24}};

class TerminalScreens : public TerminalProgram, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(TerminalScreens, MainWindowFitsTheScreenWithEveryTextWhole)
{
    const ScreenSize size = GetParam();
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        Press(VK_NEXT);
        Dump("main-" + SizeName(size));
        ExpectUsableLayout(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, "main " + SizeName(size));
        // What the summary set shows too, beside its label.
        const std::string screen = System().Paint().Text();
        // The strings are looked for on the whole screen, so a value that is cut fails even if its
        // control holds it in full. 67,108,864 is 64 MiB, and the media type is the one SetUp gave
        // the drive.
        for (const char* shown : {"67,108,864", "FAT16", "00100000", "FixedMedia"})
            EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
        ExpectTabReachesEach(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, "main " + SizeName(size));
    });
}

TEST_P(TerminalScreens, FindAndFilesWindowsFitCentredOverTheMainWindow)
{
    const ScreenSize size = GetParam();
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        // Taken before another window opens, since both windows are measured against it.
        const CellRect main = System().FrameOf(dialog.GetSafeHwnd());
        const auto expectCentred = [&](HWND window, const std::string& name) {
            const CellRect frame = System().FrameOf(window);
            const CellRect screen{0, 0, size.columns, size.rows};
            // Centred over the owner, unless that would leave the screen.
            const int left = std::clamp(main.left + (main.width - frame.width) / 2, 0, size.columns - frame.width);
            // A window 10 high over a main window at row 2 and 20 high belongs at row 7. One as
            // high as the screen is held at row 0. The upper bound must not be negative for
            // std::clamp, so the window has to fit.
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
        // The line is set by hand, because the small test card never reaches counts this wide.
        const HWND progress = dialog.GetFileListWindow()->GetDlgItem(IDC_FILE_PROGRESS_TEXT)->GetSafeHwnd();
        CWnd::FromHandle(progress)->SetWindowText(ResourceText(longest.c_str()));
        const std::string shown = Read(System().Paint(), System().CellsOf(progress));
        EXPECT_NE(shown.find(longest), std::string::npos) << "files " << SizeName(size) << ": " << shown;
        Press(VK_ESCAPE);
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalScreens, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return SizeName(info.param); });

// The rows of the dump's pane as they show.
std::vector<std::string> PaneRows(CKeldraDlg& dialog)
{
    // Paints first, so the rows show the effect of the key just pressed. The border is left out on
    // all sides: a pane 34 rows high gives 32.
    const CCellGrid& grid = System().Paint();
    const CellRect pane = System().CellsOf(dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd());
    std::vector<std::string> rows;
    for (int row = pane.top + 1; row + 1 < pane.Bottom(); ++row)
        rows.push_back(Read(grid, {pane.left + 1, row, pane.width - 2, 1}));
    return rows;
}

std::string Address(CKeldraDlg& dialog)
{
    return Shown(dialog.GetDlgItem(IDC_ADDRESS)->GetSafeHwnd());
}

constexpr ScreenSize kWholePageScreens[] = {{100, 50}, {120, 60}, {132, 50}};

class TerminalWholePage : public TerminalProgram, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(TerminalWholePage, ShowsAll32RowsAtOnce)
{
    const ScreenSize size = GetParam();
    Run(size.columns, size.rows, [&](CKeldraDlg& dialog) {
        // The first PageDown after the start brings up the first sector, at address 0. The next
        // one goes on to 0x200.
        Press(VK_NEXT);
        const std::vector<std::string> rows = PaneRows(dialog);
        // An ASSERT, because the code below indexes up to rows[31].
        ASSERT_GE(rows.size(), 32u);
        for (int i = 0; i < 32; ++i) {
            char address[16];
            // A row shows 16 bytes, so row 31 begins at 496, written "000001f0 ".
            std::snprintf(address, sizeof address, "%08x ", i * 16);
            const std::string& row = rows[static_cast<std::size_t>(i)];
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the prefix.
            EXPECT_EQ(row.rfind(address, 0), 0u) << "row " << i << ": " << row;
        }
        // Address, four groups and the sixteen characters: nothing cut.
        EXPECT_EQ(rows[31], "000001f0 00000000 00000000 00000000 000055aa ..............U.");
        const CellRect pane = System().CellsOf(dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd());
        // Eight digits and a blank make 9, four groups of eight digits with a blank each make 36,
        // and the characters make 16: 61 columns between the borders.
        EXPECT_GE(pane.width - 2, 61);
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalWholePage, ::testing::ValuesIn(kWholePageScreens),
                         [](const auto& info) { return SizeName(info.param); });

TEST_F(TerminalProgram, ResizeLaysTheWindowsOutAgainAndBack)
{
    Run(120, 60, [&](CKeldraDlg& dialog) {
        Press(VK_NEXT);
        // Going to the small size and back must give the same screen to the character, so nothing
        // lost to rounding or cutting at 80 by 24 may stay behind.
        const std::string before = System().Paint().Text();
        System().Resize(80, 24);
        Dump("resized-80x24");
        ExpectUsableLayout(dialog.GetSafeHwnd(), IDD_KELDRA_DIALOG, "resized to 80x24");
        System().Resize(120, 60);
        EXPECT_EQ(System().Paint().Text(), before);
    });
}

TEST_F(TerminalProgram, SmallScreenDumpScrollsByArrowsWhilePageDownMovesASector)
{
    Run(80, 24, [&](CKeldraDlg& dialog) {
        Press(VK_NEXT);
        const HWND dump = dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd();
        // Tabs until the dump has the focus, 20 times at most, so a dump that cannot be reached
        // fails instead of looping for ever.
        for (int i = 0; i < 20 && (CWnd::GetFocus() == nullptr || CWnd::GetFocus()->GetSafeHwnd() != dump); ++i)
            Press(VK_TAB);
        ASSERT_EQ(CWnd::GetFocus()->GetSafeHwnd(), dump) << "Tab never reaches the dump";
        Press(VK_DOWN);
        Press(VK_DOWN);
        // Two rows down are 2 * 16 = 32 bytes, 0x20.
        EXPECT_EQ(PaneRows(dialog).front().substr(0, 8), "00000020");
        // PageDown keeps its meaning: the next sector, from its first row.
        Press(VK_NEXT);
        // The address box shows hexadecimal without a prefix: 200 is byte 512, the start of the
        // second sector.
        EXPECT_EQ(Address(dialog), "200");
        EXPECT_EQ(PaneRows(dialog).front().substr(0, 8), "00000200");
        // A hit on the last row of the page is brought into view.
        dialog.ShowHit(0x3f4, 4);
        // The page runs from 0x200 to 0x3ff, so the hit at 0x3f4 lies in its last row, 0x3f0. With
        // the page's first row on top that row would be below the pane, so it shows only if the
        // dump scrolled.
        const std::vector<std::string> rows = PaneRows(dialog);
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
            // Queued before the box is opened, because the SendMessage below returns only when the
            // box has closed.
            System().Post([&] {
                CWnd* focus = CWnd::GetFocus();
                // The box is found as the parent of the focused control. Had it not opened, this
                // would give the main window, which the second ASSERT_NE rules out.
                HWND about = focus != nullptr && focus->GetParent() != nullptr ? focus->GetParent()->GetSafeHwnd() : nullptr;
                ASSERT_NE(about, nullptr);
                ASSERT_NE(about, dialog.GetSafeHwnd());
                shown = true;
                const CellRect main = System().FrameOf(dialog.GetSafeHwnd());
                const CellRect frame = System().FrameOf(about);
                // No clamping here: the box is expected to fit round the main window's centre at
                // all three sizes.
                EXPECT_EQ(frame.left, main.left + (main.width - frame.width) / 2) << SizeName(size);
                EXPECT_EQ(frame.top, main.top + (main.height - frame.height) / 2) << SizeName(size);
                ExpectUsableLayout(about, IDD_ABOUTBOX, "about " + SizeName(size));
                // Only fed, not handled here: the box's own loop takes the Esc once this function
                // has returned.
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
            // As with the About box, the checks are queued first and run inside the modal window's
            // loop.
            System().Post([&] {
                CWnd* focus = CWnd::GetFocus();
                HWND partitions = focus != nullptr && focus->GetParent() != nullptr ? focus->GetParent()->GetSafeHwnd() : nullptr;
                ASSERT_NE(partitions, nullptr);
                ASSERT_NE(partitions, dialog.GetSafeHwnd());
                shown = true;
                Dump("partitions-" + SizeName(size));
                ExpectUsableLayout(partitions, IDD_PARTITIONS, "partitions " + SizeName(size));
                const std::string screen = System().Paint().Text();
                EXPECT_NE(screen.find("FAT16"), std::string::npos) << screen;
                ExpectTabReachesEach(partitions, IDD_PARTITIONS, "partitions " + SizeName(size));
                // Wider than its pane, the list scrolls a column at a time
                // with the arrows, as far as its last column and back.
                CWnd::FromHandle(partitions)->GetDlgItem(IDC_PARTITION_LIST)->SetFocus();
                // Ten presses are meant to be more than the columns need, so the list stands at
                // its end: the last column shows and the first heading has left the pane.
                for (int i = 0; i < 10; ++i)
                    Press(VK_RIGHT);
                std::string scrolled = System().Paint().Text();
                EXPECT_NE(scrolled.find("表示中"), std::string::npos) << scrolled;
                EXPECT_EQ(scrolled.find("種類"), std::string::npos) << scrolled;
                for (int i = 0; i < 10; ++i)
                    Press(VK_LEFT);
                scrolled = System().Paint().Text();
                EXPECT_NE(scrolled.find("種類"), std::string::npos) << scrolled;
                System().Feed(Key(VK_ESCAPE));
            });
            // Returns only after the queued function has closed the window with Esc, so shown is
            // settled by the next line.
            Press('P', kModCtrl);
            EXPECT_TRUE(shown) << SizeName(size);
        });
    }
}

}  // namespace

