#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CCommandDialog.h"
#include "TestDialog.h"
#include "TestDialogResources.h"
#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CFont.h"
#include "platform/dialog/CMenu.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/testing/CDrawingRecorder.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/testing/WindowDriver.h"

namespace wd = windowdriver;

namespace {

class DialogFramework : public ::testing::Test {
protected:
    // The resource handle is set before Create, which needs the dialog template from it. A failed
    // ASSERT here makes gtest skip the test body, so the tests can rely on an active dialog.
    void SetUp() override
    {
        AfxSetResourceHandle(&TestDialogResources());
        m_app.m_accelerators = LoadAccelerators(&TestDialogResources(), kTestAccelerators);
        ASSERT_TRUE(m_dialog.Create());
        m_app.m_pMainWnd = &m_dialog;
        ASSERT_TRUE(wd::Activate(m_dialog));
    }

    CWnd& Item(int id) { return *m_dialog.GetDlgItem(id); }

    // Declared before the dialog, so the application object is constructed first and destroyed
    // last.
    CTestApp m_app;
    CTestDialog m_dialog;
};

TEST_F(DialogFramework, FirstPushAttachesControlsAndShowsMembers)
{
    // No test code has called UpdateData yet, so the handle and the texts can only come from the
    // push made while the dialog was being set up.
    EXPECT_NE(m_dialog.m_driveList.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wd::Text(Item(kFirstText)), "first");
    EXPECT_EQ(wd::Text(Item(kNumberBox)), "2");
    EXPECT_EQ(wd::Text(Item(kLastText)), "last");
    // The focus starts on the first control of the tab order.
    EXPECT_TRUE(wd::HasFocus(m_dialog.m_driveList));
}

TEST_F(DialogFramework, PullStopsAtTheIntegerBox)
{
    // With no digit at its start, "x7" cannot be read as a number, which makes the pull fail in
    // the middle of the bindings. The two clicks and the "stale" members mark both sides of that
    // point, so that it shows which members were overwritten.
    wd::TypeText(Item(kNumberBox), "x7");
    wd::Click(Item(kCheckBefore));
    wd::Click(Item(kCheckAfter));
    m_dialog.m_firstText = "stale";
    m_dialog.m_lastText = "stale";
    // Must exist before the pull, or the message box would be missing from its records.
    CMessageBoxRecorder boxes;

    EXPECT_FALSE(m_dialog.UpdateData(TRUE));

    // The bindings before the box were read, the box and those after it not.
    EXPECT_EQ(m_dialog.m_firstText, "first");
    EXPECT_EQ(m_dialog.m_checkBefore, 1);
    // Still the value from the first push: a failed read leaves the member alone.
    EXPECT_EQ(m_dialog.m_number, 2);
    // The box is checked on the screen by the click above, yet the member keeps 0 because the pull
    // never got that far.
    EXPECT_EQ(m_dialog.m_checkAfter, 0);
    EXPECT_EQ(m_dialog.m_lastText, "stale");
    ASSERT_EQ(boxes.GetRecords().size(), 1u);
    const auto& box = boxes.GetRecords()[0];
    EXPECT_EQ(box.text, "Enter an integer.");
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.owner, m_dialog.GetSafeHwnd());
    EXPECT_EQ(box.caption, AfxGetAppName());
    EXPECT_EQ(std::string(AfxGetAppName()), TEST_PROGRAM_NAME);
    // The focus goes to the box with its whole text selected.
    EXPECT_TRUE(wd::HasFocus(Item(kNumberBox)));
    EXPECT_EQ(wd::SelectedText(Item(kNumberBox)), "x7");

    // The push after it writes the members back, the old number included.
    m_dialog.UpdateData(FALSE);
    EXPECT_EQ(wd::Text(Item(kNumberBox)), "2");
    // The push unchecks the box the user had checked, since the member still holds 0.
    EXPECT_FALSE(wd::IsChecked(Item(kCheckAfter)));
    EXPECT_EQ(wd::Text(Item(kLastText)), "stale");
}

// One text typed into the number box and the outcome of pulling it. The value is ignored when read
// is false, as the member then has to keep what it held before.
struct IntegerCase {
    const char* typed;
    bool read;
    int value;
};

class IntegerPull : public DialogFramework, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerPull, ReadsAsScanfDoesAndClampsBeyondTheRange)
{
    const IntegerCase& c = GetParam();
    // No case expects 77, so finding it afterwards proves that the member was not written.
    m_dialog.m_number = 77;
    wd::TypeText(Item(kNumberBox), c.typed);
    CMessageBoxRecorder boxes;
    // UpdateData returns a BOOL, and comparing it with FALSE turns it into a bool that can be
    // matched with c.read.
    EXPECT_EQ(m_dialog.UpdateData(TRUE) != FALSE, c.read);
    EXPECT_EQ(m_dialog.m_number, c.read ? c.value : 77);
    // A number beyond the range counts as read: it is clamped without a message box.
    EXPECT_EQ(boxes.GetRecords().size(), c.read ? 0u : 1u);
}

// Leading blanks are skipped and reading ends at the first character that is no digit, so " 12abc"
// gives 12. 2147483648 is one above INT_MAX and is clamped to it. "- 3" fails because a digit must
// follow the sign directly, and the full-width zero fails because it is not an ASCII digit.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerPull,
                         ::testing::Values(IntegerCase{"12", true, 12}, IntegerCase{" 12abc", true, 12},
                                           IntegerCase{"-3", true, -3}, IntegerCase{"+5", true, 5},
                                           IntegerCase{"2147483647", true, INT_MAX},
                                           IntegerCase{"2147483648", true, INT_MAX},
                                           IntegerCase{"-99999999999999", true, INT_MIN},
                                           IntegerCase{"", false, 0}, IntegerCase{"abc", false, 0},
                                           IntegerCase{"-", false, 0}, IntegerCase{"- 3", false, 0},
                                           IntegerCase{"０", false, 0}));

TEST_F(DialogFramework, MessageMapRoutesToTheMostDerivedHandlerThenTheBase)
{
    wd::Click(Item(kOtherButton));
    wd::Click(Item(IDOK));
    // A high word of 1 with a zero lParam is the form in which an accelerator's command arrives,
    // so this takes the route of the key without pressing it.
    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kPageDownCommand, 1), 0);
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"other", "ok", "pagedown"}));
    // The "ok" above came from the dialog's own handler, which replaces the base's and does not
    // end the dialog.
    EXPECT_FALSE(m_dialog.HasEnded());
    // IDCANCEL has no entry of its own: the dialog's base ends the dialog.
    wd::Click(Item(IDCANCEL));
    int result = 0;
    EXPECT_TRUE(m_dialog.HasEnded(&result));
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogFramework, PageKeysBecomeCommandsOnlyWithoutModifiers)
{
    CString longText;
    // The text has to be longer than the dump's page. Otherwise the first visible line would stay
    // 0 whatever the keys did, and the scroll checks below would prove nothing.
    for (int i = 0; i < 200; ++i)
        longText.AppendFormat("line %d\r\n", i);
    m_dialog.m_dump.SetWindowText(longText);
    wd::Focus(m_dialog.m_dump);

    wd::PressKey(m_dialog, VK_NEXT);
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"pagedown"}));
    EXPECT_EQ(wd::FirstVisibleLine(m_dialog.m_dump), 0) << "the consumed key must not scroll the dump";

    wd::PressKey(m_dialog, VK_NEXT, 0, 2);  // held down: two auto-repeats
    // One command from the first press, then three from the held key: the press itself and its two
    // repeats.
    EXPECT_EQ(m_dialog.m_handled.size(), 4u);

    m_dialog.m_handled.clear();
    wd::PressKey(m_dialog, VK_NEXT, wd::kShift);
    wd::PressKey(m_dialog, VK_PRIOR, wd::kAlt);
    wd::PressKey(m_dialog, VK_PRIOR, wd::kControl);
    EXPECT_TRUE(m_dialog.m_handled.empty());
    // Checked after all three keys, so it also shows that neither PageUp with Alt nor PageUp with
    // Control brought the dump back to its top.
    EXPECT_GT(wd::FirstVisibleLine(m_dialog.m_dump), 0) << "Shift+PageDown reaches the edit";

    wd::PressKey(m_dialog, VK_PRIOR);
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"pageup"}));
}

TEST_F(DialogFramework, EnterIsOkUnlessAnotherPushButtonHasTheFocusEscIsCancel)
{
    // The four rounds put the focus on an edit, the multi-line dump, another push button and a
    // check box. Only the push button takes Enter for itself. The check box comes after it to show
    // that OK is the default again once that button has lost the focus.
    wd::Focus(Item(kNumberBox));
    wd::PressKey(m_dialog, VK_RETURN);
    wd::Focus(m_dialog.m_dump);
    wd::PressKey(m_dialog, VK_RETURN);
    wd::Focus(Item(kOtherButton));
    wd::PressKey(m_dialog, VK_RETURN);
    wd::Focus(Item(kCheckAfter));
    wd::PressKey(m_dialog, VK_RETURN);
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"ok", "ok", "other", "ok"}));
    EXPECT_FALSE(m_dialog.HasEnded());

    wd::PressKey(m_dialog, VK_ESCAPE);
    int result = 0;
    EXPECT_TRUE(m_dialog.HasEnded(&result));
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogFramework, EditTellsOfTextTheUserChangesButNotOfTheProgramsOwn)
{
    m_dialog.GetDlgItem(kNumberBox)->SetWindowText("7");
    // Lets anything still queued arrive first, so that the empty list means no notification was
    // sent and not that one was late.
    wd::ProcessEvents();
    EXPECT_TRUE(m_dialog.m_handled.empty());
    wd::TypeText(Item(kNumberBox), "42");
    // Clearing the old text is a change too; each key is one.
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"changed:", "changed:4", "changed:42"}));
}

TEST_F(DialogFramework, TabFollowsTheTemplateOrderOverTabStops)
{
    // The editable combo box's field counts as the box itself.
    const auto focusId = [] {
        // GetFocus gives null while the keyboard is in that inner field, hence the fallback to
        // kAddressBox.
        const CWnd* focus = CWnd::GetFocus();
        return focus == nullptr ? kAddressBox : focus->GetDlgCtrlID();
    };
    std::vector<int> order;
    // There are eight tab stops, and the id is noted before Tab is pressed, so the ninth entry
    // shows the wrap back to kDriveList. The dump is absent from the expected order because it is
    // no tab stop.
    for (int i = 0; i < 9; ++i) {
        order.push_back(focusId());
        wd::PressKey(m_dialog, VK_TAB);
    }
    EXPECT_EQ(order, (std::vector<int>{kDriveList, kAddressBox, kCheckBefore, kNumberBox, kCheckAfter, kOtherButton,
                                       IDOK, IDCANCEL, kDriveList}));
    // Shift+Tab goes back, round the start to the end.
    wd::PressKey(m_dialog, VK_TAB, wd::kShift);
    wd::PressKey(m_dialog, VK_TAB, wd::kShift);
    // The ninth Tab had moved on to the address box, so the first Shift+Tab returns to the drive
    // list and the second wraps to the last stop.
    EXPECT_EQ(focusId(), IDCANCEL);
}

TEST_F(DialogFramework, TypingReplacesTheTextTheProgramSelected)
{
    CWnd& box = Item(kNumberBox);
    box.SetWindowText("1234");
    wd::Focus(box);
    // The end position is exclusive: 1 to 3 covers the characters at 1 and 2, the "23" of "1234".
    box.SendMessage(EM_SETSEL, 1, 3);
    EXPECT_EQ(wd::SelectedText(box), "23");
    wd::PressKey(m_dialog, '9');
    EXPECT_EQ(wd::Text(box), "194");
    // The caret now stands behind the 9 with nothing selected, which is why Backspace below
    // removes just that character and leaves "14".
    EXPECT_EQ(wd::SelectedText(box), "");
    // With nothing selected, Backspace takes the character before the caret.
    wd::PressKey(m_dialog, VK_BACK);
    EXPECT_EQ(wd::Text(box), "14");
}

TEST_F(DialogFramework, CloseBoxIsCancelAndModalRunReturnsIt)
{
    // The close box arrives as the system command SC_CLOSE, which the dialog logs before it turns
    // into a cancel.
    wd::CloseWindow(m_dialog);
    EXPECT_EQ(m_dialog.m_sysCommands, (std::vector<WPARAM>{SC_CLOSE}));
    int result = 0;
    EXPECT_TRUE(m_dialog.HasEnded(&result));
    EXPECT_EQ(result, IDCANCEL);

    CTestDialog modal;
    // Posted before DoModal, which does not return until the dialog has ended. The callback
    // therefore runs inside the modal loop, when the window it activates already exists.
    wd::PostToLoop([&] {
        wd::Activate(modal);
        wd::PressKey(modal, VK_ESCAPE);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_EQ(modal.GetSafeHwnd(), nullptr);
    EXPECT_EQ(modal.m_driveList.GetSafeHwnd(), nullptr) << "controls are detached with the window";
}

// startAfter is the index after which the search begins, with -1 for the top of the list. expected
// is the index found, or CB_ERR.
struct SelectCase {
    int startAfter;
    const char* text;
    int expected;
};

class ComboPrefix : public DialogFramework, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(ComboPrefix, SelectsTheFirstEntryThatBeginsWithTheText)
{
    for (const char* name : {"PHYSICALDRIVE0", "PHYSICALDRIVE1", "PHYSICALDRIVE10", "OTHER"})
        m_dialog.m_driveList.AddString(name);
    // Entry 3 is no case's expected result, so a failed search can be seen to leave the selection
    // where it was.
    m_dialog.m_driveList.SetCurSel(3);
    const SelectCase& c = GetParam();
    EXPECT_EQ(m_dialog.m_driveList.SelectString(c.startAfter, c.text), c.expected);
    EXPECT_EQ(m_dialog.m_driveList.GetCurSel(), c.expected == CB_ERR ? 3 : c.expected);
}

// Matching ignores case and accepts longer entries: searching after index 1, "PHYSICALDRIVE1"
// finds PHYSICALDRIVE10 at 2. Searching after index 2 passes OTHER, wraps to the top and finds
// index 1.
INSTANTIATE_TEST_SUITE_P(Cases, ComboPrefix,
                         ::testing::Values(SelectCase{-1, "PHYSICALDRIVE1", 1}, SelectCase{-1, "physicaldrive10", 2},
                                           SelectCase{1, "PHYSICALDRIVE1", 2}, SelectCase{2, "PHYSICALDRIVE1", 1},
                                           SelectCase{-1, "", 0}, SelectCase{-1, "PHYSICALDRIVE2", CB_ERR}));

TEST_F(DialogFramework, ListStartsWithoutSelectionAndReportsTheChosenEntry)
{
    m_dialog.m_driveList.AddString("PHYSICALDRIVE0");
    m_dialog.m_driveList.AddString("PHYSICALDRIVE3");
    EXPECT_EQ(m_dialog.m_driveList.GetCurSel(), CB_ERR);
    // Chosen as the user would, so the dialog is notified and logs "drive".
    wd::ChooseListEntry(m_dialog.m_driveList, 1);
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"drive"}));
    CString text;
    m_dialog.m_driveList.GetLBText(m_dialog.m_driveList.GetCurSel(), text);
    EXPECT_EQ(text, "PHYSICALDRIVE3");
}

TEST_F(DialogFramework, EditableComboNeverAddsToItsList)
{
    wd::TypeText(m_dialog.m_addressBox, "1234");
    // Enter in the field goes to the default button and does not store the typed text as a list
    // entry.
    wd::PressKey(m_dialog, VK_RETURN);
    EXPECT_TRUE(wd::ListEntries(m_dialog.m_addressBox).empty());
    CString text;
    m_dialog.m_addressBox.GetWindowText(text);
    EXPECT_EQ(text, "1234");
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"ok"}));
}

TEST_F(DialogFramework, SystemMenuShowsPlatformItemsThenAppendedOnes)
{
    // FALSE asks for the window's own copy of the menu, which may be changed; TRUE would reset it
    // to the standard one.
    CMenu* menu = m_dialog.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 0x10, wd::FromUtf8("バージョン情報(&A)..."));

    std::vector<std::string> texts;
    // Fills texts with the entries as the menu shows them, a separator as "-", and then chooses
    // the item with this id.
    EXPECT_TRUE(wd::ChooseSystemMenuItem(m_dialog, 0x10, &texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"移動(&M)", "最小化(&N)", "閉じる(&C)", "-", "バージョン情報(&A)..."}));
    EXPECT_EQ(m_dialog.m_sysCommands, (std::vector<WPARAM>{0x10}));
    EXPECT_FALSE(m_dialog.HasEnded()) << "an item nobody handles does nothing";
}

#if MORVANE_DESKTOP_BACK_END
// A terminal has no window manager to minimise a window.
TEST_F(DialogFramework, SystemMenuMinimisesTheWindow)
{
    EXPECT_TRUE(wd::ChooseSystemMenuItem(m_dialog, SC_MINIMIZE));
    EXPECT_TRUE(wd::IsMinimized(m_dialog));
    EXPECT_TRUE(m_dialog.IsIconic());
}
#endif

#if MORVANE_DESKTOP_BACK_END
// Only a desktop hands the keyboard to a window some time after opening it.
TEST_F(DialogFramework, KeysTypedBeforeANewWindowHasTheKeyboardReachIt)
{
    wd::Focus(Item(kNumberBox));
    CTestDialog opened;
    ASSERT_TRUE(opened.Create(&m_dialog));
    // Typed at once, while the first window still has the keyboard: the Esc
    // is for the window just opened, not for the one that would end.
    wd::PressKey(m_dialog, VK_ESCAPE);
    EXPECT_TRUE(opened.HasEnded());
    EXPECT_FALSE(m_dialog.HasEnded());

    // Back in the first window, its keys are its own again.
    CTestDialog second;
    ASSERT_TRUE(second.Create(&m_dialog));
    ASSERT_TRUE(wd::Activate(second));
    // Activating the first window again takes the keyboard away from the second, so the Esc below
    // must end the first one only.
    ASSERT_TRUE(wd::Activate(m_dialog));
    wd::PressKey(m_dialog, VK_ESCAPE);
    EXPECT_FALSE(second.HasEnded());
    EXPECT_TRUE(m_dialog.HasEnded());
}
#endif

TEST_F(DialogFramework, RightClickOnTheBackgroundOpensTheSystemMenu)
{
    // Leads to the same menu and the same cancel as the close box; only the way of opening it
    // differs.
    EXPECT_TRUE(wd::ChooseSystemMenuItem(m_dialog, SC_CLOSE, nullptr, wd::MenuOpener::RightClick));
    int result = 0;
    EXPECT_TRUE(m_dialog.HasEnded(&result));
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogFramework, F1SendsHelpToTheDialog)
{
    wd::Focus(Item(kNumberBox));
    wd::PressKey(m_dialog, VK_F1);
    // The key is pressed in a child control, yet the dialog must get the message, and exactly
    // once.
    EXPECT_EQ(std::count(m_dialog.m_messages.begin(), m_dialog.m_messages.end(), WM_HELP), 1);
}

TEST_F(DialogFramework, ReadOnlyDumpSelectsAndCopies)
{
    m_dialog.m_dump.SetWindowText(wd::FromUtf8("00000000 41 漢字\r\n00000010 42"));
    CString back;
    m_dialog.m_dump.GetWindowText(back);
    EXPECT_EQ(wd::Utf8(back), "00000000 41 漢字\r\n00000010 42");
#if MORVANE_DESKTOP_BACK_END
    // A terminal's copy is its own selection, outside the program.
    wd::Focus(m_dialog.m_dump);
    wd::PressKey(m_dialog, 'A', wd::kControl);
    wd::PressKey(m_dialog, 'C', wd::kControl);
    EXPECT_EQ(wd::ClipboardText(), "00000000 41 漢字\n00000010 42");
#endif
    m_dialog.m_dump.SetSel(0, 8);
    EXPECT_EQ(wd::SelectedText(m_dialog.m_dump), "00000000");
}

// Two rows of a dump: 11 positions and a break, then 11 more.
constexpr const char* kTwoRows = "00000000 41\r\n00000010 42";

TEST_F(DialogFramework, DumpTellsTheDialogWhereTheUserMovesItsCaret)
{
    m_dialog.m_dump.SetWindowText(kTwoRows);
    wd::ClickEditPosition(m_dialog.m_dump, 9);
    wd::PressKey(m_dialog, VK_RIGHT);
    // Down keeps the column: from 0x41's second digit to 0x42's.
    wd::PressKey(m_dialog, VK_DOWN);
    wd::PressKey(m_dialog, VK_RIGHT, wd::kShift);
    EXPECT_EQ(m_dialog.m_selectionsMoved, (std::vector<std::string>{"9-9", "10-10", "22-22", "22-23"}));
    EXPECT_EQ(wd::SelectedText(m_dialog.m_dump), "2");
}

TEST_F(DialogFramework, DumpSaysNothingOfTheProgramsOwnSelectionOrText)
{
    m_dialog.m_dump.SetWindowText(kTwoRows);
    wd::ClickEditPosition(m_dialog.m_dump, 3);
    m_dialog.m_selectionsMoved.clear();
    m_dialog.m_dump.SetSel(12, 20);
    m_dialog.m_dump.SetWindowText("00000020 43");
    wd::ProcessEvents();
    EXPECT_TRUE(m_dialog.m_selectionsMoved.empty());
    // The new text puts the caret at its start: Right goes on from there.
    wd::Focus(m_dialog.m_dump);
    wd::PressKey(m_dialog, VK_RIGHT);
    EXPECT_EQ(m_dialog.m_selectionsMoved, std::vector<std::string>{"1-1"});
}

TEST_F(DialogFramework, DumpMarksRangesApartFromItsSelection)
{
    m_dialog.m_dump.SetWindowText(wd::FromUtf8("00000000 41 漢字\r\n00000010 42"));
    // Byte 0x41 and its character on the first row, 0x42 on the second.
    const EditMark marks[] = {{9, 11}, {12, 14}, {24, 26}};
    m_dialog.m_dump.SetMarks(marks);
    m_dialog.m_dump.SetSel(0, 8);
    EXPECT_EQ(wd::MarkedTexts(m_dialog.m_dump), (std::vector<std::string>{"41", "漢字", "42"}));
    EXPECT_EQ(wd::SelectedText(m_dialog.m_dump), "00000000");
    // Another text takes the marks with the old one.
    m_dialog.m_dump.SetWindowText("00000020 43");
    EXPECT_TRUE(wd::MarkedTexts(m_dialog.m_dump).empty());
    // Marks past the text's end are cut to it; none clears them.
    const EditMark past[] = {{9, 99}};
    m_dialog.m_dump.SetMarks(past);
    EXPECT_EQ(wd::MarkedTexts(m_dialog.m_dump), std::vector<std::string>{"43"});
    m_dialog.m_dump.SetMarks({});
    EXPECT_TRUE(wd::MarkedTexts(m_dialog.m_dump).empty());
}

#if MORVANE_DESKTOP_BACK_END
// Fonts, pixels and the accessibility layer are the desktop's alone.
TEST_F(DialogFramework, DialogUnitsScaleByTheFontsBaseUnits)
{
    // IPAPGothic at 11 pixels: letters average 7 pixels, the height is 12.
    EXPECT_EQ(wd::FontFamily(m_dialog), "IPAPGothic");
    const RECT dump = wd::ClientRect(m_dialog.m_dump);
    EXPECT_EQ(dump.left, (15 * 7 + 2) / 4);
    EXPECT_EQ(dump.top, (105 * 12 + 4) / 8);
    EXPECT_EQ(dump.right - dump.left, (285 * 7 + 2) / 4);
    EXPECT_EQ(dump.bottom - dump.top, (80 * 12 + 4) / 8);
}

TEST_F(DialogFramework, FixedPitchFaceGivesADoubleByteCharacterTwoColumns)
{
    // Starts from the dump's current font so that only the face name changes and the size stays
    // the same.
    LOGFONT description{};
    m_dialog.m_dump.GetFont()->GetLogFont(&description);
    const CString face = wd::FromUtf8("ＭＳ ゴシック");
    std::snprintf(description.lfFaceName, LF_FACESIZE, "%s", face.GetString());
    CFont font;
    font.CreateFontIndirect(&description);
    m_dialog.m_dump.SetFont(&font);
    EXPECT_EQ(wd::FontFamily(m_dialog.m_dump), "IPAGothic");
    EXPECT_DOUBLE_EQ(wd::TextWidth(m_dialog.m_dump, "漢"), 2 * wd::TextWidth(m_dialog.m_dump, "A"));
    // A half-width katakana takes a single column like a Latin letter, although it is not ASCII.
    EXPECT_DOUBLE_EQ(wd::TextWidth(m_dialog.m_dump, "ｱ"), wd::TextWidth(m_dialog.m_dump, "A"));
    EXPECT_EQ(m_dialog.m_dump.GetFont(), &font);
}

TEST_F(DialogFramework, ControlsAreReadableThroughAccessibility)
{
    m_dialog.m_dump.SetWindowText("00000000 00");
    wd::Click(Item(kCheckBefore));
    // Contents and check state are exposed as the value, captions and labels as the name.
    EXPECT_EQ(wd::AccessibleValue(m_dialog.m_dump), "00000000 00");
    EXPECT_EQ(wd::AccessibleName(Item(kFirstText)), "first");
    EXPECT_EQ(wd::AccessibleName(Item(IDCANCEL)), "キャンセル");
    EXPECT_EQ(wd::AccessibleValue(Item(kCheckBefore)), "checked");
    EXPECT_EQ(wd::AccessibleName(m_dialog.m_driveList), "ドライブ");
    EXPECT_EQ(wd::AccessibleName(Item(kNumberBox)), "数");
}
#endif

// A byte of the dump that is a control character: the edit breaks lines only
// at CR LF, so the page keeps one screen line per row, and the character
// comes back unchanged when read or copied.
struct ControlCase {
    // Becomes the last part of the gtest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* row;  // the first of two rows
};

// The test appends CR LF to each row. "CarriageReturnBeforeTheBreak" thus yields three CRs and one
// LF, of which only the last CR belongs to the line break.
constexpr ControlCase kControlCases[] = {
    {"LoneLineFeed", "00000000 0a \n"},
    {"LoneCarriageReturn", "00000000 0d \r"},
    {"CarriageReturnBeforeTheBreak", "00000000 0d \r\r"},
    {"Tab", "00000000 09 \t|"},
    {"FormFeedAndEscape", "00000000 0c 1b \f\x1b"},
    {"Delete", "00000000 7f \x7f"},
};

class DumpControlBytes : public DialogFramework, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(DumpControlBytes, StayWithinTheirRow)
{
    const std::string text = std::string(GetParam().row) + "\r\n00000010 41 A";
    m_dialog.m_dump.SetWindowText(text.c_str());
    EXPECT_EQ(wd::ScreenLines(m_dialog.m_dump), 2);
    CString back;
    m_dialog.m_dump.GetWindowText(back);
    EXPECT_EQ(std::string(back.View()), text);

#if MORVANE_DESKTOP_BACK_END
    wd::Focus(m_dialog.m_dump);
    wd::PressKey(m_dialog, 'A', wd::kControl);
    wd::PressKey(m_dialog, 'C', wd::kControl);
    // Only the real row break is turned into LF; the control character inside the row is copied as
    // it is.
    EXPECT_EQ(wd::ClipboardText(), std::string(GetParam().row) + "\n00000010 41 A");
#endif
}

INSTANTIATE_TEST_SUITE_P(Bytes, DumpControlBytes, ::testing::ValuesIn(kControlCases),
                         [](const auto& info) { return std::string(info.param.name); });

#if MORVANE_DESKTOP_BACK_END
// The accessibility layer is the desktop's alone.
TEST_F(DialogFramework, DialogsAndMessageBoxesReportTheDialogRoleWithTheirTitle)
{
    EXPECT_EQ(wd::AccessibleWindowOf(m_dialog), (wd::AccessibleWindow{"dialog", wd::Text(m_dialog)}));
    // AfxMessageBox returns only once the box is gone, so the reader has to be in place beforehand
    // to see it open.
    wd::MessageBoxReader reader;
    AfxMessageBox("Enter an integer.");
    EXPECT_EQ(reader.Seen(), (std::vector<wd::AccessibleWindow>{{"dialog", AfxGetAppName()}}));
}
#endif

// The keys dialog on the back end: the focus that the dialog manager moves
// is the one the window system shows, a mnemonic's click reaches the
// control and the dialog, and a letter in a field is typed there.
class DialogKeysShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        ASSERT_TRUE(wd::Activate(m_dialog));
    }

    CWnd& Item(int id) { return *m_dialog.GetDlgItem(id); }

    CCommandDialog m_dialog{kKeysDialog};
};

TEST_F(DialogKeysShown, ArrowsMoveAmongTheButtonsOfTheirGroupOnly)
{
    wd::Focus(Item(kRunButton));
    std::vector<int> order;
    for (int key : {VK_RIGHT, VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP}) {
        wd::PressKey(m_dialog, key);
        order.push_back(CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
    }
    // Round the group's end to its start, never into the fields above.
    EXPECT_EQ(order, (std::vector<int>{IDOK, IDCANCEL, kRunButton, IDCANCEL, IDOK}));
    // A check box alone in its group keeps the focus.
    wd::Focus(Item(kWrapCheck));
    wd::PressKey(m_dialog, VK_DOWN);
    EXPECT_TRUE(wd::HasFocus(Item(kWrapCheck)));
    EXPECT_TRUE(m_dialog.m_commands.empty());
}

TEST_F(DialogKeysShown, ALetterPressesTheButtonItMarksOrIsTypedInAField)
{
    wd::Focus(Item(kRunButton));
    wd::PressKey(m_dialog, 'W');
    EXPECT_TRUE(wd::HasFocus(Item(kWrapCheck)));
    EXPECT_TRUE(wd::IsChecked(Item(kWrapCheck)));
    // A label's letter moves to the field after it, where letters are typed.
    wd::PressKey(m_dialog, 'N');
    EXPECT_TRUE(wd::HasFocus(Item(kNameBox)));
    wd::PressKey(m_dialog, 'R');
    EXPECT_EQ(wd::Text(Item(kNameBox)), "r");
    EXPECT_EQ(m_dialog.m_commands, (std::vector<int>{kWrapCheck}));
}

TEST_F(DialogFramework, SystemMenuMoveStartsAMoveByTheWindowManager)
{
    CDrawingRecorder recorder;
    EXPECT_TRUE(wd::ChooseSystemMenuItem(m_dialog, SC_MOVE));
    EXPECT_EQ(m_dialog.m_sysCommands, (std::vector<WPARAM>{SC_MOVE}));
    // Exactly one request is recorded, and it names this dialog's window: the move itself is left
    // to the window manager.
    ASSERT_EQ(recorder.GetRecords().size(), 1u);
    EXPECT_EQ(recorder.GetRecords()[0].kind, CDrawingRecorder::Kind::SystemMove);
    EXPECT_EQ(recorder.GetRecords()[0].window, m_dialog.GetSafeHwnd());
    EXPECT_FALSE(m_dialog.HasEnded());
#if MORVANE_DESKTOP_BACK_END
    EXPECT_FALSE(wd::IsMinimized(m_dialog));
#endif
}

}  // namespace
