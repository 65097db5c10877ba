// The file walk and the cluster map over the drive that a fuzz input
// describes, read through the volume object as the window reads it. The
// header after the drive byte picks a cluster for the owner and chain-step
// queries. Besides never crashing, every listed cluster lies inside the
// volume, no cluster is held by two live rows, each row's count is the sum
// of its runs, the map answers each run's clusters with its row, and a
// chain step forward and back returns to a cluster that points at it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CFuzzDisk.h"
#include "files/CChainSteps.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// More steps than any input of the fuzzer's size can need.
constexpr int kMostSteps = 1 << 20;

struct Held {
    std::uint32_t first;
    std::uint32_t count;
};

void CheckRows(CFileWalk& walk)
{
    const VolumeGeometry& g = walk.GetGeometry();
    std::vector<Held> live;
    for (std::size_t i = 0; i < walk.GetRowCount(); ++i) {
        const FileRow& row = walk.GetRow(i);
        Require(i == 0 || row.parent < i);
        std::uint64_t sum = 0;
        for (const ClusterRun& run : walk.GetRuns(i)) {
            Require(run.count > 0 && g.IsCluster(run.first) && run.first + std::uint64_t{run.count} - 1 <= g.LastCluster());
            sum += run.count;
            if (!row.IsDeleted())
                live.push_back({run.first, run.count});
        }
        Require(sum == row.clusterCount);
        Require(!walk.GetPath(i).IsEmpty() || i != 0);
    }
    std::sort(live.begin(), live.end(), [](const Held& a, const Held& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < live.size(); ++i)
        Require(std::uint64_t{live[i - 1].first} + live[i - 1].count <= live[i].first);
}

void CheckMap(CFileWalk& walk)
{
    for (std::size_t i = 0; i < walk.GetRowCount(); ++i) {
        if (walk.GetRow(i).IsDeleted())
            continue;
        for (const ClusterRun& run : walk.GetRuns(i)) {
            for (const std::uint32_t c : {run.first, run.first + run.count - 1}) {
                const ClusterOwner owner = walk.GetOwner(c);
                Require(owner.kind == ClusterOwner::kFile && owner.row == i);
            }
        }
    }
}

void CheckChainSteps(CFatDisk& disk, CDiskWalkSource& source, CFileWalk* walk, std::uint32_t cluster)
{
    FatLayout layout;
    if (!disk.GetLayout(layout))
        return;
    CChainSteps steps(source, layout);
    steps.UseWalk(walk);
    std::uint32_t next = 0;
    std::uint32_t previous = 0;
    if (steps.GetNextCluster(cluster, next)) {
        Require(steps.GetGeometry().IsCluster(next));
        Require(steps.GetPreviousCluster(next, previous));
        std::uint32_t back = 0;
        Require(steps.GetNextCluster(previous, back) && back == next);
    }
    if (steps.GetPreviousCluster(cluster, previous)) {
        Require(steps.GetNextCluster(previous, next) && next == cluster);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzDisk fuzz;
    if (!fuzz.Load(data, size, 1) || !fuzz.Probe())
        return 0;
    CFatDisk& disk = fuzz.Disk();
    FatLayout layout;
    if (!disk.GetLayout(layout))
        return 0;
    CDiskWalkSource source(disk);
    CFileWalk walk;
    if (!walk.Start(source, layout))
        return 0;
    int steps = 0;
    while (walk.Step() && ++steps < kMostSteps) {
    }
    Require(steps < kMostSteps);
    const WalkProgress progress = walk.GetProgress();
    Require(progress.done && progress.complete && progress.rows == walk.GetRowCount());
    Require(progress.foldersRead <= progress.foldersFound);
    CheckRows(walk);
    CheckMap(walk);
    Require(walk.GetMemoryBytes() > 0);
    const VolumeGeometry& g = walk.GetGeometry();
    // The header's cluster and a stretch after it: free, lost, bad and owned ones.
    const std::uint32_t cluster = 2 + (g.clusterCount > 0 ? fuzz.Header()[0] % g.clusterCount : 0);
    for (std::uint32_t c = cluster; c < cluster + 64; ++c) {
        const ClusterOwner owner = walk.GetOwner(c);
        Require(g.IsCluster(c) == (owner.kind != ClusterOwner::kOutside));
        if (owner.kind == ClusterOwner::kFile)
            Require(owner.row < walk.GetRowCount() && !walk.GetRow(owner.row).IsDeleted());
        if (owner.hasGuess)
            Require(owner.guessRow < walk.GetRowCount() && walk.GetRow(owner.guessRow).IsDeleted());
    }
    // A walk stopped after its first step keeps what it found and answers no owner.
    CFileWalk stopped;
    if (stopped.Start(source, layout) && stopped.Step()) {
        stopped.Stop();
        Require(!stopped.Step() && stopped.GetProgress().done && !stopped.GetProgress().complete);
        Require(stopped.GetOwner(cluster).kind != ClusterOwner::kFile);
    }
    CheckChainSteps(disk, source, fuzz.Header()[0] & 1 ? &walk : nullptr, cluster);
    return 0;
}
