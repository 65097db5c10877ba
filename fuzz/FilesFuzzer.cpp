// The file walk and the cluster map over the drive that a fuzz input
// describes, read through the volume object as the window reads it. Besides
// never crashing, every listed cluster lies inside the volume, no cluster is
// held by two live rows, each row's count is the sum of its runs, the map
// answers each run's clusters with its row, and a chain step forward and
// back returns to a cluster that points at it.
//
// Two header bytes follow the drive byte:
//   0  a cluster (modulo the cluster count, from 2) that starts a stretch of
//      64 for the owner and chain-step queries; bit 0 gives the chain steps
//      the walk
//   1  bits 0-3 a layout that no drive can have, handed to the walk and the
//      chain steps besides the true one (0 none, see kBrokenLayouts), which
//      they must refuse; bit 4 an index of no jumps, so that every step back
//      scans FAT1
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
constexpr std::size_t kHeaderSize = 2;
constexpr std::uint32_t kStretch = 64;
constexpr std::int64_t kFar = INT64_MAX - 1;

// Layouts whose regions lie before the drive or beyond any address, or that
// are not layouts at all.
void BreakLayout(FatLayout& layout, int how)
{
    switch (how) {
    case 1: layout.valid = false; break;
    case 2: layout.fat1Start = -1; break;
    case 3: layout.dataStart = -layout.clusterSize; break;
    case 4: layout.rootStart = -1; break;
    case 5: layout.rootSize = -1; break;
    case 6: layout.fat1Start = kFar; break;
    case 7: layout.dataStart = kFar; break;
    case 8: layout.rootStart = kFar; layout.rootSize = 1; break;
    case 9: layout.clusterSize = 0; break;
    case 10: layout.fatSize = 0; break;
    case 11: layout.dataSize = 0; break;
    default: break;
    }
}
constexpr int kBrokenLayouts = 11;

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

void CheckChainSteps(CDiskWalkSource& source, const FatLayout& layout, CFileWalk* walk, std::uint32_t from,
                     std::size_t mostJumps)
{
    CChainSteps steps(source, layout, mostJumps);
    steps.UseWalk(walk);
    for (std::uint32_t cluster = from; cluster < from + kStretch; ++cluster) {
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
}

// What no walk and no chain step may take: a layout of the header's broken
// kinds, a drive never probed, and a walk never started.
void CheckRefusals(CDiskWalkSource& source, const FatLayout& layout, int how)
{
    if (how >= 1 && how <= kBrokenLayouts) {
        FatLayout broken = layout;
        BreakLayout(broken, how);
        CFileWalk walk;
        Require(!walk.Start(source, broken) && !walk.Step());
        CChainSteps steps(source, broken);
        std::uint32_t next = 0;
        Require(!steps.IsValid() && !steps.GetNextCluster(2, next) && !steps.GetPreviousCluster(3, next));
    }
    CFatDisk unprobed;
    CDiskWalkSource none(unprobed);
    std::uint8_t sector[512];
    Require(none.GetBytesPerSector() == 0 && !none.ReadSector(0, sector) && !none.ReadSectors(0, 1, sector));
    CFileWalk walk;
    Require(!walk.Start(none, layout));
    CChainSteps steps(none, layout);
    std::uint32_t next = 0;
    Require(!steps.IsValid() && !steps.GetNextCluster(2, next) && !steps.GetPreviousCluster(3, next));
    CFileWalk idle;
    idle.Stop();
    Require(!idle.Step() && idle.GetProgress().done && !idle.GetProgress().complete && idle.GetRowCount() == 0);
    Require(idle.GetOwner(2).kind == ClusterOwner::kOutside);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzDisk fuzz;
    if (!fuzz.Load(data, size, kHeaderSize) || !fuzz.Probe())
        return 0;
    CFatDisk& disk = fuzz.Disk();
    FatLayout layout;
    if (!disk.GetLayout(layout))
        return 0;
    CDiskWalkSource source(disk);
    CheckRefusals(source, layout, fuzz.Header()[1] & 15);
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
    for (std::uint32_t c = cluster; c < cluster + kStretch; ++c) {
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
    const std::size_t mostJumps = (fuzz.Header()[1] & 16) != 0 ? 0 : SIZE_MAX;
    CheckChainSteps(source, layout, fuzz.Header()[0] & 1 ? &walk : nullptr, cluster, mostJumps);
    // A whole walk stopped afterwards (its caller gave up the last step's
    // read) is no longer whole, so that it is walked again; its rows stay.
    const std::size_t rows = walk.GetRowCount();
    walk.Stop();
    Require(!walk.GetProgress().complete && walk.GetRowCount() == rows);
    return 0;
}
