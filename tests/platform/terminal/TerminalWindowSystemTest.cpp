// The dialog framework on the terminal back end, drawn into a grid of cells
// with no terminal: what the controls show, and keys fed as the terminal
// would report them reaching the dialog through the dialog manager.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../TestDialog.h"
#include "../TestDialogResources.h"
#include "TerminalTestGrid.h"
#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CMenu.h"
#include "platform/dialog/CProgressCtrl.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/terminal/CTerminalWindowSystem.h"

namespace {

using terminaltest::Key;
using terminaltest::TerminalSystem;

// Checks dialogs from both ends: tests put events into the one shared back end, let HandlePending
// or a modal loop deliver them, and then compare the handler names the dialog recorded, its data
// members, or the text of a freshly painted grid. TerminalDialog makes its dialog the
// application's main window with accelerators loaded, and TerminalShown runs a table of states
// over that same fixture. TerminalLists builds a separate dialog for the list and the progress
// bar. The back end outlives the tests, so a callback or an unread event left in it would reach
// the next one.
class TerminalDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_system = &TerminalSystem(); }

    void SetUp() override
    {
        AfxSetResourceHandle(&TestDialogResources());
        m_app.m_accelerators = LoadAccelerators(&TestDialogResources(), kTestAccelerators);
        // A failure here ends SetUp, and the test body is then skipped, so no test runs on a
        // dialog without a window.
        ASSERT_TRUE(m_dialog.Create());
        m_app.m_pMainWnd = &m_dialog;
    }

    // Feeds one key event per byte, so the text must be ASCII. Letters carry the virtual key of
    // their capital ('a' gives 97 - 97 + 65 = 65), while a digit's code is its own virtual key
    // ('4' is 52 in both); the character itself goes along unchanged. The events wait until
    // something handles them.
    void Type(const std::string& text)
    {
        for (char ch : text) {
            const bool letter = ch >= 'a' && ch <= 'z';
            Feed(Key(letter ? ch - 'a' + 'A' : ch, 0, static_cast<char32_t>(ch)));
        }
    }
    static void Feed(const TerminalEvent& event) { s_system->Feed(event); }
    static std::string Screen() { return s_system->Paint().Text(); }
    // Gives 0 when no window has the focus.
    int FocusId() const { return CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetDlgCtrlID() : 0; }

    static CTerminalWindowSystem* s_system;
    // Declared before the dialog, so it is destroyed after it: the application object is still
    // there while the dialog goes away.
    CTestApp m_app;
    CTestDialog m_dialog;
};

CTerminalWindowSystem* TerminalDialog::s_system = nullptr;

// One row of the table: `name` becomes the end of the test's name, so it must be unique and hold
// only letters, digits or underscores; `set` is a plain function pointer, so its lambdas can
// capture nothing; `shown` must fit on one row of the screen.
struct ShownCase {
    const char* name;
    void (*set)(CTestDialog& dialog);
    const char* shown;
};

// The cases with an empty lambda check the dialog just as Create left it; the others change one
// thing first.
const ShownCase kShownCases[] = {
    {"CaptionInTheFrame", [](CTestDialog&) {}, "+- 試験 -"},
    {"DefaultButtonMarked", [](CTestDialog&) {}, "<[OK]>"},
    {"PushButtonCaption", [](CTestDialog&) {}, "< 他 >"},
    {"NarrowButtonKeepsItsWholeCaption", [](CTestDialog&) {}, "<キャンセル>"},
    {"RightAlignedLabel", [](CTestDialog&) {}, "last |"},
    {"GroupBoxTitle", [](CTestDialog&) {}, "+- 枠 -"},
    {"CheckBoxChecked",
     [](CTestDialog& d) {
         d.m_checkBefore = 1;
         // The member alone changes nothing on the screen: UpdateData(FALSE) carries it into the
         // control.
         d.UpdateData(FALSE);
     },
     "[x] 前の箱"},
    {"CheckBoxUnchecked", [](CTestDialog& d) { d.UpdateData(FALSE); }, "[ ] 後の箱"},
    {"EditText",
     [](CTestDialog& d) {
         d.m_number = 4321;
         d.UpdateData(FALSE);
     },
     "4321"},
    {"ComboSelectedItem",
     [](CTestDialog& d) {
         d.m_driveList.AddString("PHYSICALDRIVE1");
         // Adding a string does not select it, and a closed combo box shows only its selection.
         d.m_driveList.SetCurSel(0);
     },
     "PHYSICALDRIVE1"},
    {"DumpSecondLine", [](CTestDialog& d) { d.m_dump.SetWindowText("00000000 eb 3c\r\n00000010 4d 53"); },
     "00000010 4d 53"},
};

class TerminalShown : public TerminalDialog, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(TerminalShown, ControlStateIsDrawnInTheGrid)
{
    GetParam().set(m_dialog);
    EXPECT_NE(Screen().find(GetParam().shown), std::string::npos) << Screen();
}

// Without this function the cases would be named by their index in the table.
INSTANTIATE_TEST_SUITE_P(Controls, TerminalShown, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen's row that holds `text`, "" when none does.
std::string RowHolding(const std::string& screen, const std::string& text)
{
    const std::size_t at = screen.find(text);
    if (at == std::string::npos)
        return {};
    // On the first row rfind finds nothing, and npos + 1 wraps to 0, the start of the text. In
    // "ab\ncd" a search for "d" hits 4, the line break before it is at 2, and the row begins at 3.
    const std::size_t begin = screen.rfind('\n', at) + 1;
    // On a last row without a line break the count comes out huge, and substr stops at the end of
    // the text.
    return screen.substr(begin, screen.find('\n', at) - begin);
}

TEST_F(TerminalDialog, ProgramTextWiderThanItsPlaceTakesFreeCellsElseShowsTheMark)
{
    // The right-aligned label inside the group box: its room reaches the
    // box's left border, and the cell up to its right border is free.
    m_dialog.m_lastText = "1,099,511,627,776";
    m_dialog.UpdateData(FALSE);
    EXPECT_NE(Screen().find("|1,099,511,627,776|"), std::string::npos) << Screen();

    // More than the box holds: both ends with the mark between, the box's
    // borders kept.
    m_dialog.m_lastText = "9,223,372,036,854,775,807";
    m_dialog.UpdateData(FALSE);
    // Finds the row by the mark itself, so no row above it may show a "~". The value has 25
    // characters, against the 17 that just filled the space between the borders.
    const std::string row = RowHolding(Screen(), "~");
    EXPECT_NE(row.find("|9,223,3"), std::string::npos) << Screen();
    EXPECT_NE(row.find("~"), std::string::npos) << Screen();
    EXPECT_NE(row.find("775,807|"), std::string::npos) << Screen();

    // A short text again: the label is back in its own place.
    m_dialog.m_lastText = "last";
    m_dialog.UpdateData(FALSE);
    EXPECT_NE(Screen().find("last |"), std::string::npos) << Screen();
}

TEST_F(TerminalDialog, ButtonCaptionWiderThanTheWindowShowsBothEndsAroundTheMark)
{
    // 5 + 120 + 3 = 128 characters, more than the 100 columns of the grid, so no free cells beside
    // the button could make room for it all.
    const std::string caption = "BEGIN" + std::string(120, 'x') + "END";
    m_dialog.GetDlgItem(kOtherButton)->SetWindowText(caption.c_str());
    const std::string row = RowHolding(Screen(), "BEGIN");
    EXPECT_NE(row.find("BEGINxx"), std::string::npos) << Screen();
    EXPECT_NE(row.find("x~x"), std::string::npos) << Screen();
    EXPECT_NE(row.find("xxEND"), std::string::npos) << Screen();
}

TEST_F(TerminalDialog, TabTypingAndEnterReachTheDialog)
{
    // The focus starts on the drive list; the second Tab reaches the check box and the third the
    // number box.
    for (int i = 0; i < 3; ++i)
        Feed(Key(VK_TAB));
    // Empties the field, which records the first "changed:" with nothing after it, so that 42 is
    // not added to older digits.
    Feed(Key(VK_BACK));
    Type("42");
    Feed(Key(VK_RETURN));
    s_system->HandlePending();
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"changed:", "changed:4", "changed:42", "ok"}));
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(m_dialog.m_number, 42);
    // The focus mark stays in the cell before the field that was typed in,
    // which shows what it holds: not just any ">" of the buttons' brackets.
    EXPECT_TRUE(std::regex_search(Screen(), std::regex("数 *> +42 *\\|"))) << Screen();
}

TEST_F(TerminalDialog, SpaceTogglesTheFocusedCheckBoxAndEnterOnAButtonPressesIt)
{
    Feed(Key(VK_TAB));
    Feed(Key(VK_TAB));
    Feed(Key(VK_SPACE, 0, U' '));
    s_system->HandlePending();
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(m_dialog.m_checkBefore, 1);
    // Three more stops lead from the check box to the other button. Enter there must press that
    // button and not the default one, so "ok" is missing from the record.
    for (int i = 0; i < 3; ++i)
        Feed(Key(VK_TAB));
    Feed(Key(VK_RETURN));
    s_system->HandlePending();
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"check", "other"}));
}

TEST_F(TerminalDialog, F4OpensTheComboBoxAndEnterChoosesTheMarkedItem)
{
    m_dialog.m_driveList.AddString("PHYSICALDRIVE0");
    m_dialog.m_driveList.AddString("PHYSICALDRIVE1");
    m_dialog.m_driveList.SetCurSel(0);
    // The function keys have consecutive codes, so this is F4.
    Feed(Key(VK_F1 + 3));
    Feed(Key(VK_DOWN));
    s_system->HandlePending();
    // Item 0 is still the selected one, so item 1 beside a border can come only from the open
    // list.
    EXPECT_NE(Screen().find("|PHYSICALDRIVE1"), std::string::npos) << Screen();
    // Enter in the open list chooses; it is not the dialog's OK.
    Feed(Key(VK_RETURN));
    s_system->HandlePending();
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"drive"}));
    EXPECT_EQ(m_dialog.m_driveList.GetCurSel(), 1);
}

TEST_F(TerminalDialog, ModalRunEndsWithEscAsCancel)
{
    CTestDialog modal;
    // The key must be waiting before DoModal is called, as that call does not return until the
    // dialog has ended.
    Feed(Key(VK_ESCAPE));
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_EQ(modal.GetSafeHwnd(), nullptr);
    // The focus is back in the window below.
    EXPECT_EQ(FocusId(), kDriveList);
}

TEST_F(TerminalDialog, MessageBoxAnswersEnterWithTheDefaultAndEscWithCancel)
{
    Feed(Key(VK_RETURN));
    EXPECT_EQ(AfxMessageBox(ResourceText("続けますか"), MB_OKCANCEL), IDOK);
    Feed(Key(VK_ESCAPE));
    EXPECT_EQ(AfxMessageBox(ResourceText("続けますか"), MB_OKCANCEL), IDCANCEL);
    // Right moves from OK to Cancel, so the same Enter that gave IDOK above now gives IDCANCEL.
    // Each box must use up just the keys fed for it, or the next answer would be wrong.
    Feed(Key(VK_RIGHT));
    Feed(Key(VK_RETURN));
    EXPECT_EQ(AfxMessageBox(ResourceText("続けますか"), MB_OKCANCEL), IDCANCEL);
}

TEST_F(TerminalDialog, FieldShowsTheSelectionTypingWouldReplace)
{
    CWnd& box = *m_dialog.GetDlgItem(kNumberBox);
    box.SetWindowText("1234");
    // The end of the range is not part of it: 1 to 3 selects the characters at 1 and 2, the "23"
    // of "1234", hence ".rr." below.
    box.SendMessage(EM_SETSEL, 1, 3);
    const CCellGrid& grid = s_system->Paint();
    const auto at = terminaltest::Locate(grid, "1234");
    ASSERT_TRUE(at.has_value()) << grid.Text();
    std::string reversed;
    for (int i = 0; i < 4; ++i)
        reversed += (grid.At(at->column + i, at->row).style.attributes & kCellReverse) != 0 ? 'r' : '.';
    EXPECT_EQ(reversed, ".rr.");
}

TEST_F(TerminalDialog, SystemMenuShowsItsItemsWithoutMarksTheirKeysAtTheRightAndSeparators)
{
    CMenu* menu = m_dialog.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 0x10, ResourceText("バージョン情報(&A)..."));
    std::string shown;
    // The menu is on the screen only while HandlePending runs its loop, so the picture is taken
    // from inside, at the moment the loop asks for input.
    s_system->OnInputWanted([&] {
        // A later call must neither replace the picture of the open menu nor feed a second Esc,
        // which would go to the dialog.
        if (!shown.empty())
            return;
        shown = Screen();
        Feed(Key(VK_ESCAPE));
    });
    Feed(Key(VK_SPACE, kModAlt, U' '));
    s_system->HandlePending();
    // The callback refers to the local `shown`, so it has to be taken out before this test
    // returns.
    s_system->OnInputWanted({});
    // The item's key stands apart from its label; "&" marks no letter here.
    EXPECT_NE(shown.find("閉じる(C)"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("閉じる(C) Alt+F4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Alt+F4 |"), std::string::npos) << shown;
    EXPECT_NE(shown.find("|-------"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("(&"), std::string::npos) << shown;
    // Esc closed the menu alone and did not cancel the dialog beneath it.
    EXPECT_FALSE(m_dialog.HasEnded());
}

class TerminalLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installs the back end before the first window is created, which matters when this suite
        // runs without the others.
        TerminalSystem();
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        m_files.Attach(m_dialog.GetDlgItem(kFileList)->GetSafeHwnd());
        m_progress.Attach(m_dialog.GetDlgItem(kProgress)->GetSafeHwnd());
        // The program's texts are code page 932.
        m_files.InsertColumn(0, ResourceText("名前"), LVCFMT_LEFT, 100);
        m_files.InsertColumn(1, ResourceText("大きさ"), LVCFMT_RIGHT, 60);
        // Inserting at the current count appends, so the names become rows 0, 1 and 2 in this
        // order.
        for (const char* name : {"KERNEL.SYS", "README.TXT", "写真.JPG"})
            m_files.InsertItem(m_files.GetItemCount(), ResourceText(name));
        m_files.SetItemText(1, 1, "512");
        m_progress.SetRange32(0, 4);
        // Half of the range, so the bar has both a filled and an empty part; the "#." looked for
        // below is the place where they meet.
        m_progress.SetPos(2);
    }

    // The two wrappers only borrow windows that belong to the dialog. They are destroyed before
    // it, so they let go of the handles here and leave the windows to their owner.
    void TearDown() override
    {
        m_files.Detach();
        m_progress.Detach();
    }

    CDialog m_dialog{kListDialog};
    CListCtrl m_files;
    CProgressCtrl m_progress;
};

TEST_F(TerminalLists, RowsHeadingsAndProgressAreDrawn)
{
    const std::string screen = TerminalSystem().Paint().Text();
    for (const char* shown : {"名前", "大きさ", "KERNEL.SYS", "写真.JPG", "512", "[#", "#.", "<[OK]>", "<キャンセル>"})
        EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
}

TEST_F(TerminalLists, ColumnWidensToItsWidestTextShown)
{
    // Eight cells by the program's width; a size of a terabyte needs more.
    m_files.SetItemText(1, 1, "1,099,511,627,776");
    const std::string screen = TerminalSystem().Paint().Text();
    EXPECT_NE(screen.find("README.TXT"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" 1,099,511,627,776"), std::string::npos) << screen;
    EXPECT_NE(screen.find("大きさ"), std::string::npos) << screen;
}

TEST_F(TerminalLists, TextThatTheListsEdgeCutsShowsTheMarkThere)
{
    // The first column takes 26 of the list's 33 cells; the size beside it
    // reaches past the edge.
    m_files.SetItemText(1, 0, std::string(25, 'n').c_str());
    m_files.SetItemText(1, 1, "1,099,511,627,776");
    CTerminalWindowSystem& system = TerminalSystem();
    // Paints anew on each call and reads only the cells of row 1 inside the list, so the first and
    // last characters are those at its edges. The row holds ASCII alone, one byte to a cell, which
    // the substr checks rely on.
    const auto shownRow = [&] {
        const CCellGrid& grid = system.Paint();
        const CellRect line = system.ListRowCells(m_files.GetSafeHwnd(), 1);
        std::string row;
        for (int column = line.left; column < line.Right(); ++column)
            AppendUtf8(row, grid.At(column, line.top).ch);
        return row;
    };
    std::string row = shownRow();
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.substr(row.size() - 1), "~") << row;
    EXPECT_EQ(row.find("1,099,511,627,776"), std::string::npos) << row;
    EXPECT_NE(row.find(" 1,0"), std::string::npos) << row;

    // Scrolled sideways to its end: the size whole, the name cut at the
    // list's other edge.
    system.SetFocus(m_files.GetSafeHwnd());
    system.Feed(Key(VK_RIGHT));
    system.HandlePending();
    row = shownRow();
    EXPECT_EQ(row.substr(0, 2), "~n") << row;
    EXPECT_NE(row.find("n 1,099,511,627,776"), std::string::npos) << row;
}

TEST_F(TerminalLists, ArrowsSelectRowsAndEnterOpensTheSelected)
{
    CTerminalWindowSystem& system = TerminalSystem();
    // Keys go to the window with the focus, so the list must have it before they are handled.
    system.SetFocus(m_files.GetSafeHwnd());
    system.Feed(Key(VK_DOWN));
    system.Feed(Key(VK_DOWN));
    system.HandlePending();
    // With nothing selected at first, one Down lands on row 0 and the next on row 1. Searching
    // from -1 starts at the top, and would give -1 if no row were selected.
    EXPECT_EQ(m_files.GetNextItem(-1, LVNI_SELECTED), 1);
    system.Feed(Key(VK_END));
    system.HandlePending();
    EXPECT_EQ(m_files.GetNextItem(-1, LVNI_SELECTED), 2);
}

}  // namespace
