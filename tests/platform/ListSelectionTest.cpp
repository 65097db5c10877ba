/*
 * Puts the same user gestures to a multi-selection list and a single-selection list, and checks
 * that the control's own answers, the rows drawn and the notifications sent all describe one
 * selection. The fixture creates and activates the dialog. Each table case is then played through
 * Do, by mouse or by keys as the back end allows. Keys are sent to the dialog rather than to a
 * list, so a test has to focus its list before the first gesture. A last group changes the
 * selection by program and then carries on with the keyboard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "TestDialogResources.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/testing/WindowDriver.h"

namespace wd = windowdriver;

namespace {

// Two stored lists of eight rows, one that takes several rows and one
// that keeps one; each keeps the selection it heard of through
// LVN_ITEMCHANGED, so that a change the list made and did not tell (or
// told twice) shows.
class CSeveralDialog : public CDialog {
public:
    CSeveralDialog() : CDialog(kSeveralDialog) {}

    CListCtrl m_several;
    CListCtrl m_single;
    std::vector<int> m_heardSeveral;
    std::vector<int> m_heardSingle;
    // Shared by both lists and not reset once set, so a single mismatched notification is still
    // visible when the test ends.
    bool m_heardTwice = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kSeveralList, m_several);
        DDX_Control(pDX, kSingleList, m_single);
    }

    BOOL OnInitDialog() override
    {
        // The base call goes first because the loop below needs both list members already bound to
        // their controls, which DoDataExchange does.
        CDialog::OnInitDialog();
        for (CListCtrl* list : {&m_several, &m_single}) {
            list->InsertColumn(0, wd::FromUtf8("名前"), LVCFMT_LEFT, 120);
            for (int i = 0; i < 8; ++i)
                list->InsertItem(i, ("row " + std::to_string(i)).c_str());
        }
        return TRUE;
    }

    const CMessageMap* GetMessageMap() const override
    {
        using Map = CMessageMapOf<CSeveralDialog>;
        static const Map::Entry entries[] = {
            Map::OnNotifyMessage(LVN_ITEMCHANGED, kSeveralList, &CSeveralDialog::OnItemChanged),
            Map::OnNotifyMessage(LVN_ITEMCHANGED, kSingleList, &CSeveralDialog::OnItemChanged),
        };
        // The entries and the map are static because the caller receives a pointer that must
        // outlive this call. Messages without an entry here fall to the base map.
        static const Map map(CDialog::GetMessageMap(), entries);
        return &map;
    }

private:
    void OnItemChanged(NMHDR* header, LRESULT* /*result*/)
    {
        const auto* info = reinterpret_cast<NMLISTVIEW*>(header);
        const bool now = (info->uNewState & LVIS_SELECTED) != 0;
        // Notifications that leave the selected bit as it was, such as a move of the focus alone,
        // say nothing about the selection and are skipped.
        if (now == ((info->uOldState & LVIS_SELECTED) != 0))
            return;
        std::vector<int>& heard = header->idFrom == static_cast<UINT_PTR>(kSeveralList) ? m_heardSeveral : m_heardSingle;
        const auto at = std::find(heard.begin(), heard.end(), info->iItem);
        // A row told as selected must not be in the list yet, and a row told as deselected must be
        // there; otherwise the flag is set. With {1, 3} held, hearing "3 selected" gives true !=
        // false and sets it, while "3 deselected" gives false != false and leaves it. A
        // deselection told for row -1 would also set it, so changes must be told row by row.
        m_heardTwice = m_heardTwice || now != (at == heard.end());
        if (now && at == heard.end())
            heard.push_back(info->iItem);
        else if (!now && at != heard.end())
            heard.erase(at);
    }
};

std::vector<int> SelectedThroughTheApi(const CListCtrl& list)
{
    std::vector<int> rows;
    // The search starts after the given row, so -1 begins at row 0 and a negative result ends the
    // loop. The rows therefore come out in ascending order, as the expected lists are written.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

// What a user does to a list. "Toggle" takes a row into the selection or
// out of it: Ctrl+click on the desktop; in a terminal, Ctrl+arrows to the
// row and Space.
struct Gesture {
    enum Kind { kNone, kClick, kToggle, kShiftDown, kShiftUp, kDown, kShiftClick } kind = kNone;
    int row = -1;
};

struct SelectionCase {
    const char* name;
    // Cases with fewer than five gestures leave the rest as kNone, which Do passes over. A longer
    // case needs a larger array.
    Gesture gestures[5];
    std::vector<int> expected;  // in the list of several
};

// Each case starts with a click, which fixes both the cursor and the row that Shift extends from.
// In ShiftUpGivesBackTheRowLeft the click on 2 and two Shift+Down reach 2 to 4, and Shift+Up draws
// the end back to 3, leaving {2, 3}.
const SelectionCase kSelectionCases[] = {
    {"ToggleAddsRowsApart", {{Gesture::kClick, 1}, {Gesture::kToggle, 3}, {Gesture::kToggle, 5}}, {1, 3, 5}},
    {"ToggleTakesASelectedRowOut", {{Gesture::kClick, 1}, {Gesture::kToggle, 3}, {Gesture::kToggle, 1}}, {3}},
    {"ShiftDownDrawsTheSelectionOut", {{Gesture::kClick, 2}, {Gesture::kShiftDown}, {Gesture::kShiftDown}}, {2, 3, 4}},
    {"ShiftUpGivesBackTheRowLeft",
     {{Gesture::kClick, 2}, {Gesture::kShiftDown}, {Gesture::kShiftDown}, {Gesture::kShiftUp}},
     {2, 3}},
    {"APlainClickLeavesOnlyItsRow", {{Gesture::kClick, 1}, {Gesture::kToggle, 3}, {Gesture::kClick, 6}}, {6}},
    {"APlainArrowLeavesOnlyTheRowReached", {{Gesture::kClick, 2}, {Gesture::kShiftDown}, {Gesture::kDown}}, {4}},
#if MORVANE_DESKTOP_BACK_END
    {"ShiftClickTakesTheRange", {{Gesture::kClick, 1}, {Gesture::kShiftClick, 4}}, {1, 2, 3, 4}},
#endif
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class SeveralWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource module has to be set before Create, which finds the dialog's template by
        // its id.
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        ASSERT_TRUE(wd::Activate(m_dialog));
    }

    void Do(CListCtrl& list, const Gesture& gesture)
    {
        switch (gesture.kind) {
        case Gesture::kClick: wd::ClickListRow(list, gesture.row); break;
        case Gesture::kToggle: Toggle(list, gesture.row); break;
        case Gesture::kShiftDown: wd::PressKey(m_dialog, VK_DOWN, wd::kShift); break;
        case Gesture::kShiftUp: wd::PressKey(m_dialog, VK_UP, wd::kShift); break;
        case Gesture::kDown: wd::PressKey(m_dialog, VK_DOWN); break;
        case Gesture::kShiftClick:
#if MORVANE_DESKTOP_BACK_END
            wd::ClickListRowHolding(list, gesture.row, wd::kShift);
#endif
            break;
        case Gesture::kNone: break;
        }
    }

    void Toggle(CListCtrl& list, int row)
    {
#if MORVANE_DESKTOP_BACK_END
        wd::ClickListRowHolding(list, row, wd::kControl);
#else
        // Ctrl+arrow moves the cursor without touching the selection, so the walk starts at the
        // focused row and Space toggles only the target. From row 1 to row 3 that is two Ctrl+Down
        // and one Space.
        int cursor = list.GetNextItem(-1, LVNI_FOCUSED);
        for (; cursor < row; ++cursor)
            wd::PressKey(m_dialog, VK_DOWN, wd::kControl);
        for (; cursor > row; --cursor)
            wd::PressKey(m_dialog, VK_UP, wd::kControl);
        wd::PressKey(m_dialog, VK_SPACE);
#endif
    }

    CSeveralDialog m_dialog;
};

class ListSelection : public SeveralWindow, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ListSelection, ListOfSeveralKeepsShowsAndTellsTheRowsChosen)
{
    CListCtrl& list = m_dialog.m_several;
    wd::Focus(list);
    for (const Gesture& gesture : GetParam().gestures)
        Do(list, gesture);
    const std::vector<int>& expected = GetParam().expected;
    EXPECT_EQ(SelectedThroughTheApi(list), expected);
    EXPECT_EQ(list.GetSelectedCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(wd::SelectedListRows(list), expected) << "the rows drawn selected";
    std::vector<int> heard = m_dialog.m_heardSeveral;
    // Rows were noted in the order they were told, which depends on the gestures, so they are
    // sorted before the comparison with the ascending expectation.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, expected) << "the rows told through LVN_ITEMCHANGED";
    EXPECT_FALSE(m_dialog.m_heardTwice);
}

// The expected rows of a case belong to the other list and are not used here. What must hold is
// that at most one row is selected and that every view names that same row. The notifications
// match only if the row that lost the selection was told as well as the one that gained it.
TEST_P(ListSelection, SingleSelectListKeepsOneRowAtMost)
{
    CListCtrl& list = m_dialog.m_single;
    wd::Focus(list);
    for (const Gesture& gesture : GetParam().gestures)
        Do(list, gesture);
    const std::vector<int> rows = SelectedThroughTheApi(list);
    ASSERT_LE(rows.size(), 1U);
    EXPECT_EQ(list.GetSelectedCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(wd::SelectedListRows(list), rows);
    EXPECT_EQ(m_dialog.m_heardSingle, rows);
    EXPECT_FALSE(m_dialog.m_heardTwice);
}

// GoogleTest accepts only unique names of letters, digits and underscores here, so the case names
// must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, ListSelection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ListSeveralByProgram = SeveralWindow;

TEST_F(ListSeveralByProgram, RowsSelectedByTheProgramAreShownAndTheKeysGoOnFromThem)
{
    CListCtrl& list = m_dialog.m_several;
    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    // The mask names the bits to change, so row 4 gains selection and focus while row 1, selected
    // just before, stays selected.
    EXPECT_TRUE(list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(wd::SelectedListRows(list), (std::vector<int>{1, 4}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);

    // Shift with an arrow selects from the row the program put the cursor
    // on, as a click there would have, and lets go of the others.
    wd::Focus(list);
    wd::PressKey(m_dialog, VK_DOWN, wd::kShift);
    EXPECT_EQ(SelectedThroughTheApi(list), (std::vector<int>{4, 5}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 5);

    // Row -1 addresses all rows, and a state of 0 under the selected mask clears that bit on each.
    // The notes must then be empty too, which shows that changes made by program are told like
    // those made by keys.
    EXPECT_TRUE(list.SetItemState(-1, 0, LVIS_SELECTED));
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_TRUE(wd::SelectedListRows(list).empty());
    EXPECT_TRUE(m_dialog.m_heardSeveral.empty());
    EXPECT_FALSE(m_dialog.m_heardTwice);
}

#if MORVANE_DESKTOP_BACK_END
// A terminal has no accessibility layer to read.
TEST_F(ListSeveralByProgram, OnlyTheListOfSeveralReportsMultiSelection)
{
    EXPECT_TRUE(wd::AccessibleMultiSelectable(m_dialog.m_several));
    EXPECT_FALSE(wd::AccessibleMultiSelectable(m_dialog.m_single));
}
#endif

}  // namespace
