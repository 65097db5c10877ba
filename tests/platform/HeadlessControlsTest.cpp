// The controls' state through the dialog manager over a window system that
// draws nothing: what a back end is told to show, and what the dialog hears
// of the user's input, need no toolkit and no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HeadlessDialogTest.h"
#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CProgressCtrl.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// A dialog that writes down every notification of its controls and answers
// an owner-data list's cells with "row:column".
class CLoggingDialog : public CDialog {
public:
    explicit CLoggingDialog(UINT id) : CDialog(id) {}

    // Entries read "command <id> <code>" for WM_COMMAND. For a list they begin with its id,
    // followed by "+row" or "-row" for the selection, "open row" or "heading column".
    std::vector<std::string> m_heard;

protected:
    // Writes the message down and still passes it to the base, so normal handling goes on. A
    // nonzero lParam marks a WM_COMMAND that comes from a control; menus and accelerators send
    // zero.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam != 0)
            m_heard.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        if (message == WM_NOTIFY)
            Heard(*reinterpret_cast<NMHDR*>(lParam));
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    // The NMHDR is the first member of the larger notification structures, so once the code is
    // known the reference can be cast to the matching type.
    void Heard(NMHDR& header)
    {
        const std::string id = std::to_string(header.idFrom) + " ";
        if (header.code == LVN_GETDISPINFO) {
            LVITEM& item = reinterpret_cast<NMLVDISPINFO&>(header).item;
            const std::string text = std::to_string(item.iItem) + ":" + std::to_string(item.iSubItem);
            // The list supplies the buffer and its size, and snprintf cuts the text to fit. The
            // request is answered but not logged, as it is a question and no user action.
            std::snprintf(item.pszText, static_cast<std::size_t>(item.cchTextMax), "%s", text.c_str());
        } else if (header.code == LVN_ITEMCHANGED) {
            const auto& list = reinterpret_cast<NMLISTVIEW&>(header);
            m_heard.push_back(id + ((list.uNewState & LVIS_SELECTED) != 0 ? "+" : "-") + std::to_string(list.iItem));
        } else if (header.code == LVN_ITEMACTIVATE) {
            m_heard.push_back(id + "open " + std::to_string(reinterpret_cast<NMITEMACTIVATE&>(header).iItem));
        } else if (header.code == LVN_COLUMNCLICK) {
            m_heard.push_back(id + "heading " + std::to_string(reinterpret_cast<NMLISTVIEW&>(header).iSubItem));
        }
    }
};

class HeadlessControls : public HeadlessDialogTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_controls.Create());
        ASSERT_TRUE(m_lists.Create());
        m_files.Attach(Control(m_lists, kFileList));
        m_owner.Attach(Control(m_lists, kOwnerList));
        m_drives.Attach(Control(m_controls, kDriveList));
        for (int i = 0; i < 3; ++i) {
            m_files.InsertColumn(i, "column");
            m_owner.InsertColumn(i, "column");
            m_files.InsertItem(i, "row");
            m_drives.AddString(("PHYSICALDRIVE" + std::to_string(i)).c_str());
        }
        // The owner-data list gets only a row count and no items; its texts are asked of the
        // dialog when needed.
        m_owner.SetItemCountEx(3);
        // Throws away what the set-up itself had shown, so that a test sees only its own changes.
        s_system->TakeShown();
    }

    // The wrappers are declared after the dialogs and so destroyed before them. Detaching first
    // leaves the windows to the dialogs that own them.
    void TearDown() override
    {
        m_files.Detach();
        m_owner.Detach();
        m_drives.Detach();
    }

    CLoggingDialog m_controls{kTestDialog};
    CLoggingDialog m_lists{kListDialog};
    CListCtrl m_files;
    CListCtrl m_owner;
    CComboBox m_drives;
};

// One user input, the notifications the dialog should log for it, and a query with the answer
// expected from the control afterwards.
struct InputCase {
    const char* name;
    bool lists;  // in the window of lists, else in the test dialog
    int id;
    ControlInput input;
    std::vector<std::string> heard;
    UINT query;  // a message whose answer shows the model took the input
    WPARAM queryParam;
    LRESULT answer;
};

// For ListState the first number is the selected row, -1 for none, and the second the focused one:
// {-1, 2} focuses row 2 without a selection, so nothing is told. The owner list has three rows, 0
// to 2, so activating row 3 is ignored.
const InputCase kInputCases[] = {
    {"ComboChosenIsTold", false, kDriveList, {ControlInput::What::ComboChosen, 1}, {"command 301 9"}, CB_GETCURSEL, 0, 1},
    {"ComboMovedByKeysIsNotTold", false, kDriveList, {ControlInput::What::ComboSelection, 2}, {}, CB_GETCURSEL, 0, 2},
    {"CheckBoxClicked", false, kCheckBefore, {ControlInput::What::Clicked, BST_CHECKED}, {"command 306 0"},
     BM_GETCHECK, 0, BST_CHECKED},
    {"EditTypedInto", false, kNumberBox, {ControlInput::What::TextEdited}, {"command 303 768"}, BM_GETCHECK, 0, 0},
    {"RowSelected", true, kFileList, {ControlInput::What::ListState, 1, 1}, {"321 +1"}, LVM_GETNEXTITEM,
     static_cast<WPARAM>(-1), 1},
    {"FocusAloneIsNotTold", true, kFileList, {ControlInput::What::ListState, -1, 2}, {}, LVM_GETITEMSTATE, 2,
     LVIS_FOCUSED},
    {"RowOpened", true, kOwnerList, {ControlInput::What::ListActivated, 2}, {"322 open 2"}, LVM_GETITEMCOUNT, 0, 3},
    {"RowBeyondTheListIsNotOpened", true, kOwnerList, {ControlInput::What::ListActivated, 3}, {}, LVM_GETITEMCOUNT, 0,
     3},
    {"HeadingClicked", true, kOwnerList, {ControlInput::What::ColumnClicked, 1}, {"322 heading 1"}, LVM_GETITEMCOUNT, 0,
     3},
};

class HeadlessInput : public HeadlessControls, public ::testing::WithParamInterface<InputCase> {};

TEST_P(HeadlessInput, ReachesTheModelAndTheDialogsNotification)
{
    const InputCase& c = GetParam();
    CLoggingDialog& dialog = c.lists ? m_lists : m_controls;
    HWND control = Control(dialog, c.id);
    s_system->Input(control, c.input);
    EXPECT_EQ(dialog.m_heard, c.heard);
    const UINT mask = LVIS_FOCUSED | LVIS_SELECTED;
    // The last argument depends on the query: a state mask for LVM_GETITEMSTATE, a search flag for
    // LVM_GETNEXTITEM. The other queries do not use it.
    EXPECT_EQ(AfxSendMessage(control, c.query, c.queryParam, c.query == LVM_GETITEMSTATE ? mask : LVNI_SELECTED),
              c.answer);
    EXPECT_TRUE(s_system->TakeShown().empty()) << "the user's own change is not shown back";
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessInput, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessControls, ProgramChangesAreShownAndSelectionChangesTold)
{
    m_drives.AddString("A");
    m_drives.SetCurSel(0);
    // Three entries were there already, so the new one is inserted at index 3, given as both first
    // and last.
    EXPECT_EQ(s_system->TakeShown(), (std::vector<std::string>{"301 ItemInserted 3 3", "301 Selection"}));

    m_owner.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_owner.SetItemCountEx(5);
    // Going from five rows to one removes rows 1 to 4. Row 2 was selected among them, which is why
    // the dialog hears "-2" without any deselecting call.
    m_owner.SetItemCountEx(1);
    EXPECT_EQ(s_system->TakeShown(),
              (std::vector<std::string>{"322 Selection", "322 RowsInserted 3 4", "322 Cells 0 4", "322 RowsRemoved 1 4",
                                        "322 Cells 0 0"}));
    EXPECT_EQ(m_lists.m_heard, (std::vector<std::string>{"322 +2", "322 -2"}));

    CProgressCtrl bar;
    bar.Attach(Control(m_lists, kProgress));
    bar.SetRange32(0, 10);
    // SetPos returns the previous position, 0, and clamps 20 to the upper end of the range, 10.
    EXPECT_EQ(bar.SetPos(20), 0);
    EXPECT_EQ(bar.GetPos(), 10);
    bar.Detach();
    EXPECT_EQ(s_system->TakeShown(), (std::vector<std::string>{"323 Value", "323 Value"}));
}

TEST_F(HeadlessControls, OwnerDataCellsComeFromTheOwnerThroughTheManager)
{
    EXPECT_EQ(m_owner.GetItemText(2, 1), "2:1");
    // The count is 3, so row 3 is one past the end; had the owner been asked, the text would be
    // "3:0".
    EXPECT_EQ(m_owner.GetItemText(3, 0), "") << "beyond the rows the owner is not asked";
    EXPECT_EQ(m_files.GetItemText(1, 0), "row");
}

}  // namespace
