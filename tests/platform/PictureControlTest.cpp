// The framework's cell picture on each back end: the cells in their styles
// with their marks, pointing and opening a cell by mouse and keys, the
// description screen readers read, and the number of cells that fit as the
// control's size changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDialogResources.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CPictureCtrl.h"
#include "platform/dialog/CPictureModel.h"
#include "platform/dialog/testing/WindowDriver.h"

namespace wd = windowdriver;

namespace {

constexpr PictureCellStyle kStyles[] = {
    {RGB(229, 229, 229), '.'},
    {RGB(0, 205, 0), 'F'},
    {RGB(255, 0, 0), 'U'},
};

class CPictureDialog : public CDialog {
public:
    CPictureDialog() : CDialog(kPictureDialog) {}

    CPictureCtrl m_picture;
    std::vector<std::string> m_heard;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kPicture, m_picture);
    }

    const CMessageMap* GetMessageMap() const override
    {
        using Map = CMessageMapOf<CPictureDialog>;
        static const Map::Entry entries[] = {
            Map::OnNotifyMessage(PCN_POINTED, kPicture, &CPictureDialog::OnPointed),
            Map::OnNotifyMessage(PCN_ACTIVATED, kPicture, &CPictureDialog::OnActivated),
            Map::OnNotifyMessage(PCN_RESIZED, kPicture, &CPictureDialog::OnResized),
        };
        static const Map map(CDialog::GetMessageMap(), entries);
        return &map;
    }

private:
    static int CellOf(NMHDR* header) { return reinterpret_cast<NMPICTURE*>(header)->cell; }
    void OnPointed(NMHDR* header, LRESULT* /*result*/)
    {
        const int cell = CellOf(header);
        m_heard.push_back("point " + std::to_string(cell));
        m_picture.SetDescription(("cell " + std::to_string(cell)).c_str());
    }
    void OnActivated(NMHDR* header, LRESULT* /*result*/) { m_heard.push_back("open " + std::to_string(CellOf(header))); }
    void OnResized(NMHDR* /*header*/, LRESULT* /*result*/) { m_heard.push_back("resized"); }
};

class PictureWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        ASSERT_TRUE(wd::Activate(m_dialog));
        m_dialog.m_picture.SetStyles(kStyles);
    }

    // Two rows of six cells: ". F U . F U" and ". F U F" (the last row short).
    void SetCells(std::vector<std::uint8_t> marks = {})
    {
        const std::vector<std::uint8_t> values = {0, 1, 2, 0, 1, 2, 0, 1, 2, 1};
        m_dialog.m_picture.SetCells(6, values, marks);
    }

    CPictureDialog m_dialog;
};

TEST_F(PictureWindow, CellsShowInTheirStylesRowAfterRow)
{
    SetCells();
    EXPECT_EQ(wd::PictureLines(m_dialog.m_picture), (std::vector<std::string>{".FU.FU", ".FUF"}));
}

TEST_F(PictureWindow, MarksShowOverTheirCells)
{
    std::vector<std::uint8_t> marks(10, 0);
    marks[1] = kPictureMarkPage;
    marks[4] = kPictureMarkChain;
    marks[8] = kPictureMarkFinding;
    SetCells(marks);
#if MORVANE_DESKTOP_BACK_END
    // The page's frame leaves the square's middle in its colour; a chain's
    // dot and a finding's cross cover it.
    EXPECT_EQ(wd::PictureLines(m_dialog.m_picture), (std::vector<std::string>{".FU.*U", ".F*F"}));
#else
    // Without colours: '@' for the page, '!' for a finding, a chain's
    // letters reversed.
    EXPECT_EQ(wd::PictureLines(m_dialog.m_picture), (std::vector<std::string>{".@U.FU", ".F!F"}));
#endif
    m_dialog.m_picture.SetMarks({});
    EXPECT_EQ(wd::PictureLines(m_dialog.m_picture), (std::vector<std::string>{".FU.FU", ".FUF"}));
}

TEST_F(PictureWindow, PointingTellsTheCellAndAClickOrEnterOpensIt)
{
    SetCells();
    wd::PointPictureCell(m_dialog.m_picture, 7);
    EXPECT_EQ(m_dialog.m_picture.GetCursor(), 7);
    ASSERT_FALSE(m_dialog.m_heard.empty());
    EXPECT_EQ(m_dialog.m_heard.back(), "point 7");
    m_dialog.m_heard.clear();

    wd::ActivatePictureCell(m_dialog.m_picture, 3);
    EXPECT_EQ(m_dialog.m_heard, (std::vector<std::string>{"point 3", "open 3"}));
    m_dialog.m_heard.clear();

    // Enter opens the cursor's cell and does not reach the default button.
    wd::Focus(m_dialog.m_picture);
    wd::PressKey(m_dialog, VK_RETURN);
    EXPECT_EQ(m_dialog.m_heard, (std::vector<std::string>{"open 3"}));
}

struct KeyStep {
    int from;
    int key;
    int to;  // -1: the cursor stays and nothing is told
};

// Along a row and down; at the edges the cursor stays; Down into the short
// last row from past its end goes to its last cell.
constexpr KeyStep kKeySteps[] = {
    {3, VK_RIGHT, 4}, {3, VK_LEFT, 2},  {3, VK_DOWN, 9},  {5, VK_DOWN, 9}, {8, VK_UP, 2},
    {5, VK_RIGHT, -1}, {0, VK_LEFT, -1}, {2, VK_UP, -1}, {9, VK_DOWN, -1}, {4, VK_HOME, 0}, {1, VK_END, 9},
};

class PictureKeys : public PictureWindow, public ::testing::WithParamInterface<KeyStep> {};

TEST_P(PictureKeys, TheArrowsMoveTheCursorWithinThePicture)
{
    const KeyStep& step = GetParam();
    SetCells();
    m_dialog.m_picture.SetCursor(step.from);
    wd::Focus(m_dialog.m_picture);
    m_dialog.m_heard.clear();
    wd::PressKey(m_dialog, step.key);
    if (step.to < 0) {
        EXPECT_EQ(m_dialog.m_picture.GetCursor(), step.from);
        EXPECT_TRUE(m_dialog.m_heard.empty());
    } else {
        EXPECT_EQ(m_dialog.m_picture.GetCursor(), step.to);
        EXPECT_EQ(m_dialog.m_heard, (std::vector<std::string>{"point " + std::to_string(step.to)}));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PictureKeys, ::testing::ValuesIn(kKeySteps));

TEST_F(PictureWindow, NewCellsKeepTheCursorOnlyWhereItsCellStillIs)
{
    SetCells();
    m_dialog.m_picture.SetCursor(8);
    const std::vector<std::uint8_t> fewer = {1, 1, 1};
    m_dialog.m_picture.SetCells(3, fewer, {});
    EXPECT_EQ(m_dialog.m_picture.GetCursor(), -1);
    m_dialog.m_picture.SetCursor(2);
    m_dialog.m_picture.SetCells(3, fewer, {});
    EXPECT_EQ(m_dialog.m_picture.GetCursor(), 2);
}

TEST_F(PictureWindow, AResizeTellsTheOwnerAndMoreCellsFit)
{
    int columns = 0;
    int rows = 0;
    ASSERT_TRUE(m_dialog.m_picture.GetCapacity(columns, rows));
    EXPECT_GT(columns, 1);
    EXPECT_GT(rows, 1);
    m_dialog.m_heard.clear();
    RECT place;
    m_dialog.m_picture.GetWindowRect(&place);
    m_dialog.ScreenToClient(&place);
    m_dialog.m_picture.MoveWindow(place.left, place.top, 2 * (place.right - place.left), place.bottom - place.top);
    wd::ProcessEvents();
    EXPECT_EQ(m_dialog.m_heard, (std::vector<std::string>{"resized"}));
    int wider = 0;
    ASSERT_TRUE(m_dialog.m_picture.GetCapacity(wider, rows));
    EXPECT_GE(wider, 2 * columns - 1);
}

#if MORVANE_DESKTOP_BACK_END
TEST_F(PictureWindow, ScreenReadersReadItsNameAndTheCursorsCell)
{
    SetCells();
    EXPECT_EQ(wd::AccessibleName(m_dialog.m_picture), "地図");
    wd::PointPictureCell(m_dialog.m_picture, 4);
    EXPECT_EQ(wd::AccessibleDescription(m_dialog.m_picture), "cell 4");
}
#endif

}  // namespace
