// Who holds a cluster, and the steps along a chain, on a tiny hand-made
// volume whose every cluster is known.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "TinyVolume.h"
#include "files/CChainSteps.h"
#include "files/CFileWalk.h"
#include "files/CMemoryWalkSource.h"

namespace {

// A.TXT 2-3-4; B.TXT 10 then 12 (11 between them free); the deleted OLD.BAK
// from 20 for 3 clusters; 30 in a chain of no file (lost); 31 bad.
TinyVolume Sample()
{
    TinyVolume v;
    v.RootEntry("A       TXT", 0x20, 2, 1536);
    v.Chain({2, 3, 4});
    v.RootEntry("B       TXT", 0x20, 10, 1024);
    v.Chain({10, 12});
    v.RootEntry("\xe5OLD    BAK", 0x20, 20, 1500);
    v.Chain({30});
    v.SetFat(31, 0xFF7);
    return v;
}

struct OwnerCase {
    std::uint32_t cluster;
    ClusterOwner::Kind kind;
    const char* path;       // the owner's, or the deleted guess's; empty for none
};

const OwnerCase kOwners[] = {
    {2, ClusterOwner::kFile, "A.TXT"},
    {4, ClusterOwner::kFile, "A.TXT"},
    {10, ClusterOwner::kFile, "B.TXT"},
    {11, ClusterOwner::kFree, ""},
    {12, ClusterOwner::kFile, "B.TXT"},
    {21, ClusterOwner::kFree, "_OLD.BAK"},
    {23, ClusterOwner::kFree, ""},
    {30, ClusterOwner::kLost, ""},
    {31, ClusterOwner::kBad, ""},
    {1, ClusterOwner::kOutside, ""},
    {63, ClusterOwner::kOutside, ""},
};

class ClusterOwnerOf : public testing::TestWithParam<OwnerCase> {};

TEST_P(ClusterOwnerOf, Cluster)
{
    CMemoryWalkSource source(Sample().bytes, TinyVolume::kSector);
    CFileWalk walk;
    ASSERT_TRUE(walk.Start(source, TinyVolume::Layout()));
    EXPECT_EQ(walk.GetOwner(2).kind, ClusterOwner::kUnknown) << "no map before the walk is done";
    while (walk.Step()) {
    }
    const OwnerCase& c = GetParam();
    const ClusterOwner owner = walk.GetOwner(c.cluster);
    EXPECT_EQ(owner.kind, c.kind);
    const std::string expected = c.path;
    if (c.kind == ClusterOwner::kFile) {
        EXPECT_EQ(std::string(walk.GetPath(owner.row).View()), expected);
    } else if (!expected.empty()) {
        EXPECT_TRUE(owner.hasGuess && std::string(walk.GetPath(owner.guessRow).View()) == expected);
    } else {
        EXPECT_FALSE(owner.hasGuess);
    }
}

INSTANTIATE_TEST_SUITE_P(TinyVolume, ClusterOwnerOf, testing::ValuesIn(kOwners));

struct StepCase {
    std::uint32_t cluster;
    bool hasNext;
    std::uint32_t next;
    bool hasPrevious;
    std::uint32_t previous;
};

const StepCase kSteps[] = {
    {2, true, 3, false, 0},    // the start of A.TXT
    {3, true, 4, true, 2},
    {4, false, 0, true, 3},    // its end
    {10, true, 12, false, 0},
    {12, false, 0, true, 10},  // a jump over the free 11
    {11, false, 0, false, 0},  // free
    {31, false, 0, false, 0},  // bad
    {30, false, 0, false, 0},  // a chain of one
    {1, false, 0, false, 0},   // no cluster
};

class ChainStep : public testing::TestWithParam<StepCase> {};

TEST_P(ChainStep, NextAndPreviousByFat1)
{
    const StepCase& c = GetParam();
    CMemoryWalkSource source(Sample().bytes, TinyVolume::kSector);
    CFileWalk walk;
    ASSERT_TRUE(walk.Start(source, TinyVolume::Layout()));
    while (walk.Step()) {
    }
    // Without a walk, and with a complete one; with the index of jumps, and
    // with an index too small for them, so that each step back scans FAT1.
    constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
    for (const auto& [with, mostJumps] : {std::pair<CFileWalk*, std::size_t>{nullptr, kAny}, {&walk, kAny}, {nullptr, 0}, {&walk, 0}}) {
        CChainSteps steps(source, TinyVolume::Layout(), mostJumps);
        steps.UseWalk(with);
        std::uint32_t next = 0;
        std::uint32_t previous = 0;
        EXPECT_EQ(steps.GetNextCluster(c.cluster, next), c.hasNext);
        if (c.hasNext) {
            EXPECT_EQ(next, c.next);
        }
        EXPECT_EQ(steps.GetPreviousCluster(c.cluster, previous), c.hasPrevious);
        if (c.hasPrevious) {
            EXPECT_EQ(previous, c.previous);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TinyVolume, ChainStep, testing::ValuesIn(kSteps));

TEST(ClusterMap, KeepsRunsNotClusters)
{
    CMemoryWalkSource source(Sample().bytes, TinyVolume::kSector);
    CFileWalk walk;
    ASSERT_TRUE(walk.Start(source, TinyVolume::Layout()));
    while (walk.Step()) {
    }
    // A.TXT's three clusters are one run; B.TXT's two are two.
    EXPECT_EQ(walk.GetRuns(1).size(), 1U);
    EXPECT_EQ(walk.GetRuns(2).size(), 2U);
}

}  // namespace
