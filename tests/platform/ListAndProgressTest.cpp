/*
 * Drives list and progress bar controls in a real dialog and checks what they show, what they
 * report and how they answer the keyboard and mouse. The dialog fills one list with stored rows
 * and serves the other on request from an order it keeps itself, and its handlers write what they
 * hear into a log. Each test gets a fresh, active dialog from the fixture, acts through the window
 * driver or the control's own methods, and then compares the shown rows, the selection and the
 * log. Painting has to be forced before a test looks at what was drawn or asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "TestDialogResources.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CProgressCtrl.h"
#include "platform/dialog/testing/WindowDriver.h"

namespace wd = windowdriver;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A window of lists as the program builds them: the owner-data list shows
// rows of its own, "番号" (copied into the list's buffer) and "名前" (a text
// the owner points the list at), in an order it keeps and reverses when a
// heading is clicked.
class CListDialog : public CDialog {
public:
    CListDialog() : CDialog(kListDialog) {}

    CListCtrl m_files;
    CListCtrl m_owner;
    CProgressCtrl m_progress;

    std::vector<int> m_order;  // the owner's rows, in the order shown
    // Picks which of two ways the heading handler uses to get its new order drawn; both must lead
    // to the same rows.
    bool m_refreshWithInvalidate = false;
    std::vector<int> m_asked;  // rows the list asked for
    // What the handlers were told, in order. Tests compare the whole log, so an extra or missing
    // notification fails them too.
    std::vector<std::string> m_heard;

    // The order is filled before the list learns its count, because a list with more rows may ask
    // for them at once and each request looks its row up in m_order. Each call also puts the rows
    // back into ascending order.
    void SetOwnerRows(int count)
    {
        m_order.resize(static_cast<std::size_t>(count));
        std::iota(m_order.begin(), m_order.end(), 0);
        m_owner.SetItemCountEx(count);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kFileList, m_files);
        DDX_Control(pDX, kOwnerList, m_owner);
        DDX_Control(pDX, kProgress, m_progress);
    }

    // The base call comes first: the columns go into m_owner, which is usable only once
    // DoDataExchange has tied it to its control.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_owner.InsertColumn(0, wd::FromUtf8("番号"), LVCFMT_RIGHT, 60);
        m_owner.InsertColumn(1, wd::FromUtf8("名前"), LVCFMT_LEFT, 80);
        return TRUE;
    }

    // Entries found here come before those of CDialog, whose map is passed on as the parent. Both
    // objects are static, since the map refers to the entries and must outlive each call; they
    // hold only member pointers, so all dialogs can share them.
    const CMessageMap* GetMessageMap() const override
    {
        using Map = CMessageMapOf<CListDialog>;
        static const Map::Entry entries[] = {
            Map::OnCommand(IDOK, &CListDialog::OnOk),
            Map::OnNotifyMessage(LVN_GETDISPINFO, kOwnerList, &CListDialog::OnGetDispInfo),
            Map::OnNotifyMessage(LVN_COLUMNCLICK, kOwnerList, &CListDialog::OnOwnerHeading),
            Map::OnNotifyMessage(LVN_COLUMNCLICK, kFileList, &CListDialog::OnFileHeading),
            Map::OnNotifyMessage(LVN_ITEMACTIVATE, kOwnerList, &CListDialog::OnActivate),
            Map::OnNotifyMessage(LVN_ITEMACTIVATE, kFileList, &CListDialog::OnActivate),
            Map::OnNotifyMessage(LVN_ITEMCHANGED, kFileList, &CListDialog::OnItemChanged),
            Map::OnNotifyMessage(LVN_ITEMCHANGED, kOwnerList, &CListDialog::OnItemChanged),
        };
        static const Map map(CDialog::GetMessageMap(), entries);
        return &map;
    }

private:
    // Activation and selection changes of both lists arrive at the same handlers; this tells the
    // two apart in the log.
    static std::string Prefix(const NMHDR* header)
    {
        return header->idFrom == static_cast<UINT_PTR>(kFileList) ? "files " : "owner ";
    }

    // Does not call the base handler, so the default button leaves the dialog open and only a log
    // entry shows that it was pressed.
    void OnOk() { m_heard.push_back("ok"); }

    // Called whenever the owner-data list needs the text of a cell, as it stores none. The header
    // is the first member of the larger structure, which is what allows the cast.
    void OnGetDispInfo(NMHDR* header, LRESULT* /*result*/)
    {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
        // iItem is the place in the list, and m_order turns it into the owner's row: after 20 rows
        // are reversed, place 0 gives row 19. A place beyond the order throws instead of reading
        // past its end.
        const int row = m_order.at(static_cast<std::size_t>(info->item.iItem));
        m_asked.push_back(info->item.iItem);
        if (info->item.iSubItem == 0) {
            // Writes into the list's own buffer, cut to the size the list states, with room for
            // the closing zero.
            std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "%d", row);
        } else {
            // The list reads through the pointer after this handler has returned, so the text
            // lives in a member and not in a local. It holds until the next request for this
            // column overwrites it.
            m_name = m_namePrefix;
            m_name.AppendFormat("%d", row);
            info->item.pszText = const_cast<char*>(m_name.GetString());
        }
    }

    void OnOwnerHeading(NMHDR* header, LRESULT* /*result*/)
    {
        const auto* list = reinterpret_cast<NMLISTVIEW*>(header);
        m_heard.push_back("owner heading " + std::to_string(list->iSubItem));
        // The list knows nothing of this order, so reversing it changes nothing on screen until
        // the rows are drawn and asked for again.
        std::reverse(m_order.begin(), m_order.end());
        if (m_refreshWithInvalidate)
            m_owner.Invalidate();
        else
            m_owner.RedrawItems(0, m_owner.GetItemCount() - 1);
    }

    void OnFileHeading(NMHDR* header, LRESULT* /*result*/)
    {
        // Only notes the click and leaves the rows alone, so the test can see that a list with
        // stored rows does not sort itself.
        m_heard.push_back("files heading " + std::to_string(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem));
    }

    void OnActivate(NMHDR* header, LRESULT* /*result*/)
    {
        m_heard.push_back(Prefix(header) + "open " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem));
    }

    void OnItemChanged(NMHDR* header, LRESULT* /*result*/)
    {
        const auto* list = reinterpret_cast<NMLISTVIEW*>(header);
        // This notification also comes for changes of other states, such as the focus. Comparing
        // the selected bit before and after logs only real changes of the selection, so selecting
        // and focusing row 150 gives a single "+150".
        const bool now = (list->uNewState & LVIS_SELECTED) != 0;
        const bool before = (list->uOldState & LVIS_SELECTED) != 0;
        if (now != before)
            m_heard.push_back(Prefix(header) + (now ? "+" : "-") + std::to_string(list->iItem));
    }

    CString m_namePrefix = wd::FromUtf8("名前");
    CString m_name;
};

class ListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before Create, which looks up the dialog's template in these resources.
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        ASSERT_TRUE(wd::Activate(m_dialog));
    }

    // Three columns and `count` rows "name i", "size i", "kind i".
    void FillFiles(int count)
    {
        m_dialog.m_files.InsertColumn(0, wd::FromUtf8("名前"), LVCFMT_LEFT, 120);
        m_dialog.m_files.InsertColumn(1, "Size", LVCFMT_RIGHT, 60);
        // Given no width, so that the column has to take one from its heading.
        m_dialog.m_files.InsertColumn(2, wd::FromUtf8("種類"));
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            // InsertItem returns the place the row got, and the other two cells are set through
            // it; column 0 comes from the insert itself.
            const int row = m_dialog.m_files.InsertItem(i, ("name " + n).c_str());
            m_dialog.m_files.SetItemText(row, 1, ("size " + n).c_str());
            m_dialog.m_files.SetItemText(row, 2, ("kind " + n).c_str());
        }
    }

    // The rows as the owner-data list should show them for the owner's
    // current order, from `first` to `last`.
    Rows OwnerRows(int first, int last) const
    {
        // Built from m_order alone and not through the dialog's handler, so a fault in answering
        // the list's requests cannot hide in the expected rows.
        Rows rows;
        for (int i = first; i <= last; ++i) {
            const int row = m_dialog.m_order[static_cast<std::size_t>(i)];
            rows.push_back({std::to_string(row), "名前" + std::to_string(row)});
        }
        return rows;
    }

    CListDialog m_dialog;
};

TEST_F(ListWindow, StoredRowsShowUnderTheirHeadingsAndReadBack)
{
    FillFiles(3);
    // Inserting at the top moves the three rows down by one: "name 2" is now row 3, which is the
    // row that gets the long text below.
    m_dialog.m_files.InsertItem(0, wd::FromUtf8("先頭"));
    m_dialog.m_files.SetItemData(0, 0xFEEDu);
    const std::string longName(600, 'x');
    m_dialog.m_files.SetItemText(3, 2, longName.c_str());

    EXPECT_EQ(wd::ListHeadings(m_dialog.m_files), (std::vector<std::string>{"名前", "Size", "種類"}));
    EXPECT_EQ(wd::ListRows(m_dialog.m_files, wd::ListRange::All),
              (Rows{{"先頭", "", ""}, {"name 0", "size 0", "kind 0"}, {"name 1", "size 1", "kind 1"},
                    {"name 2", "size 2", longName}}));
    EXPECT_EQ(m_dialog.m_files.GetItemCount(), 4);
    EXPECT_EQ(wd::Utf8(m_dialog.m_files.GetItemText(0, 0)), "先頭");
    EXPECT_EQ(std::string(m_dialog.m_files.GetItemText(3, 2).View()), longName) << "a text longer than one buffer";
    EXPECT_EQ(m_dialog.m_files.GetItemData(0), 0xFEEDu);
    // A row whose data was never set answers 0, and the value of row 0 has not spread to it.
    EXPECT_EQ(m_dialog.m_files.GetItemData(1), 0u);
    EXPECT_EQ(m_dialog.m_files.GetColumnWidth(0), 120);
    EXPECT_EQ(m_dialog.m_files.GetColumnWidth(1), 60);
    EXPECT_GT(m_dialog.m_files.GetColumnWidth(2), 0) << "without a width, the heading's";
    // There are four rows, 0 to 3, so row 9 is refused and not created.
    EXPECT_FALSE(m_dialog.m_files.SetItemText(9, 0, "beyond the rows"));

    EXPECT_TRUE(m_dialog.m_files.DeleteAllItems());
    EXPECT_EQ(m_dialog.m_files.GetItemCount(), 0);
    EXPECT_TRUE(wd::ListRows(m_dialog.m_files, wd::ListRange::All).empty());
    EXPECT_EQ(wd::ListHeadings(m_dialog.m_files).size(), 3u) << "the columns stay";
}

TEST_F(ListWindow, TextWiderThanItsColumnKeepsBothEndsAroundTheMark)
{
    FillFiles(2);
    // The finished path is far wider than the 120 units of column 0, so the cell has to be
    // shortened.
    std::string path = "/DCIM";
    for (int i = 0; i < 8; ++i)
        path += "/深いフォルダ";
    path += "/IMG_0001.JPG";
    m_dialog.m_files.SetItemText(1, 0, wd::FromUtf8(path.c_str()));
    wd::PaintNow(m_dialog);
#if MORVANE_DESKTOP_BACK_END
    const std::string mark = "…";
#else
    const std::string mark = "~";
#endif
    // The end of a path names the file: it stays in view, as its start does.
    const std::string shown = wd::ShownListCell(m_dialog.m_files, 1, 0);
    EXPECT_NE(shown.find(mark), std::string::npos) << shown;
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text.
    EXPECT_EQ(shown.rfind("/DC", 0), 0u) << shown;
    EXPECT_TRUE(shown.ends_with(".JPG")) << shown;
    EXPECT_EQ(wd::ShownListCell(m_dialog.m_files, 0, 0), "name 0") << "a text that fits shows whole";
}

TEST_F(ListWindow, OwnerDataListAsksOnlyForTheRowsItShows)
{
    m_dialog.SetOwnerRows(100000);
    wd::PaintNow(m_dialog);
    // Copied before ListRows runs, since reading the rows may ask the owner as well and would blur
    // what painting alone asked for.
    const std::vector<int> askedByPainting = m_dialog.m_asked;
    const Rows top = wd::ListRows(m_dialog.m_owner);
    ASSERT_FALSE(top.empty());
    const int shown = static_cast<int>(top.size());
    EXPECT_EQ(top, OwnerRows(0, shown - 1));
    ASSERT_FALSE(askedByPainting.empty()) << "painting asks the owner";
    // Rows 0 to shown - 1 are on screen, so even the highest row asked for must lie below that
    // count.
    EXPECT_LT(*std::max_element(askedByPainting.begin(), askedByPainting.end()), shown);

    m_dialog.m_asked.clear();
    // FALSE asks for the whole row, not just a part of it, to be in view.
    EXPECT_TRUE(m_dialog.m_owner.EnsureVisible(50000, FALSE));
    wd::PaintNow(m_dialog);
    const std::vector<int> askedThere = m_dialog.m_asked;
    const int first = wd::FirstShownListRow(m_dialog.m_owner);
    EXPECT_LE(first, 50000);
    EXPECT_GT(first + shown, 50000);
    // Expected from wherever the list came to rest, as the test fixes only that row 50000 is among
    // the rows shown.
    EXPECT_EQ(wd::ListRows(m_dialog.m_owner), OwnerRows(first, first + shown - 1));
    ASSERT_FALSE(askedThere.empty());
    EXPECT_GE(*std::min_element(askedThere.begin(), askedThere.end()), first);
    EXPECT_LT(*std::max_element(askedThere.begin(), askedThere.end()), first + shown);
    // Row 99999 is not on screen; its text is fetched from the owner at the moment it is wanted.
    EXPECT_EQ(wd::Utf8(m_dialog.m_owner.GetItemText(99999, 1)), "名前99999");
}

struct HeadingCase {
    const char* name;
    int list;
    int column;
    bool invalidate;  // how the owner asks for its new order to be shown
    const char* heard;
};

constexpr HeadingCase kHeadingCases[] = {
    {"OwnerFirstColumnRedrawItems", kOwnerList, 0, false, "owner heading 0"},
    {"OwnerSecondColumnInvalidate", kOwnerList, 1, true, "owner heading 1"},
    {"StoredListThirdColumn", kFileList, 2, false, "files heading 2"},
};

class ListHeading : public ListWindow, public ::testing::WithParamInterface<HeadingCase> {};

// Runs for both kinds of list. The owner's list must show the order its owner has just made, while
// the stored one must look as it did before the click.
TEST_P(ListHeading, ClickTellsTheOwnerTheColumnAndShowsItsNewOrder)
{
    const HeadingCase& c = GetParam();
    FillFiles(3);
    m_dialog.SetOwnerRows(20);
    m_dialog.m_refreshWithInvalidate = c.invalidate;
    const Rows filesBefore = wd::ListRows(m_dialog.m_files);
    // Fetched by its number, so the same steps serve either list.
    CWnd& list = *m_dialog.GetDlgItem(c.list);

    wd::ClickListHeading(list, c.column);
    wd::PaintNow(m_dialog);

    EXPECT_EQ(m_dialog.m_heard, (std::vector<std::string>{c.heard}));
    if (c.list == kOwnerList) {
        const Rows shown = wd::ListRows(m_dialog.m_owner);
        ASSERT_FALSE(shown.empty());
        // With 20 rows reversed, the place at the top holds row 19.
        EXPECT_EQ(shown.front(), (std::vector<std::string>{"19", "名前19"}));
        EXPECT_EQ(shown, OwnerRows(0, static_cast<int>(shown.size()) - 1));
    } else {
        EXPECT_EQ(wd::ListRows(m_dialog.m_files), filesBefore) << "the list never sorts itself";
    }
    EXPECT_EQ(wd::SelectedListRow(list), -1) << "a heading click selects nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, ListHeading, ::testing::ValuesIn(kHeadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Opening { Enter, DoubleClick, EnterWithoutSelection };

struct ActivationCase {
    const char* name;
    int list;
    Opening opening;
    std::vector<std::string> heard;
};

// The selection is logged before the opening, and the whole log must match, so an "ok" from the
// default button would fail a case. With nothing selected, Enter must leave the log empty.
const ActivationCase kActivationCases[] = {
    {"EnterOnStoredRow", kFileList, Opening::Enter, {"files +2", "files open 2"}},
    {"DoubleClickOnStoredRow", kFileList, Opening::DoubleClick, {"files +2", "files open 2"}},
    {"EnterOnOwnerRow", kOwnerList, Opening::Enter, {"owner +2", "owner open 2"}},
    {"DoubleClickOnOwnerRow", kOwnerList, Opening::DoubleClick, {"owner +2", "owner open 2"}},
    {"EnterWithNothingSelected", kFileList, Opening::EnterWithoutSelection, {}},
};

class ListActivation : public ListWindow, public ::testing::WithParamInterface<ActivationCase> {};

// The default button would take Enter in a dialog if the list did not claim it. The log and
// HasEnded together show that the key stayed with the list.
TEST_P(ListActivation, OpensTheSelectedRowAndNeverTheDefaultButton)
{
    const ActivationCase& c = GetParam();
    FillFiles(5);
    m_dialog.SetOwnerRows(5);
    CWnd& list = *m_dialog.GetDlgItem(c.list);
    switch (c.opening) {
    case Opening::Enter:
        // The click both selects row 2 and gives the list the focus, which the key then goes to.
        wd::ClickListRow(list, 2);
        wd::PressKey(m_dialog, VK_RETURN);
        break;
    case Opening::DoubleClick: wd::ActivateListRow(list, 2); break;
    case Opening::EnterWithoutSelection:
        // Gives the focus without a click, so no row becomes selected.
        wd::Focus(list);
        wd::PressKey(m_dialog, VK_RETURN);
        break;
    }
    EXPECT_TRUE(wd::HasFocus(list));
    EXPECT_EQ(m_dialog.m_heard, c.heard);
    EXPECT_FALSE(m_dialog.HasEnded());
}

INSTANTIATE_TEST_SUITE_P(Cases, ListActivation, ::testing::ValuesIn(kActivationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListWindow, SelectionSetByTheProgramIsShownScrolledToAndReported)
{
    FillFiles(200);
    CListCtrl& files = m_dialog.m_files;
    EXPECT_EQ(files.GetNextItem(-1, LVNI_SELECTED), -1);

    // The second argument holds the new states and the third says which of them to change.
    EXPECT_TRUE(files.SetItemState(150, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_TRUE(files.EnsureVisible(150, FALSE));
    EXPECT_EQ(wd::SelectedListRow(files), 150);
    EXPECT_EQ(files.GetNextItem(-1, LVNI_SELECTED), 150);
    // The search starts after the row given, so asking from the selected row itself finds no
    // other.
    EXPECT_EQ(files.GetNextItem(150, LVNI_SELECTED), -1);
    EXPECT_EQ(files.GetNextItem(-1, LVNI_FOCUSED), 150);
    EXPECT_EQ(files.GetItemState(150, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    const Rows shown = wd::ListRows(files);
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::vector<std::string>{"name 150", "size 150", "kind 150"}),
              shown.end());

    // The keys go on from the row the program chose.
    wd::Focus(files);
    wd::PressKey(m_dialog, VK_DOWN);
    EXPECT_EQ(files.GetNextItem(-1, LVNI_SELECTED), 151);

    // Row -1 stands for all rows. With a state of 0 and only the selected bit in the mask, the
    // selection is cleared and the focus mark is not touched.
    EXPECT_TRUE(files.SetItemState(-1, 0, LVIS_SELECTED));
    EXPECT_EQ(files.GetNextItem(-1, LVNI_SELECTED), -1);
    // Moving from 150 to 151 is told as two changes, the old row losing the selection before the
    // new one gains it.
    EXPECT_EQ(m_dialog.m_heard, (std::vector<std::string>{"files +150", "files -150", "files +151", "files -151"}));
}

TEST_F(ListWindow, ShrinkingTheOwnerRowsKeepsTheSelectionOnlyOfRowsThatStay)
{
    m_dialog.SetOwnerRows(50);
    m_dialog.m_owner.SetItemState(10, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Row 10 still exists among 20 rows and stays selected. At 5 rows it is gone, and the
    // selection must go with it and not move to another row.
    m_dialog.SetOwnerRows(20);
    EXPECT_EQ(m_dialog.m_owner.GetItemCount(), 20);
    EXPECT_EQ(m_dialog.m_owner.GetNextItem(-1, LVNI_SELECTED), 10);
    m_dialog.SetOwnerRows(5);
    EXPECT_EQ(m_dialog.m_owner.GetNextItem(-1, LVNI_SELECTED), -1);
    m_dialog.m_owner.DeleteAllItems();
    EXPECT_EQ(m_dialog.m_owner.GetItemCount(), 0);
}

// The keys move the selection from row 10 of 200, shown at the bottom of
// the page: the expected row is `row` plus `pages` times a page less one.
struct KeyCase {
    const char* name;
    int key;
    int row;
    int pages;
};

// A page key moves by one row less than a page. With 8 rows to a page, row 10 at the bottom means
// row 3 at the top: page down goes to 10 + 7 = 17, page up to 10 - 7 = 3.
constexpr KeyCase kKeyCases[] = {
    {"Down", VK_DOWN, 11, 0},           {"Up", VK_UP, 9, 0},
    {"Home", VK_HOME, 0, 0},            {"End", VK_END, 199, 0},
    {"PageDownGoesAPageFurther", VK_NEXT, 10, 1}, {"PageUpGoesToTheTopOfThePage", VK_PRIOR, 10, -1},
};

class ListKeys : public ListWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeys, MoveTheSelectionAndKeepItInView)
{
    const KeyCase& c = GetParam();
    FillFiles(200);
    CListCtrl& files = m_dialog.m_files;
    files.SetItemState(10, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Coming from the top, the list scrolls only as far as it must, which leaves row 10 at the
    // bottom of the page. The expected rows of the page keys rest on this.
    files.EnsureVisible(10, FALSE);
    const int page = files.GetCountPerPage();
    // With two rows to a page, a page step would be one row and could not be told from an arrow
    // key.
    ASSERT_GT(page, 2);
    ASSERT_EQ(files.GetTopIndex(), 10 - (page - 1)) << "row 10 is the last one wholly shown";
    wd::Focus(files);

    wd::PressKey(m_dialog, c.key);

    const int expected = c.row + c.pages * (page - 1);
    EXPECT_EQ(wd::SelectedListRow(files), expected);
    const int first = wd::FirstShownListRow(files);
    EXPECT_LE(first, expected);
    EXPECT_GT(first + page, expected);
    EXPECT_TRUE(wd::HasFocus(files));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListWindow, TabGoesThroughTheListsAndPassesTheProgressBar)
{
    FillFiles(3);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        // Noted before each Tab, so the first entry is where the focus starts. Five controls take
        // the focus and the sixth entry is the first again, which shows that the order closes
        // without stopping at the bar.
        order.push_back(CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
        wd::PressKey(m_dialog, VK_TAB);
    }
    EXPECT_EQ(order, (std::vector<int>{kFileList, kOwnerList, kOtherButton, IDOK, IDCANCEL, kFileList}));
}

#if MORVANE_DESKTOP_BACK_END
// A terminal has no accessibility layer to read.
TEST_F(ListWindow, ListsAndTheBarAreReadableThroughAccessibility)
{
    // Three columns are filled so that a row can be read back with all its cells, from the stored
    // list and from the owner's alike.
    FillFiles(2);
    m_dialog.SetOwnerRows(3);
    // No range is set here, so 30 is read against the bar's initial one and spoken as 30%.
    m_dialog.m_progress.SetPos(30);
    EXPECT_EQ(wd::AccessibleRole(m_dialog.m_files), "table");
    EXPECT_EQ(wd::AccessibleName(m_dialog.m_files), "ファイル") << "the label above it";
    EXPECT_EQ(wd::AccessibleName(m_dialog.m_owner), "一覧") << "its own text";
    EXPECT_EQ(wd::AccessibleListRow(m_dialog.m_files, 1), (std::vector<std::string>{"name 1", "size 1", "kind 1"}));
    EXPECT_EQ(wd::AccessibleListRow(m_dialog.m_owner, 2), (std::vector<std::string>{"2", "名前2"}));
    EXPECT_EQ(wd::AccessibleRole(m_dialog.m_progress), "progress bar");
    EXPECT_EQ(wd::AccessibleName(m_dialog.m_progress), "進行") << "the label beside it";
    EXPECT_EQ(wd::AccessibleValue(m_dialog.m_progress), "30%");
}
#endif

// position is what the test asks for and shown what the bar keeps after holding it within low and
// high; spoken is the kept value as a share of the range.
struct ProgressCase {
    const char* name;
    int low;
    int high;
    int position;
    int shown;
    const char* spoken;
};

// The percentage counts from the low end: 2500 in 1000 to 3000 is 1500 of 2000, or 75%. The last
// range spans 4,000,000,000, more than a 32-bit int holds, so the share needs wider arithmetic. An
// empty range has nothing to divide by and must give 0%.
constexpr ProgressCase kProgressCases[] = {
    {"WithinTheRange", 0, 200, 50, 50, "25%"},
    {"OffsetRange", 1000, 3000, 2500, 2500, "75%"},
    {"BeyondTheEndStopsThere", 0, 100, 150, 100, "100%"},
    {"BeforeTheStartStopsThere", 10, 20, 3, 10, "0%"},
    {"EmptyRangeStaysEmptyNotBusy", 0, 0, 5, 0, "0%"},
    {"WholeIntRange", -2000000000, 2000000000, 1000000000, 1000000000, "75%"},
};

class ProgressBar : public ListWindow, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressBar, StopsWithinItsRangeAndTellsThePercentage)
{
    const ProgressCase& c = GetParam();
    CProgressCtrl& bar = m_dialog.m_progress;
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetRange32(c.low, c.high);
    // Read again after the range is set, because a range that leaves out the old position may move
    // it: 0 lies outside 1000 to 3000. SetPos must return this value, the one before its own
    // change.
    const int before = bar.GetPos();
    EXPECT_EQ(bar.SetPos(c.position), before);
    EXPECT_EQ(bar.GetPos(), c.shown);
    EXPECT_EQ(wd::ProgressValue(bar), c.shown);
#if MORVANE_DESKTOP_BACK_END
    // What a screen reader speaks: only the desktop has one.
    EXPECT_EQ(wd::AccessibleValue(bar), c.spoken);
#endif
    // Both start at 1, which no case uses as a bound, so a GetRange that wrote nothing would be
    // noticed.
    int low = 1;
    int high = 1;
    bar.GetRange(low, high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressBar, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
