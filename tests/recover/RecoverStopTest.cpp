// Stopping in the middle of a step: 中止 gives up the device call in flight
// and every call after it until the window takes the stop, so the reads that
// fail then say nothing about the card. The job ends its file with the last
// read that completed, writes nothing it did not read and lists nothing as
// unreadable for it. And planning a tree in bounded steps, as the progress
// window does, gives what planning it in one go gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecoverImages.h"
#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "platform/devices/DeviceCallWait.h"
#include "platform/devices/DeviceWorker.h"
#include "recover/CMemoryDestination.h"
#include "recover/CRecoverJob.h"
#include "recover/CRecoverPlanner.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace recoverimages;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::size_t kBigBytes = std::size_t{6} << 20;

// What the window's wait does when 中止 is pressed during a call: once the
// call hangs in the test layer's block, it gives up every device call and
// stops waiting. Installed for the object's life.
class CStopWhenBlocked final : public CDeviceCallWait {
public:
    explicit CStopWhenBlocked(CTestDeviceLayer& devices) : m_devices(devices) { InstallDeviceCallWait(this); }
    ~CStopWhenBlocked() override { InstallDeviceCallWait(nullptr); }
    CStopWhenBlocked(const CStopWhenBlocked&) = delete;
    CStopWhenBlocked& operator=(const CStopWhenBlocked&) = delete;

    bool Wait(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt) override
    {
        constexpr std::chrono::milliseconds kSlice{2};
        while (!call.WaitUntil(std::min(giveUpAt, DeviceClock::now() + kSlice))) {
            if (AreDeviceCallsGivenUp() || m_devices.WaitUntilBlocked(std::chrono::milliseconds(0))) {
                GiveUpDeviceCalls();
                return false;
            }
            if (DeviceClock::now() >= giveUpAt)
                return false;
        }
        return true;
    }

private:
    CTestDeviceLayer& m_devices;
};

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 151 + i / 4099 + 7) & 0xFF);
    return bytes;
}

// The sample FAT32 tree with BIG.BIN (6 MiB, one run on a fresh volume) on
// drive 0 of a test layer whose reads the test can hang, walked.
class StopInsideAStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_image = m_dir.File("fat32.img");
        ASSERT_TRUE(walkimages::MakeFatSample(m_image, {"-F", "32", "-s", "1", "34000"})) << imagetools::LastFailure();
        imagetools::WriteFile(m_dir.File("BIG.BIN"), m_big);
        ASSERT_TRUE(imagetools::Run({"mcopy", "-i", m_image, m_dir.File("BIG.BIN"), "::/"})) << imagetools::LastFailure();
        m_devices.AddImage(0, m_image);
        FatLayout layout;
        ASSERT_TRUE(m_disk.Probe("PHYSICALDRIVE0") && m_disk.GetLayout(layout));
        m_source = std::make_unique<CDiskWalkSource>(m_disk);
        ASSERT_TRUE(m_walk.Start(*m_source, layout));
        while (m_walk.Step()) {
        }
        const long big = walkimages::FindRow(m_walk, "BIG.BIN");
        const long readme = walkimages::FindRow(m_walk, "README.TXT");
        ASSERT_GT(big, 0);
        ASSERT_GT(readme, 0);
        m_plans.resize(2);
        const VolumeFacts facts = m_disk.GetVolumeFacts();
        ASSERT_TRUE(PlanRow(m_walk, static_cast<std::uint32_t>(big), *m_source, facts, m_plans[0]));
        ASSERT_TRUE(PlanRow(m_walk, static_cast<std::uint32_t>(readme), *m_source, facts, m_plans[1]));
        ASSERT_EQ(m_plans[0].runs.size(), 1U) << "BIG.BIN should lie in one run";
        ASSERT_FALSE(m_plans[0].runs[0].zeros);
    }

    void TearDown() override
    {
        ResumeDeviceCalls();
        m_devices.Unblock();
        CDeviceWorker::WaitForGivenUpCalls();
    }

    imagetools::TempDir m_dir;
    std::string m_image;
    const std::vector<std::uint8_t> m_big = Pattern(kBigBytes);
    CTestDeviceLayer m_devices;
    CFatDisk m_disk;
    std::unique_ptr<CDiskWalkSource> m_source;
    CFileWalk m_walk;
    std::vector<FilePlan> m_plans;
};

struct StopCase {
    const char* name;
    std::int64_t stopAt;        // bytes into BIG.BIN where the reads hang
    std::int64_t badSectorAt;   // bytes into BIG.BIN of a sector a mapfile marks bad; -1: no mapfile
};

constexpr StopCase kStopCases[] = {
    {"AtTheFirstRead", 0, -1},
    {"AfterThreeChunks", 3 * kMiB, -1},
    {"AfterBadAreasOfAMapfile", 3 * kMiB, kMiB + 4096},
};

class StopInsideAStepCase : public StopInsideAStep, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopInsideAStepCase, KeepsWhatWasReadAndWritesNothingUnread)
{
    const StopCase& stop = GetParam();
    const std::int64_t start = m_plans[0].runs[0].address;
    const std::uint32_t sectorSize = m_source->GetBytesPerSector();
    CMapfile badAreas;
    if (stop.badSectorAt >= 0) {
        const std::int64_t bad = start + stop.badSectorAt;
        MapfileFault fault;
        ASSERT_TRUE(badAreas.Append({0, bad, MapfileStatus::kFinished}, fault));
        ASSERT_TRUE(badAreas.Append({bad, sectorSize, MapfileStatus::kBadSector}, fault));
        ASSERT_TRUE(badAreas.Append({bad + sectorSize, m_source->GetDriveBytes() - bad - sectorSize,
                                     MapfileStatus::kFinished}, fault));
    }

    CMemoryDestination destination;
    CRecoverJob job;
    m_devices.BlockFrom(CTestDeviceLayer::CallKind::Read, 0, start + stop.stopAt);
    {
        CStopWhenBlocked wait(m_devices);
        job.Start(*m_source, m_plans, destination, stop.badSectorAt >= 0 ? &badAreas : nullptr);
        // The whole file fits in one step: the stop comes inside it.
        EXPECT_FALSE(job.Step()) << "the stop ends the job inside its step";
    }
    ResumeDeviceCalls();
    const RecoverProgress progress = job.GetProgress();
    EXPECT_TRUE(progress.done);
    EXPECT_TRUE(progress.stopped);
    ASSERT_EQ(job.GetSaved().size(), 1U) << "README.TXT was never begun";
    const SavedFile& saved = job.GetSaved()[0];
    EXPECT_TRUE(saved.stopped);
    EXPECT_FALSE(saved.complete);
    EXPECT_EQ(saved.error, "") << "a stop is not a failure";

    const auto file = destination.GetFiles().find(saved.target);
    ASSERT_NE(file, destination.GetFiles().end());
    EXPECT_TRUE(file->second.closed);
    const std::vector<std::uint8_t>& kept = file->second.bytes;
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(stop.stopAt)) << "the file ends where the last completed read ends";
    std::vector<std::uint8_t> expected(m_big.begin(), m_big.begin() + stop.stopAt);
    if (stop.badSectorAt >= 0)
        std::fill_n(expected.begin() + stop.badSectorAt, sectorSize, std::uint8_t{0});
    EXPECT_TRUE(kept == expected);
    EXPECT_EQ(saved.sha256, Sha256Sum(kept));

    // Only what the mapfile excluded is unreadable, and the reads list no
    // failure the stop caused.
    const std::uint64_t excluded = stop.badSectorAt >= 0 ? sectorSize : 0;
    EXPECT_EQ(saved.unreadableBytes, excluded);
    EXPECT_EQ(progress.unreadableBytes, excluded);
    EXPECT_EQ(job.GetReadMap().GetTotal(MapfileStatus::kBadSector).bytes, 0);

    std::string error;
    std::string reportName;
    ASSERT_TRUE(job.WriteReport(destination, RecoverSource{}, error, &reportName)) << error;
    const std::vector<std::uint8_t>& report = destination.GetFiles().at(reportName).bytes;
    const std::string json(report.begin(), report.end());
    EXPECT_NE(json.find("\"complete\":false,\"skipped\":false,\"stopped\":true,\"error\":\"\""), std::string::npos) << json;
}

INSTANTIATE_TEST_SUITE_P(Stops, StopInsideAStepCase, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Planning in steps: the same plans in the same order as PlanTree, whatever
// the step's size, for the root and for a folder, with deleted rows or not.
struct TreeCase {
    const char* name;
    const char* folder;  // nullptr: the root
    bool deleted;
};

constexpr TreeCase kTreeCases[] = {
    {"RootLive", nullptr, false},
    {"RootWithDeleted", nullptr, true},
    {"FolderWithDeleted", "DCIM", true},
};

class PlanTreeInSteps : public ::testing::TestWithParam<TreeCase> {};

TEST_P(PlanTreeInSteps, GivesWhatPlanningInOneGoGives)
{
    const TreeCase& tree = GetParam();
    imagetools::TempDir dir;
    const std::string image = dir.File("fat16.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "16", "-s", "1", "8192"})) << imagetools::LastFailure();
    walkimages::ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    std::uint32_t top = 0;
    if (tree.folder != nullptr) {
        const long row = walkimages::FindRow(walked.Walk(), tree.folder);
        ASSERT_GT(row, 0) << tree.folder;
        top = static_cast<std::uint32_t>(row);
    }
    const VolumeFacts facts = walked.Disk().GetVolumeFacts();
    std::vector<FilePlan> whole;
    ASSERT_TRUE(PlanTree(walked.Walk(), top, tree.deleted, walked.Source(), facts, whole));
    ASSERT_GT(whole.size(), 1U);

    for (const std::size_t rows : {std::size_t{1}, std::size_t{3}}) {
        CRecoverPlanner planner(walked.Walk(), walked.Source(), facts);
        ASSERT_TRUE(planner.BeginTree(top, tree.deleted));
        std::vector<FilePlan> stepped;
        std::uint64_t left = planner.GetTreeRowsLeft();
        int steps = 0;
        while (planner.StepTree(stepped, rows)) {
            ++steps;
            EXPECT_LT(planner.GetTreeRowsLeft(), left) << "every step moves on";
            left = planner.GetTreeRowsLeft();
        }
        EXPECT_EQ(planner.GetTreeRowsLeft(), 0U);
        EXPECT_GT(steps, 1) << "bounded steps, not one";
        ASSERT_EQ(stepped.size(), whole.size()) << rows;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(stepped[i].row, whole[i].row) << i;
            EXPECT_EQ(stepped[i].target, whole[i].target) << i;
            EXPECT_EQ(stepped[i].way, whole[i].way) << i;
            EXPECT_EQ(stepped[i].runs.size(), whole[i].runs.size()) << i;
        }
    }
    CRecoverPlanner planner(walked.Walk(), walked.Source(), facts);
    EXPECT_FALSE(planner.BeginTree(static_cast<std::uint32_t>(walked.Walk().GetRowCount()), tree.deleted));
    std::vector<FilePlan> none;
    EXPECT_FALSE(planner.StepTree(none));
    EXPECT_TRUE(none.empty());
}

INSTANTIATE_TEST_SUITE_P(Trees, PlanTreeInSteps, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
