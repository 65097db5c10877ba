// The keys of a dialog as the dialog manager applies them, over a window
// system that draws nothing: where Tab, Shift+Tab and the arrows move the
// focus, which keys a focused control keeps, and what a mnemonic does. No
// back end takes part, so every back end gets the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCommandDialog.h"
#include "HeadlessDialogTest.h"
#include "platform/dialog/WindowSystem.h"

namespace {

class DialogKeys : public HeadlessDialogTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_test.Create());
        ASSERT_TRUE(m_keys.Create());
        ASSERT_TRUE(m_lists.Create());
    }

    static int FocusId() { return AfxGetDialogManager()->GetDlgCtrlID(s_system->GetFocus()); }
    static void Focus(const CDialog& dialog, int id) { s_system->SetFocus(Control(dialog, id)); }

    CCommandDialog m_test{kTestDialog};
    CCommandDialog m_keys{kKeysDialog};
    CCommandDialog m_lists{kListDialog};
};

// From a control (0: from none) forwards or backwards.
struct StepCase {
    int from;
    bool previous;
    int to;
};

// The test dialog's tab stops: the two combo boxes, the check boxes and the
// number box between them, the other button, OK and Cancel; the labels,
// the dump and the group box take no tab stop.
constexpr StepCase kTabCases[] = {
    {0, false, kDriveList},         {0, true, IDCANCEL},          {kDriveList, false, kAddressBox},
    {kAddressBox, false, kCheckBefore}, {kCheckBefore, false, kNumberBox}, {kCheckAfter, false, kOtherButton},
    {kDump, false, IDOK},           {IDCANCEL, false, kDriveList}, {kDriveList, true, IDCANCEL},
    {kNumberBox, true, kCheckBefore}, {kFirstText, false, kCheckBefore},
};

TEST_F(DialogKeys, NextTabItemIsTheNextOrPreviousTabStopRoundTheDialog)
{
    for (const StepCase& c : kTabCases) {
        const HWND from = c.from != 0 ? Control(m_test, c.from) : nullptr;
        const HWND to = AfxGetDialogManager()->GetNextDlgTabItem(m_test.GetSafeHwnd(), from, c.previous);
        EXPECT_EQ(AfxGetDialogManager()->GetDlgCtrlID(to), c.to) << c.from << (c.previous ? " back" : "");
    }
}

// Groups of the test dialog: its two combo boxes; from the first label the
// check boxes round the number box; from the last label the other button,
// the dump, OK and Cancel.
constexpr StepCase kGroupCases[] = {
    {kDriveList, false, kAddressBox}, {kAddressBox, false, kDriveList}, {kCheckAfter, false, kCheckBefore},
    {kCheckBefore, true, kCheckAfter}, {IDOK, false, IDCANCEL},           {IDCANCEL, false, kOtherButton},
    {kOtherButton, true, IDCANCEL},   {kOtherButton, false, IDOK},
};

TEST_F(DialogKeys, GroupItemStaysInTheGroupOfItsControl)
{
    for (const StepCase& c : kGroupCases) {
        const HWND to = AfxGetDialogManager()->GetNextDlgGroupItem(m_test.GetSafeHwnd(), Control(m_test, c.from),
                                                                    c.previous);
        EXPECT_EQ(AfxGetDialogManager()->GetDlgCtrlID(to), c.to) << c.from << (c.previous ? " back" : "");
    }
}

TEST_F(DialogKeys, TabAndShiftTabMoveTheFocusAsTheKeysDoButNotWithCtrlOrAlt)
{
    Focus(m_test, kNumberBox);
    const int moves = s_system->FocusMoves();
    EXPECT_TRUE(s_system->Key(VK_TAB));
    EXPECT_EQ(FocusId(), kCheckAfter);
    EXPECT_TRUE(s_system->Key(VK_TAB, {VK_SHIFT}));
    EXPECT_TRUE(s_system->Key(VK_TAB, {VK_SHIFT}));
    EXPECT_EQ(FocusId(), kCheckBefore);
    EXPECT_EQ(s_system->FocusMoves(), moves + 3) << "as Tab moves it, a field's text selected";
    EXPECT_FALSE(s_system->Key(VK_TAB, {VK_CONTROL}));
    EXPECT_FALSE(s_system->Key(VK_TAB, {VK_MENU}));
    EXPECT_EQ(FocusId(), kCheckBefore);
}

struct KeptCase {
    const char* name;
    UINT dialog;
    int focus;
    int key;
    bool kept;  // the control keeps it: the manager leaves it alone
};

// Arrows move the focus from a button and stay with a field, a combo box
// or a list; letters are typed into a field or a combo box; Enter opens a
// list's row but is OK in a field.
constexpr KeptCase kKeptCases[] = {
    {"ArrowOnAButton", kTestDialog, kOtherButton, VK_DOWN, false},
    {"ArrowOnACheckBox", kTestDialog, kCheckBefore, VK_RIGHT, false},
    {"ArrowInAField", kTestDialog, kNumberBox, VK_LEFT, true},
    {"ArrowInAComboBox", kTestDialog, kDriveList, VK_DOWN, true},
    {"ArrowInTheDump", kTestDialog, kDump, VK_DOWN, true},
    {"ArrowInAList", kListDialog, kFileList, VK_UP, true},
    {"LetterInAField", kKeysDialog, kNameBox, 'R', true},
    {"LetterInAList", kListDialog, kFileList, 'K', true},
    {"LetterOnAButton", kKeysDialog, IDOK, 'R', false},
    {"EnterInAList", kListDialog, kFileList, VK_RETURN, true},
    {"EnterInAField", kTestDialog, kNumberBox, VK_RETURN, false},
};

class DialogKeysKept : public DialogKeys, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(DialogKeysKept, ByTheControlThatWantsThem)
{
    const KeptCase& c = GetParam();
    const CDialog& dialog = c.dialog == kTestDialog ? m_test : c.dialog == kKeysDialog ? m_keys : m_lists;
    Focus(dialog, c.focus);
    EXPECT_EQ(s_system->Key(c.key), !c.kept);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeysKept, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogKeys, EnterInAFieldIsOkAndOnAPushButtonThatButton)
{
    Focus(m_keys, kNameBox);
    s_system->Key(VK_RETURN);
    Focus(m_keys, kRunButton);
    s_system->Key(VK_RETURN);
    EXPECT_EQ(m_keys.m_commands, (std::vector<int>{IDOK, kRunButton}));
}

TEST_F(DialogKeys, AMnemonicPressesItsButtonOrMovesToTheFieldAfterItsLabel)
{
    // With Alt from anywhere, the letter alone where the focus types none.
    Focus(m_keys, kNameBox);
    EXPECT_TRUE(s_system->Key('R', {VK_MENU}));
    EXPECT_EQ(FocusId(), kRunButton);
    EXPECT_TRUE(s_system->Key('W'));
    EXPECT_EQ(FocusId(), kWrapCheck);
    EXPECT_EQ(m_keys.m_commands, (std::vector<int>{kRunButton, kWrapCheck}));
    EXPECT_EQ(AfxGetDialogManager()->GetControlModel(Control(m_keys, kWrapCheck))->Check(), BST_CHECKED);
    EXPECT_TRUE(s_system->Key('N'));
    EXPECT_EQ(FocusId(), kNameBox);
}

TEST_F(DialogKeys, NoMnemonicInALabelShownAsItStandsNorInTheTextOfAField)
{
    s_system->SetWindowText(Control(m_keys, kNoteBox), CString("&X"));
    Focus(m_keys, kRunButton);
    EXPECT_FALSE(s_system->Key('B'));
    EXPECT_FALSE(s_system->Key('X'));
    EXPECT_FALSE(s_system->Key('R', {VK_CONTROL}));
    EXPECT_EQ(FocusId(), kRunButton);
    EXPECT_TRUE(m_keys.m_commands.empty());
}

}  // namespace
