// Boot records that claim far more than the drive holds: the step back along
// a chain scans only the FAT that exists, and counts a bounded number of
// unreadable sectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/CChainSteps.h"
#include "files/CMemoryWalkSource.h"
#include "tests/files/WalkImages.h"
#include "tests/support/DeepTree.h"
#include "tests/support/ImageTools.h"

namespace {

struct ClaimCase {
    const char* name;
    std::uint64_t imageBytes;
    std::uint32_t totalSectors;
    std::uint32_t fatSectors;
    std::uint8_t sectorsPerCluster;
};

// FAT1 begins after 32 reserved sectors, at byte 16384.
const ClaimCase kClaims[] = {
    // The first 10 MiB of a 2 TB card: 65 million clusters, 2.6 million of
    // whose entries the dump holds.
    {"PartialDumpOf2TB", 10 << 20, 0xFFFFFFFF, 524288, 64},
    // A dump that ends inside the reserved sectors: no FAT at all.
    {"DumpEndsBeforeTheFat", 8192, 0xFFFFFFFF, 524288, 64},
};

class ClaimingBootRecord : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimingBootRecord, TheStepBackScansOnlyTheFatOnTheDrive)
{
    const ClaimCase& c = GetParam();
    imagetools::TempDir dir;
    const std::string image = dir.File("claims.img");
    ASSERT_TRUE(deeptree::MakeClaimingFat32(image, c.imageBytes, c.totalSectors, c.fatSectors, c.sectorsPerCluster));
    walkimages::ImageWalk walked(image);
    ASSERT_TRUE(walked.Layout().valid);

    CMemoryWalkSource source(imagetools::ReadFile(image), 512);
    CChainSteps steps(source, walked.Layout());
    ASSERT_TRUE(steps.IsValid());
    const std::uint64_t onDrive = c.imageBytes > 16384 ? (c.imageBytes - 16384) / 4 : 0;
    std::uint32_t previous = 0;
    ASSERT_EQ(steps.BeginPrevious(1000, previous), CChainSteps::Search::kRunning);
    EXPECT_EQ(steps.GetScanProgress().second, onDrive > 2 ? onDrive - 2 : 0);
    CChainSteps::Search search = CChainSteps::Search::kRunning;
    while (search == CChainSteps::Search::kRunning)
        search = steps.StepPrevious(previous);
    // Nothing points at cluster 1000, and nothing past the drive was asked for.
    EXPECT_EQ(search, CChainSteps::Search::kNone);
    EXPECT_EQ(steps.GetUnreadableSectorCount(), 0u);
    EXPECT_LE(source.GetReadCount(), onDrive * 4 / 512 / 16 + 2);
}

INSTANTIATE_TEST_SUITE_P(HostileCard, ClaimingBootRecord, ::testing::ValuesIn(kClaims),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChainStepsScan, FindsTheJumpAndCanBeStoppedAndBegunAgain)
{
    imagetools::TempDir dir;
    const std::string image = dir.File("claims.img");
    ASSERT_TRUE(deeptree::MakeClaimingFat32(image, 4 << 20, 0xFFFFFFFF, 524288, 64));
    walkimages::ImageWalk walked(image);
    std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    // Cluster 900000 names 7 as the next; the entry lies deep in the scan.
    const std::size_t entry = 16384 + 4 * 900000 % (bytes.size() - 16384 - 4);
    const std::uint32_t from = static_cast<std::uint32_t>((entry - 16384) / 4);
    bytes[entry] = 7;
    CMemoryWalkSource source(std::move(bytes), 512);
    CChainSteps steps(source, walked.Layout());
    std::uint32_t previous = 0;
    ASSERT_EQ(steps.BeginPrevious(7, previous), CChainSteps::Search::kRunning);
    ASSERT_EQ(steps.StepPrevious(previous), CChainSteps::Search::kRunning);
    EXPECT_GT(steps.GetScanProgress().first, 0u);
    steps.StopPrevious();
    EXPECT_EQ(steps.StepPrevious(previous), CChainSteps::Search::kNone);
    // Begun again, it scans from the start and finds the link.
    EXPECT_TRUE(steps.GetPreviousCluster(7, previous));
    EXPECT_EQ(previous, from);
}

}  // namespace
