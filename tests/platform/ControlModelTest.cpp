// The rules of the controls' state, above any window system: no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dialog/CComboBoxModel.h"
#include "platform/dialog/CEditModel.h"
#include "platform/dialog/CListModel.h"
#include "platform/dialog/CProgressModel.h"
#include "platform/dialog/CommonControls.h"
#include "platform/text/CodePage.h"

namespace {

// Test texts are written in UTF-8 but the models hold multi-byte text, so anything beyond ASCII
// has to pass through here first.
CString Sjis(const char* utf8)
{
    return CString(Utf8ToMultiByte(utf8));
}

// Copies the items out as standard strings, so that a whole list can be compared at once and
// printed when it differs.
std::vector<std::string> Items(const CComboBoxModel& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.Count(); ++i)
        items.emplace_back(combo.Item(i).View());
    return items;
}

// The indexes are what each AddString returned at the time, not where the items end up: a later
// insert can move an earlier item down.
struct AddCase {
    const char* name;
    bool sorted;
    std::vector<const char*> added;  // UTF-8
    std::vector<int> indexes;
    std::vector<const char*> order;  // UTF-8
};

// In SortedIgnoresCase "b" goes to 0, "A" before it to 0, "C" to 2, and "a" after its equal "A" to
// 1. In the last case folding matters: unfolded, "Β" (U+0392) would come before "α" (U+03B1), and
// "Ｂ" before "ａ".
const AddCase kAddCases[] = {
    {"UnsortedKeepsTheOrderAdded", false, {"b", "a", "c"}, {0, 1, 2}, {"b", "a", "c"}},
    {"SortedIgnoresCase", true, {"b", "A", "C", "a"}, {0, 0, 2, 1}, {"A", "a", "b", "C"}},
    {"SortedPutsEqualTextsAfterTheOthers", true, {"drive", "DRIVE", "Drive"}, {0, 1, 2}, {"drive", "DRIVE", "Drive"}},
    // In code page 932 "Ａ" (0x8260) comes before "あ" (0x82A0).
    {"SortedByCharacterNotByByte", true, {"Ａ", "あ", "a"}, {0, 0, 0}, {"a", "あ", "Ａ"}},
    {"SortedFoldsFullwidthAndGreekCase", true, {"ａ", "Ｂ", "α", "Β"}, {0, 1, 0, 1}, {"α", "Β", "ａ", "Ｂ"}},
};

class ComboAdd : public ::testing::TestWithParam<AddCase> {};

// Checks both the index told at each insert and the final order, since a right order alone would
// not show a wrong return value.
TEST_P(ComboAdd, PutsEachItemWhereTheListsOrderWantsIt)
{
    const AddCase& c = GetParam();
    CComboBoxModel combo(c.sorted, false);
    std::vector<int> indexes;
    for (const char* text : c.added)
        indexes.push_back(combo.AddString(Sjis(text)));
    EXPECT_EQ(indexes, c.indexes);
    std::vector<std::string> order;
    for (const char* text : c.order)
        order.emplace_back(Sjis(text).View());
    EXPECT_EQ(Items(combo), order);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComboAdd, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed SetSelection is not without effect: it clears the selection that was there. That is why
// row 1 is selected again before -1 is tried, or the second check would start with nothing to
// clear.
TEST(ComboSelection, OutOfRangeIsAnErrorAndSelectsNothing)
{
    CComboBoxModel combo(false, false);
    combo.AddString("zero");
    combo.AddString("one");
    EXPECT_EQ(combo.CurrentSelection(""), CB_ERR) << "adding selects nothing";
    EXPECT_EQ(combo.SetSelection(1), 1);
    EXPECT_EQ(combo.SetSelection(2), CB_ERR);
    EXPECT_EQ(combo.CurrentSelection(""), CB_ERR);
    EXPECT_EQ(combo.SetSelection(1), 1);
    EXPECT_EQ(combo.SetSelection(-1), CB_ERR);
    EXPECT_EQ(combo.Selection(), -1);
    CString text;
    EXPECT_FALSE(combo.ItemText(2, text));
    EXPECT_FALSE(combo.ItemText(-1, text));
    EXPECT_TRUE(combo.ItemText(0, text));
    EXPECT_EQ(text, "zero");
}

// The selection belongs to the item, not to its index. With "m" selected at 0, inserting "a"
// before it moves the selection to 1, and "z" after it leaves it there. The search from -1 covers
// the list from its top and ignores case.
TEST(ComboSelection, StaysOnItsItemWhenASortedInsertGoesBeforeIt)
{
    CComboBoxModel combo(true, false);
    combo.AddString("m");
    combo.SetSelection(0);
    EXPECT_EQ(combo.AddString("a"), 0);
    EXPECT_EQ(combo.AddString("z"), 2);
    EXPECT_EQ(combo.Selection(), 1);
    EXPECT_EQ(combo.SelectString(-1, "Z"), 2);
    EXPECT_EQ(combo.SelectString(-1, "q"), CB_ERR);
    EXPECT_EQ(combo.Selection(), 2) << "a failed search leaves the selection";
}

// The caller passes in the text of the field, and the whole text has to match the item. "12345"
// begins with "1234" but is another value, so no item counts as selected.
TEST(ComboSelection, EditableFieldCountsOnlyWhileItShowsTheSelectedItem)
{
    CComboBoxModel combo(false, true);
    EXPECT_EQ(combo.AddString("1234"), 0);
    EXPECT_EQ(combo.Selection(), 0) << "the first item goes into the field";
    EXPECT_EQ(combo.CurrentSelection("1234"), 0);
    EXPECT_EQ(combo.CurrentSelection("12345"), CB_ERR);
}

struct ProgressCase {
    const char* name;
    int low;
    int high;
    int position;
    int shown;
};

// The low end wins where the two ends conflict: for 50 to 10, position 30 is cut to 10 by the high
// end and then raised to 50. The last range spans 4000000000, more than an int holds, so a width
// computed in int would overflow.
constexpr ProgressCase kProgressCases[] = {
    {"Within", 0, 200, 50, 50},
    {"BeyondTheEnd", 0, 100, 150, 100},
    {"BeforeTheStart", 10, 20, 3, 10},
    {"EmptyRange", 0, 0, 5, 0},
    {"ReversedRangeStaysAtItsLow", 50, 10, 30, 50},
    {"WholeIntRange", -2000000000, 2000000000, 1000000000, 1000000000},
};

class ProgressModel : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressModel, PositionStaysWithinTheRange)
{
    const ProgressCase& c = GetParam();
    CProgressModel bar;
    bar.SetPosition(60);
    // The return value is the range before the call, low end in the low word and high end in the
    // high word, which here is the 0 to 100 a new bar starts with.
    EXPECT_EQ(bar.SetRange(c.low, c.high), static_cast<LRESULT>(MAKEWPARAM(0, 100)));
    const int moved = bar.Position();
    // Just the low end is compared, because in the reversed range no position could satisfy both
    // ends.
    EXPECT_GE(moved, c.low) << "the range moves the position into it";
    // SetPosition returns the position it replaces, so this also shows that the range had already
    // moved the 60.
    EXPECT_EQ(bar.SetPosition(c.position), moved);
    EXPECT_EQ(bar.Position(), c.shown);
    EXPECT_EQ(bar.Low(), c.low);
    EXPECT_EQ(bar.High(), c.high);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressModel, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SelectionCase {
    const char* name;
    const char* text;  // UTF-8
    int start;
    int end;
    int shownStart;
    int shownEnd;
};

// An end of -1 means the end of the text. "ab\r\ncd\r\n" has 8 bytes but 6 positions, as each line
// break counts once, and "日本語" has 6 bytes but 3 positions. A start after the end is kept as
// given, not swapped, so that the caret side is not lost.
const SelectionCase kSelectionCases[] = {
    {"AllOfIt", "abc", 0, -1, 0, 3},
    {"EndBeyondTheText", "abc", 1, 99, 1, 3},
    {"StartBeyondTheText", "abc", 7, 8, 3, 3},
    {"BackwardsKeepsTheCaretAtTheEnd", "abcdef", 4, 1, 4, 1},
    {"DoubleByteCharacterIsOnePosition", "日本語", 0, -1, 0, 3},
    {"LineBreakIsOnePosition", "ab\r\ncd\r\n", 0, -1, 0, 6},
    {"LoneCarriageReturnIsOnePosition", "a\rb", 0, -1, 0, 3},
};

class EditSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(EditSelection, CountsPositionsAsTheEditShowsThem)
{
    const SelectionCase& c = GetParam();
    CEditModel edit;
    edit.SetSelection(Sjis(c.text), c.start, c.end);
    EXPECT_EQ(edit.SelectionStart(), c.shownStart);
    EXPECT_EQ(edit.SelectionEnd(), c.shownEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditSelection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A state change as the dialog hears it: "+row" or "-row".
std::vector<std::string> Heard(const CListModel::StateChanges& changes)
{
    std::vector<std::string> heard;
    // Only the selected bit of the new state is read, so a change that concerned the focus alone
    // would also be written as "-row".
    for (const CListModel::StateChange& change : changes)
        heard.push_back(((change.newState & LVIS_SELECTED) != 0 ? "+" : "-") + std::to_string(change.row));
    return heard;
}

// Each row carries 100 plus its first index as data, so a test can still tell which row it was
// after inserts have moved it.
CListModel StoredRows(int count)
{
    CListModel list(false);
    list.InsertColumn(0, {"name"});
    list.InsertColumn(1, {"size", LVCFMT_RIGHT});
    for (int i = 0; i < count; ++i) {
        list.InsertRow(i, CString::Format("name %d", i), 100 + i);
        list.SetText(i, 1, CString::Format("size %d", i));
    }
    return list;
}

// Row 1 is selected, then row 3 takes over, which tells -1 before +3. The repeat tells nothing,
// row -1 stands for every row and so clears 3, and row 5 is past the end and is refused.
TEST(ListModel, ProgramSelectionTellsTheRowThatLostItThenTheOneThatHasIt)
{
    CListModel list = StoredRows(5);
    CListModel::StateChanges changes;
    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, changes));
    EXPECT_TRUE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED, changes));
    EXPECT_TRUE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED, changes)) << "no change, nothing told";
    EXPECT_TRUE(list.SetItemState(-1, 0, LVIS_SELECTED, changes));
    EXPECT_FALSE(list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED, changes));
    EXPECT_EQ(Heard(changes), (std::vector<std::string>{"+1", "-1", "+3", "-3"}));
    EXPECT_EQ(list.FocusedRow(), 1) << "the focus is never cleared with the selection";
}

// What the program and the user do to a list, the same to a single-select
// list and to a list of several, and the rows each keeps selected.
struct SelectStep {
    // kEnd is the default so that a case with fewer than four steps can leave the rest of its
    // array unset; those entries do nothing.
    enum Kind { kProgramSelect, kProgramUnselect, kUserOne, kUserRowsOn, kUserRowsOff, kEnd } kind = kEnd;
    // For the program's steps -1 means every row. For the user's ranges the first row may be
    // greater than the last.
    int first = -1;
    int last = -1;
};

struct SeveralCase {
    const char* name;
    SelectStep steps[4];
    std::vector<int> single;
    std::vector<int> several;
};

// In the last case the range 3 to 1 selects 1, 2 and 3, turning 2 off leaves 1 and 3, and 4 to 9
// is cut to row 4, the last of five. A single-select list ignores all three ranges and ends up
// empty.
const SeveralCase kSeveralCases[] = {
    {"ProgramSelectionAddsOnlyInAListOfSeveral",
     {{SelectStep::kProgramSelect, 1}, {SelectStep::kProgramSelect, 3}},
     {3},
     {1, 3}},
    {"EveryRowSelectsAllOnlyInAListOfSeveral", {{SelectStep::kProgramSelect, -1}}, {}, {0, 1, 2, 3, 4}},
    {"ClearingEveryRowClearsThemAll",
     {{SelectStep::kProgramSelect, 1}, {SelectStep::kProgramSelect, 3}, {SelectStep::kProgramUnselect, -1}},
     {},
     {}},
    {"UnselectingOneRowKeepsTheOthers",
     {{SelectStep::kProgramSelect, 1}, {SelectStep::kProgramSelect, 3}, {SelectStep::kProgramUnselect, 1}},
     {3},
     {3}},
    {"APlainClickLeavesOnlyItsRow",
     {{SelectStep::kProgramSelect, 1}, {SelectStep::kProgramSelect, 3}, {SelectStep::kUserOne, 2}},
     {2},
     {2}},
    {"UserRangesJoinAndLeaveOnlyInAListOfSeveral",
     {{SelectStep::kUserRowsOn, 3, 1}, {SelectStep::kUserRowsOff, 2, 2}, {SelectStep::kUserRowsOn, 4, 9}},
     {},
     {1, 3, 4}},
};

// Without this, GoogleTest would print the case as its raw bytes. It has to stand in the same
// namespace as the type to be found.
void PrintTo(const SeveralCase& c, std::ostream* out)
{
    *out << c.name;
}

class ListSeveral : public ::testing::TestWithParam<SeveralCase> {};

// NextItem looks after the row it is given, so -1 starts at row 0 and each hit is the start of the
// next search. The rows come out in ascending order.
std::vector<int> SelectedRows(const CListModel& list)
{
    std::vector<int> rows;
    for (int row = list.NextItem(-1, LVNI_SELECTED); row >= 0; row = list.NextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

TEST_P(ListSeveral, KeepsTheRowsChosenAndTellsEachChangeOnce)
{
    // Each case runs on both kinds of list with the same steps, so a difference in the result
    // comes from the kind alone.
    for (const bool several : {false, true}) {
        CListModel list(true, several);
        CListModel::StateChanges changes;
        // An owner-data list gets its rows from this count, so it has to be set before the steps,
        // or there would be no row to select.
        list.SetRowCount(5, changes);
        for (const SelectStep& step : GetParam().steps) {
            switch (step.kind) {
            case SelectStep::kProgramSelect: list.SetItemState(step.first, LVIS_SELECTED, LVIS_SELECTED, changes); break;
            case SelectStep::kProgramUnselect: list.SetItemState(step.first, 0, LVIS_SELECTED, changes); break;
            case SelectStep::kUserOne: list.SetUserState(step.first, step.first, changes); break;
            case SelectStep::kUserRowsOn: list.SetUserRows(step.first, step.last, true, changes); break;
            case SelectStep::kUserRowsOff: list.SetUserRows(step.first, step.last, false, changes); break;
            case SelectStep::kEnd: break;
            }
        }
        const std::vector<int> rows = SelectedRows(list);
        EXPECT_EQ(rows, several ? GetParam().several : GetParam().single) << (several ? "several" : "single");
        EXPECT_EQ(list.SelectedCount(), static_cast<int>(rows.size()));
        // Replaying what was told gives the same rows: no change is lost
        // or told twice.
        std::vector<int> replayed;
        for (const CListModel::StateChange& change : changes) {
            const bool on = (change.newState & LVIS_SELECTED) != 0;
            const auto at = std::find(replayed.begin(), replayed.end(), change.row);
            // A "+" must find its row absent and a "-" must find it present. As a mismatch leaves
            // the test here, the erase below is never given the end iterator.
            ASSERT_EQ(on, at == replayed.end()) << "row " << change.row << " told twice";
            if (on)
                replayed.push_back(change.row);
            else
                replayed.erase(at);
        }
        // The replayed rows stand in the order they were told, while SelectedRows gives them
        // ascending.
        std::sort(replayed.begin(), replayed.end());
        EXPECT_EQ(replayed, rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListSeveral, ::testing::ValuesIn(kSeveralCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Selected rows 0 and 2 become 0 and 3 when a row is inserted at 1. Cutting 50 owner rows to 31
// leaves rows 0 to 30, so row 30 is just kept and only 40 is told as lost.
TEST(ListModel, RowsInsertedAndOwnerRowsCutMoveAndDropSeveralSelectedRows)
{
    CListModel stored(false, true);
    stored.InsertColumn(0, {"name"});
    for (int i = 0; i < 4; ++i)
        stored.InsertRow(i, CString::Format("name %d", i), i);
    CListModel::StateChanges changes;
    stored.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED, changes);
    stored.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED, changes);
    stored.InsertRow(1, "new", 9);
    EXPECT_EQ(SelectedRows(stored), (std::vector<int>{0, 3}));

    CListModel owner(true, true);
    owner.SetRowCount(50, changes);
    for (const int row : {5, 30, 40})
        owner.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED, changes);
    // Drops what the selecting told, so that what is heard next comes from the cut alone.
    changes.clear();
    owner.SetRowCount(31, changes);
    EXPECT_EQ(Heard(changes), (std::vector<std::string>{"-40"}));
    EXPECT_EQ(SelectedRows(owner), (std::vector<int>{5, 30}));
    EXPECT_EQ(owner.NextItem(5, LVNI_SELECTED), 30);
}

struct NextCase {
    const char* name;
    int start;
    int flags;
    int expected;
};

// Row 2 selected, row 4 focused, of 6.
constexpr NextCase kNextCases[] = {
    {"AnyFromTheTop", -1, LVNI_ALL, 0},    {"AnyAfterTheLast", 5, LVNI_ALL, -1},
    {"Selected", -1, LVNI_SELECTED, 2},    {"SelectedAfterIt", 2, LVNI_SELECTED, -1},
    {"Focused", -1, LVNI_FOCUSED, 4},      {"FocusedAndSelected", -1, LVNI_FOCUSED | LVNI_SELECTED, -1},
};

class ListNextItem : public ::testing::TestWithParam<NextCase> {};

// The search begins after the start row, so starting at the selected row 2 does not find it again.
// When two flags are given one row must have both states, and here the selected and the focused
// row differ.
TEST_P(ListNextItem, FindsTheRowWithTheStatesAfterTheStart)
{
    CListModel list = StoredRows(6);
    CListModel::StateChanges changes;
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED, changes);
    list.SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED, changes);
    EXPECT_EQ(list.NextItem(GetParam().start, GetParam().flags), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListNextItem, ::testing::ValuesIn(kNextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The insert at 0 moves the selected row from 1 to 2, and its data 101 shows that it is the same
// row. The index 99 is past the end, so that row is appended at 4. A new column 0 is blank and
// moves the names to column 1 and the sizes to 2.
TEST(ListModel, InsertedRowsAndColumnsMoveTheSelectionAndCellsAlong)
{
    CListModel list = StoredRows(3);
    CListModel::StateChanges changes;
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, changes);
    EXPECT_EQ(list.InsertRow(0, "first", 7), 0);
    EXPECT_EQ(list.InsertRow(99, "last", 8), 4);
    EXPECT_EQ(list.SelectedRow(), 2);
    EXPECT_EQ(list.FocusedRow(), 2);
    EXPECT_EQ(list.RowData(2), 101);
    EXPECT_EQ(list.InsertColumn(0, {"kind"}), 0);
    EXPECT_EQ(list.Text(2, 1), "name 1");
    EXPECT_EQ(list.Text(2, 2), "size 1");
    EXPECT_EQ(list.Text(2, 0), "");
    EXPECT_EQ(list.Text(9, 0), "") << "a row that is not there has no text";
    EXPECT_FALSE(list.SetText(0, 3, "x")) << "nor a column that is not there";
    list.Clear();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.SelectedRow(), -1);
}

// Texts are not kept by the list. After the reversal the order is 3, 2, 1, 0, so row 1 gives 2
// with no call to tell the list. The count of 2 shows that one question is asked for each text
// within the rows.
TEST(ListModel, OwnerDataAsksTheOwnerEachTimeSoItsNewOrderShows)
{
    // The owner's function holds references to these two, so they are declared before the list and
    // outlive it.
    std::vector<int> order{0, 1, 2, 3};
    int asked = 0;
    CListModel list(true);
    list.InsertColumn(0, {"name"});
    list.SetOwnerText([&](int row, int column) {
        ++asked;
        return CString::Format("%d:%d", order[static_cast<std::size_t>(row)], column);
    });
    CListModel::StateChanges changes;
    EXPECT_TRUE(list.SetRowCount(4, changes));
    EXPECT_EQ(list.InsertRow(0, "stored", 0), -1) << "an owner-data list stores no rows";
    EXPECT_FALSE(list.SetText(0, 0, "stored"));
    EXPECT_EQ(list.Text(1, 0), "1:0");
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(list.Text(1, 0), "2:0");
    EXPECT_EQ(list.Text(4, 0), "") << "beyond the rows the owner is not asked";
    EXPECT_EQ(asked, 2);
}

// Row 10 survives the cut to 20 rows and nothing is told. The cut to 5 takes it away: the lost
// selection is told once, and the focus goes as well without a change of its own.
TEST(ListModel, ShrinkingOwnerRowsDeselectsOnlyASelectedRowThatGoes)
{
    CListModel list(true);
    CListModel::StateChanges changes;
    list.SetRowCount(50, changes);
    list.SetItemState(10, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, changes);
    changes.clear();
    list.SetRowCount(20, changes);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(list.SelectedRow(), 10);
    list.SetRowCount(5, changes);
    EXPECT_EQ(Heard(changes), (std::vector<std::string>{"-10"}));
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_EQ(list.FocusedRow(), -1);
}

// Row 7 is not in a list of three, yet the call still clears the old selection and the focus. This
// differs from SetItemState, which returns false for a row past the end.
TEST(ListModel, UserStateOutOfRangeSelectsNothing)
{
    CListModel list = StoredRows(3);
    CListModel::StateChanges changes;
    list.SetUserState(2, 2, changes);
    list.SetUserState(7, 7, changes);
    EXPECT_EQ(Heard(changes), (std::vector<std::string>{"+2", "-2"}));
    EXPECT_EQ(list.FocusedRow(), -1);
}

// The row is where the selection stands, -1 for none; top is the first row shown, and page the
// number of rows that fit.
struct PageCase {
    const char* name;
    CListModel::PageKey key;
    int row;
    int rows;
    int top;
    int page;
    int expected;
};

// With top 45 and a page of 10 the bottom row is 45 + 10 - 1 = 54. Page Down goes there first, and
// from there 9 further to 63, so that one row of the old page stays in view. Page Up mirrors this,
// from 45 to 36. Results are held within the list: 4 - 9 becomes 0.
constexpr PageCase kPageCases[] = {
    {"HomeToTheFirstRow", CListModel::PageKey::Home, 50, 200, 45, 10, 0},
    {"EndToTheLastRow", CListModel::PageKey::End, 50, 200, 45, 10, 199},
    {"PageDownFirstToTheBottomOfThePage", CListModel::PageKey::PageDown, 47, 200, 45, 10, 54},
    {"PageDownFromTheBottomAPageFurther", CListModel::PageKey::PageDown, 54, 200, 45, 10, 63},
    {"PageDownStopsAtTheLastRow", CListModel::PageKey::PageDown, 195, 200, 190, 10, 199},
    {"PageDownWithoutSelection", CListModel::PageKey::PageDown, -1, 200, 0, 10, 9},
    {"PageDownInAShortList", CListModel::PageKey::PageDown, 0, 3, 0, 10, 2},
    {"PageUpFirstToTheTopOfThePage", CListModel::PageKey::PageUp, 50, 200, 45, 10, 45},
    {"PageUpFromTheTopAPageFurther", CListModel::PageKey::PageUp, 45, 200, 45, 10, 36},
    {"PageUpStopsAtTheFirstRow", CListModel::PageKey::PageUp, 4, 200, 4, 10, 0},
    {"EmptyListHasNoRow", CListModel::PageKey::End, -1, 0, 0, 10, -1},
};

class ListPageKeys : public ::testing::TestWithParam<PageCase> {};

// RowAfterKey works from its arguments alone, so no list has to be filled or scrolled to test it.
TEST_P(ListPageKeys, MoveToTheEdgeOfThePageThenAPageFurther)
{
    const PageCase& c = GetParam();
    EXPECT_EQ(CListModel::RowAfterKey(c.key, c.row, c.rows, c.top, c.page), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListPageKeys, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
