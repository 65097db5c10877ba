// The mouse on the terminal back end, drawn into a grid of cells with no
// terminal: a click lands where the grid shows a control and does what a
// click does on the desktop; the wheel scrolls what lies under it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../TestDialogResources.h"
#include "TerminalTestGrid.h"
#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"

namespace {

using terminaltest::Click;
using terminaltest::Locate;
using terminaltest::Pointer;
using terminaltest::TerminalSystem;

// The test dialog, noting what reaches it.
class CClickDialog : public CDialog {
public:
    CClickDialog() : CDialog(kTestDialog) {}

    CComboBox m_driveList;
    CEdit m_dump;
    int m_checkBefore = 0;
    std::vector<std::string> m_handled;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kDriveList, m_driveList);
        DDX_Control(pDX, kDump, m_dump);
        DDX_Check(pDX, kCheckBefore, m_checkBefore);
    }

    const CMessageMap* GetMessageMap() const override
    {
        using Map = CMessageMapOf<CClickDialog>;
        static const Map::Entry entries[] = {
            Map::OnCommand(IDOK, &CClickDialog::OnOk),
            Map::OnCommand(kOtherButton, &CClickDialog::OnOther),
            Map::OnCommand(kCheckBefore, &CClickDialog::OnCheck),
            Map::OnNotify(CBN_SELENDOK, kDriveList, &CClickDialog::OnDriveChosen),
        };
        static const Map map(CDialog::GetMessageMap(), entries);
        return &map;
    }

private:
    void OnOk() { m_handled.push_back("ok"); }
    void OnOther() { m_handled.push_back("other"); }
    void OnCheck() { m_handled.push_back("check"); }
    void OnDriveChosen() { m_handled.push_back("drive:" + std::to_string(m_driveList.GetCurSel())); }
};

// What the user does with the mouse, at a text the grid shows.
struct Gesture {
    enum class What { Click, PressOnly, ReleaseOnly, Wheel } what;
    const char* at;
    int wheel = 0;
};

struct ClickCase {
    const char* name;
    std::vector<Gesture> gestures;
    std::vector<std::string> handled;
    int focus;                // the control with the focus after, 0: unchanged from the drive list
    int checked;              // the first check box's state after
    const char* shown;        // on the grid after, or null
    const char* hidden = nullptr;  // not on the grid after, or null
};

using G = Gesture::What;

const ClickCase kClickCases[] = {
    {"ButtonPressedAndReleasedOverIt", {{G::Click, "< 他 >"}}, {"other"}, kOtherButton, 0, nullptr},
    {"DefaultButton", {{G::Click, "<[OK]>"}}, {"ok"}, IDOK, 0, nullptr},
    // Let go elsewhere: the desktop takes the press back, the focus stays.
    {"ButtonReleasedElsewhereIsNotPressed",
     {{G::PressOnly, "< 他 >"}, {G::ReleaseOnly, "前の箱"}},
     {},
     kOtherButton,
     0,
     nullptr},
    {"CheckBoxToggles", {{G::Click, "前の箱"}}, {"check"}, kCheckBefore, 1, "[x] 前の箱"},
    {"CheckBoxTwiceIsBackOff", {{G::Click, "前の箱"}, {G::Click, "前の箱"}}, {"check", "check"}, kCheckBefore, 0,
     "[ ] 前の箱"},
    // The label of a group box, and a static text (cut to its place), take no clicks.
    {"LabelsTakeNoClicks", {{G::Click, "枠"}, {G::Click, "ドラ"}}, {}, 0, 0, nullptr},
    {"DropDownListOpens", {{G::Click, "PHYSICALDRIVE0"}}, {}, kDriveList, 0, "|PHYSICALDRIVE1"},
    {"OpenListChoosesTheItemClicked",
     // The field shows the first drive: the second is in the open list.
     {{G::Click, "PHYSICALDRIVE0"}, {G::Click, "PHYSICALDRIVE1"}},
     {"drive:1"},
     kDriveList,
     0,
     nullptr},
    {"PressOutsideTheOpenListClosesItOnly",
     {{G::Click, "PHYSICALDRIVE0"}, {G::Click, "< 他 >"}},
     {},
     kDriveList,
     0,
     nullptr},
    {"EditTakesTheFocus", {{G::Click, "4321"}}, {}, kNumberBox, 0, nullptr},
    // Three lines a step, as the desktop's wheel scrolls the dump.
    {"WheelOverTheDumpScrollsItsText", {{G::Wheel, "line 02", 1}}, {}, 0, 0, "line 04", "line 03"},
    {"WheelUpStopsAtTheTop", {{G::Wheel, "line 02", 1}, {G::Wheel, "line 05", -1}, {G::Wheel, "line 02", -1}}, {}, 0,
     0, "line 01"},
    // The wheel over a button does nothing to it or the dump.
    {"WheelOverAButtonDoesNothing", {{G::Wheel, "< 他 >", 1}}, {}, 0, 0, "line 01"},
};

void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminalClicks : public ::testing::TestWithParam<ClickCase> {
protected:
    void SetUp() override
    {
        TerminalSystem();
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        m_dialog.m_driveList.AddString("PHYSICALDRIVE0");
        m_dialog.m_driveList.AddString("PHYSICALDRIVE1");
        m_dialog.m_driveList.SetCurSel(0);
        m_dialog.GetDlgItem(kNumberBox)->SetWindowText("4321");
        std::string dump;
        for (int line = 1; line <= 40; ++line)
            dump += "line " + std::string(line < 10 ? "0" : "") + std::to_string(line) + "\r\n";
        m_dialog.m_dump.SetWindowText(dump.c_str());
        TerminalSystem().SetFocus(m_dialog.m_driveList.GetSafeHwnd());
    }

    CClickDialog m_dialog;
};

TEST_P(TerminalClicks, ClickLandsOnWhatTheGridShows)
{
    const ClickCase& c = GetParam();
    CTerminalWindowSystem& system = TerminalSystem();
    for (const Gesture& gesture : c.gestures) {
        const std::optional<Pointer> at = Locate(system.Paint(), gesture.at);
        ASSERT_TRUE(at.has_value()) << gesture.at << " not on the grid:\n" << system.Paint().Text();
        switch (gesture.what) {
        case G::Click: Click(system, *at); break;
        case G::PressOnly: system.Feed(at->Event(TerminalEventKind::MouseDown)); break;
        case G::ReleaseOnly: system.Feed(at->Event(TerminalEventKind::MouseUp)); break;
        case G::Wheel: system.Feed(at->Wheel(gesture.wheel)); break;
        }
        system.HandlePending();
    }
    EXPECT_EQ(m_dialog.m_handled, c.handled);
    const CWnd* focus = CWnd::GetFocus();
    EXPECT_EQ(focus != nullptr ? focus->GetDlgCtrlID() : 0, c.focus != 0 ? c.focus : kDriveList);
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(m_dialog.m_checkBefore, c.checked);
    if (c.shown != nullptr) {
        EXPECT_TRUE(Locate(system.Paint(), c.shown).has_value()) << c.shown << "\n" << system.Paint().Text();
    }
    if (c.hidden != nullptr) {
        EXPECT_FALSE(Locate(system.Paint(), c.hidden).has_value()) << c.hidden << "\n" << system.Paint().Text();
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, TerminalClicks, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalClicks, ModalWindowTakesClicksAndNothingOutsideIt)
{
    CTerminalWindowSystem& system = TerminalSystem();
    CClickDialog modal;
    int round = 0;
    system.OnInputWanted([&] {
        if (round++ != 0)
            return;
        // The corner of the screen lies outside every window.
        Click(system, {0, 0});
        const std::optional<Pointer> cancel = Locate(system.Paint(), "<キャンセル>");
        ASSERT_TRUE(cancel.has_value()) << system.Paint().Text();
        Click(system, *cancel);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    system.OnInputWanted({});
    EXPECT_TRUE(modal.m_handled.empty());
    EXPECT_TRUE(m_dialog.m_handled.empty());
}

TEST_F(TerminalClicks, RightClickOnTheBackgroundOpensTheSystemMenu)
{
    CTerminalWindowSystem& system = TerminalSystem();
    // Just under the caption: the drive label, which takes no clicks.
    std::optional<Pointer> at = Locate(system.Paint(), "試験");
    ASSERT_TRUE(at.has_value());
    ++at->row;
    std::string menu;
    system.OnInputWanted([&] {
        if (!menu.empty())
            return;
        menu = system.Paint().Text();
        system.Feed(terminaltest::Key(VK_ESCAPE));
    });
    Click(system, *at, 3);
    system.HandlePending();
    system.OnInputWanted({});
    EXPECT_NE(menu.find("閉じる"), std::string::npos) << menu;
    // A left click there does nothing.
    Click(system, *at);
    system.HandlePending();
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), kDriveList);
}

struct BoxCase {
    const char* name;
    const char* at;  // where the mouse goes down, or null: Esc
    const char* up;  // where it comes up
    int result;
};

const BoxCase kBoxCases[] = {
    {"ClickOnOk", "<[OK]>", "<[OK]>", IDOK},
    {"ClickOnCancel", "キャンセル", "キャンセル", IDCANCEL},
    // Went down on OK, came up on Cancel: neither; Esc then answers.
    {"PressAndReleaseOnDifferentButtons", "<[OK]>", "キャンセル", IDCANCEL},
    // A click on the box's text answers nothing.
    {"ClickOnTheText", "続けますか", "続けますか", IDCANCEL},
};

void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminalBoxClicks : public ::testing::TestWithParam<BoxCase> {};

TEST_P(TerminalBoxClicks, ChoosesTheButtonUnderThePointer)
{
    const BoxCase& c = GetParam();
    CTerminalWindowSystem& system = TerminalSystem();
    int round = 0;
    system.OnInputWanted([&] {
        const CCellGrid& grid = system.Paint();
        if (round++ == 0) {
            const std::optional<Pointer> down = Locate(grid, c.at);
            const std::optional<Pointer> up = Locate(grid, c.up);
            ASSERT_TRUE(down.has_value() && up.has_value()) << grid.Text();
            system.Feed(down->Event(TerminalEventKind::MouseDown));
            system.Feed(up->Event(TerminalEventKind::MouseUp));
        } else if (round == 2) {
            system.Feed(terminaltest::Key(VK_ESCAPE));
        }
    });
    EXPECT_EQ(AfxMessageBox(ResourceText("続けますか"), MB_OKCANCEL), c.result);
    system.OnInputWanted({});
}

INSTANTIATE_TEST_SUITE_P(Boxes, TerminalBoxClicks, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A list window with more rows than it shows.
class CListClickDialog : public CDialog {
public:
    CListClickDialog() : CDialog(kListDialog) {}
    std::vector<std::string> m_handled;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        using Map = CMessageMapOf<CListClickDialog>;
        static const Map::Entry entries[] = {
            Map::OnNotifyMessage(LVN_COLUMNCLICK, kFileList, &CListClickDialog::OnColumn),
            Map::OnNotifyMessage(LVN_ITEMACTIVATE, kFileList, &CListClickDialog::OnActivate),
        };
        static const Map map(CDialog::GetMessageMap(), entries);
        return &map;
    }

private:
    void OnColumn(NMHDR* header, LRESULT*)
    {
        m_handled.push_back("column:" + std::to_string(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem));
    }
    void OnActivate(NMHDR* header, LRESULT*)
    {
        m_handled.push_back("open:" + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem));
    }
};

class TerminalListClicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        TerminalSystem();
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        m_files.Attach(m_dialog.GetDlgItem(kFileList)->GetSafeHwnd());
        m_files.InsertColumn(0, ResourceText("名前"), LVCFMT_LEFT, 100);
        m_files.InsertColumn(1, ResourceText("大きさ"), LVCFMT_RIGHT, 60);
        for (int i = 0; i < 30; ++i)
            m_files.InsertItem(i, ("FILE" + std::to_string(100 + i) + ".TXT").c_str());
    }
    void TearDown() override { m_files.Detach(); }

    void ClickAt(const char* text)
    {
        CTerminalWindowSystem& system = TerminalSystem();
        const std::optional<Pointer> at = Locate(system.Paint(), text);
        ASSERT_TRUE(at.has_value()) << text << "\n" << system.Paint().Text();
        Click(system, *at);
        system.HandlePending();
    }

    CListClickDialog m_dialog;
    CListCtrl m_files;
};

TEST_F(TerminalListClicks, ClickSelectsTheRowAndTheSecondOpensIt)
{
    ClickAt("FILE102.TXT");
    EXPECT_EQ(m_files.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), kFileList);
    EXPECT_TRUE(m_dialog.m_handled.empty());
    // A second click at once on the same row is a double click.
    ClickAt("FILE102.TXT");
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"open:2"}));
    // A click on another row is not.
    ClickAt("FILE103.TXT");
    EXPECT_EQ(m_files.GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"open:2"}));
}

TEST_F(TerminalListClicks, ClickOnAHeadingReportsItsColumn)
{
    ClickAt("大きさ");
    ClickAt("名前");
    EXPECT_EQ(m_dialog.m_handled, (std::vector<std::string>{"column:1", "column:0"}));
    EXPECT_EQ(m_files.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(TerminalListClicks, WheelScrollsTheRowsNotTheSelection)
{
    CTerminalWindowSystem& system = TerminalSystem();
    ClickAt("FILE101.TXT");
    const std::optional<Pointer> over = Locate(system.Paint(), "FILE104.TXT");
    ASSERT_TRUE(over.has_value());
    system.Feed(over->Wheel(1));
    system.Feed(over->Wheel(1));
    system.HandlePending();
    EXPECT_EQ(m_files.GetTopIndex(), 6);
    EXPECT_EQ(m_files.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_FALSE(Locate(system.Paint(), "FILE105.TXT").has_value());
    EXPECT_TRUE(Locate(system.Paint(), "FILE106.TXT").has_value());
    // Far down, it stops with the last row at the bottom.
    for (int i = 0; i < 20; ++i)
        system.Feed(over->Wheel(1));
    system.HandlePending();
    EXPECT_EQ(m_files.GetTopIndex() + m_files.GetCountPerPage(), 30);
}

}  // namespace
