// Device calls on the worker: a drive that stops answering is given up
// without leaving anything behind, and a medium changed since the probe is
// never read as the probed one.
#include <gtest/gtest.h>

#include <chrono>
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
        CDeviceCallBudget budget(100ms);
        EXPECT_FALSE(disk.Probe("PHYSICALDRIVE0")) << "left out, as a drive that does not open";
        EXPECT_EQ(disk.GetMediaTypeText(), "Unknown");
        // The next drive runs on a fresh worker while the first is stuck.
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

TEST(DeviceWorker, WithoutABudgetACallWaitsAsLongAsTheDriveNeeds)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, FloppyDisk());
    devices.Block(Kind::Read, 0);
    std::thread releaser([&] {
        EXPECT_TRUE(devices.WaitUntilBlocked(5s));
        std::this_thread::sleep_for(200ms);
        devices.Unblock();
    });
    CFatDisk disk;
    EXPECT_TRUE(disk.Probe("PHYSICALDRIVE0"));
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

struct MediumCase {
    const char* name;
    void (*change)(CTestDeviceLayer& devices);
};

void PrintTo(const MediumCase& c, std::ostream* out)
{
    *out << c.name;
}

const MediumCase kMediumChanges[] = {
    {"AnotherMediumInserted", [](CTestDeviceLayer& devices) { devices.ChangeMedium(0); }},
    {"DeviceGone", [](CTestDeviceLayer& devices) { devices.RemoveDrive(0); }},
    {"AnotherImageInItsPlace",
     [](CTestDeviceLayer& devices) { devices.AddBytes(0, std::vector<std::uint8_t>(2880 * 512, 0xEE)); }},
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
    if (disk.Probe("PHYSICALDRIVE0")) {
        EXPECT_TRUE(disk.ReadSectorAt(512, sector.data()));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, MediumChange, testing::ValuesIn(kMediumChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
