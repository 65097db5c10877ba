// Back and forward through the pages shown, as a browser goes: the history
// alone, and Alt+Left and Alt+Right in the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/BeepCounter.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CPageHistory.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

PageStep At(std::int64_t address, int showFat = 0)
{
    PageStep step;
    step.drive = "PHYSICALDRIVE0";
    step.mediumId = 7;
    step.address = address;
    step.showFat = showFat;
    return step;
}

// Record a list of pages, `true` marking one reached by paging, then read
// back what Back gives until it gives nothing.
struct HistoryCase {
    const char* name;
    std::vector<std::pair<std::int64_t, bool>> shown;
    std::vector<std::int64_t> back;  // the addresses Back gives, in order
};

const HistoryCase kHistories[] = {
    {"EachJumpIsAStep", {{0, false}, {512, false}, {4096, false}}, {512, 0}},
    // A run of PageDown is one step, which ends where the run ended.
    {"APagingRunIsOneStep", {{0, false}, {512, true}, {1024, true}, {1536, true}, {8192, false}}, {1536, 0}},
    {"TwoRunsApartAreTwoSteps", {{0, false}, {512, true}, {4096, false}, {4608, true}}, {4096, 512, 0}},
    // Showing the page where the history stands again adds nothing.
    {"TheSamePageTwiceIsOneStep", {{0, false}, {512, false}, {512, false}}, {0}},
};

class PageHistoryCases : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(PageHistoryCases, BackGoesThroughTheSteps)
{
    CPageHistory history;
    for (const auto& [address, paging] : GetParam().shown)
        history.Record(At(address), paging);
    std::vector<std::int64_t> back;
    for (PageStep step; history.Back(step);)
        back.push_back(step.address);
    EXPECT_EQ(back, GetParam().back);
}

INSTANTIATE_TEST_SUITE_P(History, PageHistoryCases, ::testing::ValuesIn(kHistories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageHistory, AStepAfterGoingBackDropsTheStepsAhead)
{
    CPageHistory history;
    for (std::int64_t address : {0, 512, 1024})
        history.Record(At(address), false);
    PageStep step;
    ASSERT_TRUE(history.Back(step));
    ASSERT_TRUE(history.Back(step));
    EXPECT_EQ(step.address, 0);
    ASSERT_TRUE(history.Forward(step));
    EXPECT_EQ(step.address, 512);
    history.Record(At(9000), false);
    EXPECT_FALSE(history.Forward(step));
    ASSERT_TRUE(history.Back(step));
    EXPECT_EQ(step.address, 512);
}

TEST(PageHistory, KeepsTheLastHundredSteps)
{
    CPageHistory history;
    for (std::int64_t i = 0; i < 150; ++i)
        history.Record(At(i * 512), false);
    EXPECT_EQ(history.GetStepCount(), CPageHistory::kMostSteps);
    PageStep step;
    int steps = 0;
    while (history.Back(step))
        ++steps;
    EXPECT_EQ(steps, 99);
    EXPECT_EQ(step.address, 50 * 512);
}

TEST(PageHistory, TheInterpretationMakesAnotherStep)
{
    CPageHistory history;
    history.Record(At(512, 0), false);
    history.Record(At(512, 1), false);
    PageStep step;
    ASSERT_TRUE(history.Back(step));
    EXPECT_EQ(step.showFat, 0);
}


class HistoryKeys : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_TEST_IMAGES(); }
    CTestDeviceLayer m_devices;
};

TEST_F(HistoryKeys, AltLeftAndAltRightRevisitPagesWithTheirInterpretation)
{
    m_devices.AddImage(0, Images().card16);
    BeepCounter beeps;
    RunProgram([&](CWnd& main) {
        Press(main, IDC_ROOT);  // 120800, as directory entries
        Press(main, IDC_FAT1);  // 100800, as FAT entries
        for (int i = 0; i < 3; ++i)
            wd::PressKey(main, VK_NEXT);  // one step, ending at 100e00
        // A typed address keeps the interpretation ticked: FAT entries.
        Type(main, IDC_ADDRESS, "200000");
        wd::PressKey(main, VK_RETURN);
        Press(main, IDC_SHOW_FAT);  // untick: the same page again, as bytes
        const auto back = [&] { wd::PressKey(main, VK_LEFT, wd::kAlt); };
        const auto forward = [&] { wd::PressKey(main, VK_RIGHT, wd::kAlt); };
        back();
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "200000");
        EXPECT_TRUE(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_FAT)));
        back();
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "100e00");
        back();
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "100800");
        back();
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "120800");
        EXPECT_TRUE(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_DIRECTORY)));
        EXPECT_FALSE(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_FAT)));
        EXPECT_EQ(beeps.Count(), 0);
        back();  // nothing before the first page
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "120800");
        EXPECT_EQ(beeps.Count(), 1);
        forward();
        forward();
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "100e00");
        EXPECT_TRUE(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_FAT)));
        forward();
        forward();
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "200000");
        EXPECT_FALSE(wd::IsChecked(*main.GetDlgItem(IDC_SHOW_FAT)));
    });
}

TEST_F(HistoryKeys, AStepOnAMediumChangedSinceIsSkippedWithABeep)
{
    m_devices.AddImage(0, Images().card16);
    m_devices.AddImage(1, Images().card16);
    BeepCounter beeps;
    RunProgram([&](CWnd& main) {
        // The highest-numbered drive is shown first: PHYSICALDRIVE1.
        Press(main, IDC_ROOT);
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 0);
        Press(main, IDC_FAT1);
        Press(main, IDC_DATA);
        // The card in drive 1 is changed: its page can no longer be shown.
        m_devices.ChangeMedium(1);
        wd::PressKey(main, VK_LEFT, wd::kAlt);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "100800");
        EXPECT_EQ(beeps.Count(), 0);
        wd::PressKey(main, VK_LEFT, wd::kAlt);
        // Only the changed drive's page was left: passed over, with a beep.
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "100800");
        EXPECT_EQ(beeps.Count(), 1);
    });
}

}  // namespace
