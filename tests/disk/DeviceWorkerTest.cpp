// Device calls on the worker: a drive that stops answering is given up
// without leaving anything behind, and a medium changed since the probe is
// never read as the probed one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <thread>

#include "disk/CFatDisk.h"
#include "platform/devices/DeviceWorker.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

using sectors::BootRecord;
using sectors::Bpb;
using sectors::Disk;
using Kind = CTestDeviceLayer::CallKind;
using namespace std::chrono_literals;

std::vector<std::uint8_t> FloppyDisk()
{
    return Disk(512, 2880, {{0, BootRecord(Bpb{})}, {1, std::vector<std::uint8_t>(512, 0x5A)}});
}

struct HangCase {
    const char* name;
    Kind hangs;
};

void PrintTo(const HangCase& c, std::ostream* out)
{
    *out << c.name;
}

const HangCase kHangs[] = {
    {"Open", Kind::Open},
    {"Lock", Kind::Lock},
    {"Geometry", Kind::Geometry},
    {"Size", Kind::GeometryEx},
    {"Position", Kind::Position},
    {"Read", Kind::Read},
};

class GivenUpCall : public testing::TestWithParam<HangCase> {};

TEST_P(GivenUpCall, ProbeFailsAndTheDriveIsClosedWhenTheCallReturns)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, FloppyDisk());
    devices.AddBytes(1, FloppyDisk());
    devices.Block(GetParam().hangs, 0);
    CFatDisk disk;
    {
        // The hanging call is given up at the budget's end, and any later
        // call that hangs at once: a drive that never answers is given up
        // whatever the clock says.
        CDeviceCallBudget budget(100ms, 0ms);
        EXPECT_FALSE(disk.Probe("PHYSICALDRIVE0")) << "left out, as a drive that does not open";
        EXPECT_EQ(disk.GetMediaTypeText(), "Unknown");
    }
    {
        // The next drive runs on a fresh worker while the first is stuck,
        // with a budget that no answering drive outlasts; a call queued
        // behind the stuck one would fail when it ends.
        CDeviceCallBudget budget(30s, 0ms);
        EXPECT_TRUE(disk.Probe("PHYSICALDRIVE1"));
    }
    devices.Unblock();
    CDeviceWorker::WaitForGivenUpCalls();
    EXPECT_EQ(devices.CountOpenHandles(), 0) << "the stuck call's handle is closed once it returns";
    // Nothing of the given-up call trips a later one.
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    std::vector<std::uint8_t> sector(512);
    EXPECT_TRUE(disk.ReadSectorAt(512, sector.data()));
    EXPECT_EQ(sector[0], 0x5A);
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, GivenUpCall, testing::ValuesIn(kHangs),
                         [](const auto& info) { return std::string(info.param.name); });

// A call is given up at the end of the budget, or, made after it, at the end
// of its grace; without a budget, never. Pinned on the clock's values, so
// that no test waits for a budget to run out to show it.
TEST(DeviceCallBudget, WhenACallIsGivenUp)
{
    const auto now = DeviceClock::now();
    EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(now), DeviceClock::time_point::max());
    DeviceClock::time_point made;
    {
        const auto before = DeviceClock::now();
        CDeviceCallBudget budget(2s, 300ms);
        const auto after = DeviceClock::now();
        const auto end = CDeviceWorker::GiveUpTimeOfACallAt(before);
        EXPECT_GE(end, before + 2s);
        EXPECT_LE(end, after + 2s);
        EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(end - 1s), end) << "within the budget: its end";
        EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(end - 200ms), end + 100ms) << "the grace outlasts the budget";
        EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(end + 1h), end + 1h + 300ms) << "after it: the grace";
        {
            CDeviceCallBudget inner(0ms, 0ms);
            EXPECT_LE(CDeviceWorker::GiveUpTimeOfACallAt(before), DeviceClock::now());
        }
        EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(end + 1h), end + 1h + 300ms) << "restored with the inner one's end";
        made = end;
    }
    EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(made), DeviceClock::time_point::max()) << "gone with the budget";
}

// What the budget does to a read that answers once the test has seen it
// wait, or never: each case is chosen so that no clock decides the outcome.
struct BudgetCase {
    const char* name;
    std::chrono::milliseconds budget;
    std::chrono::milliseconds grace;
    bool answers;
    bool probed;
};

void PrintTo(const BudgetCase& c, std::ostream* out)
{
    *out << c.name;
}

const BudgetCase kBudgets[] = {
    {"AnAnswerWithinTheBudgetCounts", 1h, 0ms, true, true},
    {"NoAnswerWithinTheBudgetIsGivenUp", 50ms, 0ms, false, false},
    {"ALateCallGetsTheGrace", 0ms, 1h, true, true},
    {"ALateCallWithoutAnswerIsGivenUpAfterTheGrace", 0ms, 20ms, false, false},
};

class Budget : public testing::TestWithParam<BudgetCase> {};

TEST_P(Budget, ProbesWhatAnswersInTime)
{
    const BudgetCase& c = GetParam();
    CTestDeviceLayer devices;
    devices.AddBytes(0, FloppyDisk());
    devices.Block(Kind::Read, 0);
    std::thread answerer;
    if (c.answers)
        answerer = std::thread([&] {
            EXPECT_TRUE(devices.WaitUntilBlocked(1h));
            devices.Unblock();
        });
    CFatDisk disk;
    {
        CDeviceCallBudget budget(c.budget, c.grace);
        EXPECT_EQ(disk.Probe("PHYSICALDRIVE0"), c.probed);
    }
    if (answerer.joinable())
        answerer.join();
    devices.Unblock();
    CDeviceWorker::WaitForGivenUpCalls();
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Budget, testing::ValuesIn(kBudgets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceWorker, WithoutABudgetACallWaitsAsLongAsTheDriveNeeds)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, FloppyDisk());
    devices.Block(Kind::Read, 0);
    std::atomic<bool> probed{false};
    std::thread releaser([&] {
        EXPECT_TRUE(devices.WaitUntilBlocked(1h));
        // No budget is in force, so nothing gives the waiting read up; the
        // probe is still waiting for it.
        EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(DeviceClock::now()), DeviceClock::time_point::max());
        EXPECT_FALSE(probed);
        devices.Unblock();
    });
    CFatDisk disk;
    EXPECT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    probed = true;
    FatLayout layout;
    EXPECT_TRUE(disk.GetLayout(layout));
    releaser.join();
}

TEST(DeviceWorker, CallsRunOnTheWorkerOrInlineWhenAskedTo)
{
    std::thread::id ranOn;
    EXPECT_TRUE(CDeviceWorker::Run(INVALID_HANDLE_VALUE, [&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    {
        CInlineDeviceCalls inlineCalls;
        EXPECT_TRUE(CDeviceWorker::Run(INVALID_HANDLE_VALUE, [&] { ranOn = std::this_thread::get_id(); }));
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    }
    EXPECT_TRUE(CDeviceWorker::Run(INVALID_HANDLE_VALUE, [&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// A call started runs while the caller goes on, behind the calls made
// before it; a call made after it waits its turn.
TEST(DeviceWorker, AStartedCallRunsWhileTheCallerWorksInTheOrderMade)
{
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::vector<int> order;
    CStartedDeviceCall first = CDeviceWorker::Start(INVALID_HANDLE_VALUE, [&] {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return go; });
        order.push_back(1);
    });
    CStartedDeviceCall second = CDeviceWorker::Start(INVALID_HANDLE_VALUE, [&] {
        std::lock_guard lock(mutex);
        order.push_back(2);
    });
    // Back here while the first still waits to be released.
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty());
        go = true;
    }
    released.notify_all();
    EXPECT_TRUE(CDeviceWorker::Run(INVALID_HANDLE_VALUE, [&] { order.push_back(3); }));
    EXPECT_TRUE(CDeviceWorker::Finish(second));
    EXPECT_TRUE(CDeviceWorker::Finish(first));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Finished once: a second Finish has nothing to wait for.
    EXPECT_FALSE(CDeviceWorker::Finish(first));
}

// A call given up while a started call waited behind it on the same worker:
// the worker still runs the started call once the hung one returns, so its
// Finish is not left waiting for ever, and later calls go to a fresh worker.
TEST(DeviceWorker, ACallQueuedBehindAHungOneStillRuns)
{
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::atomic<bool> queuedRan{false};
    CStartedDeviceCall hung = CDeviceWorker::Start(INVALID_HANDLE_VALUE, [&] {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return go; });
    });
    CStartedDeviceCall queued = CDeviceWorker::Start(INVALID_HANDLE_VALUE, [&] { queuedRan = true; });
    {
        const CDeviceCallBudget budget(50ms, 0ms);
        EXPECT_FALSE(CDeviceWorker::Finish(hung));
    }
    // A fresh worker answers while the hung one still hangs.
    EXPECT_TRUE(CDeviceWorker::Run(INVALID_HANDLE_VALUE, [] {}));
    EXPECT_FALSE(queuedRan);
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    EXPECT_TRUE(CDeviceWorker::Finish(queued));
    EXPECT_TRUE(queuedRan);
    CDeviceWorker::WaitForGivenUpCalls();
}

struct MediumCase {
    const char* name;
    void (*change)(CTestDeviceLayer& devices);
    bool probedAgain;         // whether a new probe finds a drive
    std::uint8_t sectorByte;  // then: every byte of sector 1 as read after it
};

void PrintTo(const MediumCase& c, std::ostream* out)
{
    *out << c.name;
}

const MediumCase kMediumChanges[] = {
    {"AnotherMediumInserted", [](CTestDeviceLayer& devices) { devices.ChangeMedium(0); }, true, 0x5A},
    {"DeviceGone", [](CTestDeviceLayer& devices) { devices.RemoveDrive(0); }, false, 0},
    {"AnotherImageInItsPlace",
     [](CTestDeviceLayer& devices) { devices.AddBytes(0, std::vector<std::uint8_t>(2880 * 512, 0xEE)); }, true, 0xEE},
};

class MediumChange : public testing::TestWithParam<MediumCase> {};

TEST_P(MediumChange, ReadsFailUntilTheDriveIsProbedAgain)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, FloppyDisk());
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    std::vector<std::uint8_t> sector(512, 0xCC);
    ASSERT_TRUE(disk.ReadSectorAt(512, sector.data()));

    GetParam().change(devices);
    std::fill(sector.begin(), sector.end(), 0xCC);
    EXPECT_FALSE(disk.ReadSectorAt(512, sector.data()));
    EXPECT_EQ(sector, std::vector<std::uint8_t>(512, 0xCC)) << "no byte of the other medium";
    EXPECT_EQ(devices.CountOpenHandles(), 0);
    FatLayout layout;
    EXPECT_TRUE(disk.GetLayout(layout)) << "the probed facts stay until the next probe";

    // A new probe binds what is in the drive now, if anything.
    ASSERT_EQ(disk.Probe("PHYSICALDRIVE0"), GetParam().probedAgain);
    std::fill(sector.begin(), sector.end(), 0xCC);
    EXPECT_EQ(disk.ReadSectorAt(512, sector.data()), GetParam().probedAgain);
    if (GetParam().probedAgain)
        EXPECT_EQ(sector, std::vector<std::uint8_t>(512, GetParam().sectorByte)) << "the bytes of the medium in the drive now";
    else
        EXPECT_EQ(sector, std::vector<std::uint8_t>(512, 0xCC)) << "nothing read from a drive that is gone";
}

INSTANTIATE_TEST_SUITE_P(Changes, MediumChange, testing::ValuesIn(kMediumChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
