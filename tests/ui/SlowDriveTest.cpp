// The window while a drive is slow to answer or never answers: it keeps
// painting, holds typed input back until the call returns, closes at once,
// and starts without the drive that does not answer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ProgramRun.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using Kind = CTestDeviceLayer::CallKind;
using namespace std::chrono_literals;

class SlowDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_IMAGES();
        m_devices.AddImage(0, Images().card16);
    }

    // Runs `script` from the window's loop as soon as a device call waits in
    // a block: that is, while the command that made it is still running.
    void WhileBlocked(std::function<void()> script)
    {
        wd::PostToLoop([this, script] {
            if (!m_devices.WaitUntilBlocked(0ms)) {
                WhileBlocked(script);
                return;
            }
            script();
        });
    }

    CTestDeviceLayer m_devices;
};

TEST_F(SlowDrive, WindowPaintsAndAnswersWhileAReadWaits)
{
    RunProgram([&](CWnd& dialog) {
        Press(dialog, IDC_BPB);
        const std::string page = Shown(dialog, IDC_DUMP);
        bool ran = false;
        m_devices.Block(Kind::Read, 0);
        WhileBlocked([&] {
            ran = true;
            EXPECT_TRUE(dialog.IsWindowVisible());
            // Painted as usual: the dump's text is on the picture, not a blank.
            EXPECT_NE(wd::PaintAndReadPixel(dialog, 2, 2), 0U);
            EXPECT_EQ(Shown(dialog, IDC_DUMP), page) << "the page changes only when the read returns";
            EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "100800");
            EXPECT_FALSE(wd::AccessibleName(*dialog.GetDlgItem(IDC_FAT1)).empty());
            m_devices.Unblock();
        });
        Press(dialog, IDC_FAT1);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "FAT1 0-255");
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "00100800");
    });
}

TEST_F(SlowDrive, InputTypedDuringTheWaitIsHandledAfterwardsInOrder)
{
    RunProgram([&](CWnd& dialog) {
        m_devices.Block(Kind::Read, 0);
        WhileBlocked([&] {
            Type(dialog, IDC_ADDRESS, "200");
            wd::PressKey(dialog, VK_RETURN);
            wd::PressKey(dialog, VK_NEXT);
            wd::ProcessEvents();
            EXPECT_EQ(Shown(dialog, IDC_LOCATION), "") << "no command ran inside the waiting one";
            m_devices.Unblock();
        });
        m_devices.ClearLog();
        Press(dialog, IDC_FAT1);
        // The command that waited ends first; then the typing, Enter and
        // PageDown, each as if the read had been quick.
        wd::ProcessEvents();
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "400");
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "00000400");
        std::vector<std::int64_t> reads;
        for (const auto& call : m_devices.GetLog())
            if (call.kind == Kind::Read)
                reads.push_back(call.offset);
        EXPECT_EQ(reads, (std::vector<std::int64_t>{0x100800, 0x200, 0x400}));
    });
}

struct Closer {
    const char* name;
    void (*close)(CWnd& dialog);
};

void PrintTo(const Closer& closer, std::ostream* out)
{
    *out << closer.name;
}

const Closer kClosers[] = {
    {"CloseBox", [](CWnd& dialog) { wd::CloseWindow(dialog); }},
    {"Escape", [](CWnd& dialog) { wd::PressKey(dialog, VK_ESCAPE); }},
};

class ClosingDuringAHungRead : public SlowDrive, public ::testing::WithParamInterface<Closer> {};

TEST_P(ClosingDuringAHungRead, HidesTheWindowAtOnceAndEndsTheDialog)
{
    RunProgram([&](CWnd& dialog) {
        Press(dialog, IDC_BPB);
        m_devices.Block(Kind::Read, -1);  // never answers while the test runs
        WhileBlocked([&] {
            Type(dialog, IDC_ADDRESS, "200");
            GetParam().close(dialog);
            EXPECT_FALSE(dialog.IsWindowVisible());
            wd::PressKey(dialog, VK_RETURN);
        });
        m_devices.ClearLog();
        Press(dialog, IDC_FAT1);
        wd::ProcessEvents();
        EXPECT_TRUE(static_cast<CDialog&>(dialog).HasEnded());
        EXPECT_FALSE(dialog.IsWindowVisible());
        EXPECT_EQ(m_devices.CountCalls(Kind::Read), 1) << "only the read that hangs: nothing typed before or after the close ran";
    });
}

INSTANTIATE_TEST_SUITE_P(Closers, ClosingDuringAHungRead, testing::ValuesIn(kClosers),
                         [](const auto& info) { return std::string(info.param.name); });

// The start-up's drive search under a budget and a grace of the test's own,
// chosen so that the outcome does not depend on how fast the machine is: an
// answer comes well within an hour, and a drive that never answers is given
// up whatever the clock says. The program's own values are pinned
// without waiting for them (StartupBudget in app_tests).
enum class Answer {
    Never,           // drive 0's open never answers while the test runs
    WhenSeenWaiting  // drive 0's open answers once the test has seen it wait
};

struct BudgetCase {
    const char* name;
    StartupTiming timing;
    Answer drive0;
    bool allDrivesHang;  // drives 1 to 9 are there too, and every open hangs
    std::vector<std::string> listed;
};

void PrintTo(const BudgetCase& c, std::ostream* out)
{
    *out << c.name;
}

const BudgetCase kBudgets[] = {
    {"ADriveAnsweringWithinTheBudgetIsListed", {1h, 0ms}, Answer::WhenSeenWaiting, false,
     {"PHYSICALDRIVE0", "PHYSICALDRIVE3"}},
    // Every call gets at least the grace, the hanging open too: two seconds
    // end it, and are ample for each call of drive 3, which answers at once.
    {"ADriveThatNeverAnswersIsLeftOut", {100ms, 2s}, Answer::Never, false, {"PHYSICALDRIVE3"}},
    {"ALateCallGetsTheGrace", {0ms, 1h}, Answer::WhenSeenWaiting, false, {"PHYSICALDRIVE0", "PHYSICALDRIVE3"}},
    {"EveryDriveHungShowsTheWindowWithAnEmptyList", {100ms, 10ms}, Answer::Never, true, {}},
};

class StartupBudget : public SlowDrive, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(StartupBudget, ListsTheDrivesThatAnswered)
{
    const BudgetCase& c = GetParam();
    if (c.allDrivesHang) {
        for (int n = 1; n < 10; ++n)
            m_devices.AddImage(n, Images().card16);
        m_devices.Block(Kind::Open, -1);
    } else {
        m_devices.AddImage(3, Images().floppy12);
        m_devices.Block(Kind::Open, 0);
    }
    std::thread answerer;
    if (c.drive0 == Answer::WhenSeenWaiting)
        answerer = std::thread([this] {
            EXPECT_TRUE(m_devices.WaitUntilBlocked(1h));
            m_devices.Unblock();
        });
    RunProgram(
        [&](CWnd& dialog) {
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_EQ(wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)), c.listed);
            if (c.listed.empty()) {
                EXPECT_EQ(Shown(dialog, IDC_BPB), "- - - -");
                return;
            }
            // The highest drive that answered is shown and works as usual.
            EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT12");
            Press(dialog, IDC_BPB);
            EXPECT_EQ(Shown(dialog, IDC_LOCATION), "BPB");
        },
        {}, c.timing);
    if (answerer.joinable())
        answerer.join();
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupBudget, testing::ValuesIn(kBudgets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlowDrive, ChoosingADriveWaitsAsLongAsItNeeds)
{
    m_devices.AddImage(1, Images().floppy12);
    RunProgram([&](CWnd& dialog) {
        m_devices.Block(Kind::Read, 0);
        bool ran = false;
        WhileBlocked([&] {
            ran = true;
            m_devices.Unblock();
        });
        wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), 0);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT16");
    });
}

}  // namespace
