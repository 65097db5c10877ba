// The recover engine over the drive that a fuzz input describes, read
// through the volume object as the window reads it: every row planned (live
// and deleted, each candidate of a cleared high word the header picks), a
// chain from a cluster, and the whole tree saved into memory. Besides never
// crashing, a plan's byte runs never overlap one another, the runs read lie
// inside the volume, they add up to the file's size, and a live file's runs
// are its chain as the walk found it; what is saved is as long as the plan
// and zeros wherever the plan says so.
//
// The header is the file walk's target's (the seeds are shared):
//   0  a cluster (modulo the cluster count, from 2) to plan a chain from;
//      bit 0 also saves deleted rows in the tree
//   1  bits 0-1 the candidate to choose (3: the best); bits 2-7 the chain's
//      size in sectors (0: the whole chain)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CFuzzDisk.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "recover/CMemoryDestination.h"
#include "recover/CRecoverJob.h"
#include "recover/RecoverPlan.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr int kMostSteps = 1 << 20;
constexpr std::size_t kHeaderSize = 2;
// What the tree may add up to for it to be saved into memory: a hostile entry
// may state 4 GiB over a few clusters, which saves as zeros.
constexpr std::uint64_t kMostSaved = std::uint64_t{8} << 20;

struct Span {
    std::int64_t address;
    std::int64_t length;
};

// The bytes a plan reads, in file order, neighbours merged.
std::vector<Span> ReadSpans(const FilePlan& plan)
{
    std::vector<Span> spans;
    for (const DriveRun& run : plan.runs) {
        if (run.zeros)
            continue;
        if (!spans.empty() && spans.back().address + spans.back().length == run.address)
            spans.back().length += run.length;
        else
            spans.push_back({run.address, run.length});
    }
    return spans;
}

void CheckPlan(const FilePlan& plan, const VolumeGeometry& g, std::int64_t driveBytes)
{
    std::uint64_t sum = 0;
    bool zerosSeen = false;
    for (const DriveRun& run : plan.runs) {
        Require(run.length > 0);
        sum += static_cast<std::uint64_t>(run.length);
        if (run.zeros) {
            zerosSeen = true;
            continue;
        }
        // Zeros come only after every byte that is read: past ValidDataLength
        // or past a chain cut short.
        Require(!zerosSeen);
        if (plan.way == RecoverWay::kRange) {
            Require(run.address >= 0 && run.address + run.length <= driveBytes);
        } else {
            const std::int64_t end = g.dataStart + static_cast<std::int64_t>(g.clusterCount) * g.clusterSize;
            Require(run.address >= g.dataStart && run.address + run.length <= end);
        }
    }
    Require(plan.directory ? plan.runs.empty() : sum == plan.size);
    std::vector<Span> spans = ReadSpans(plan);
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.address < b.address; });
    for (std::size_t i = 1; i < spans.size(); ++i)
        Require(spans[i - 1].address + spans[i - 1].length <= spans[i].address);
    if (!plan.candidates.empty())
        Require(plan.chosenCandidate < plan.candidates.size() && plan.guessed);
}

// A live file whose chain the walk followed to its size: the plan reads that
// chain, in its order, as far as the size (or ValidDataLength) goes.
void CheckChain(const FilePlan& plan, CFileWalk& walk, std::uint32_t row)
{
    const FileRow& r = walk.GetRow(row);
    if (r.IsDeleted() || r.IsDirectory() || r.state != FileState::kOk || plan.directory)
        return;
    Require(plan.way == RecoverWay::kChain || plan.way == RecoverWay::kContiguous);
    Require(!plan.guessed && plan.candidates.empty());
    const VolumeGeometry& g = walk.GetGeometry();
    std::vector<Span> chain;
    std::uint64_t left = plan.size;
    for (const ClusterRun& run : walk.GetRuns(row)) {
        if (left == 0)
            break;
        const auto length = std::min<std::uint64_t>(left, std::uint64_t{run.count} * static_cast<std::uint64_t>(g.clusterSize));
        const std::int64_t address = g.ClusterAddress(run.first);
        if (!chain.empty() && chain.back().address + chain.back().length == address)
            chain.back().length += static_cast<std::int64_t>(length);
        else
            chain.push_back({address, static_cast<std::int64_t>(length)});
        left -= length;
    }
    const std::vector<Span> read = ReadSpans(plan);
    // The read spans are the chain's, the last one perhaps shorter where
    // ValidDataLength ends the written bytes.
    Require(read.size() <= chain.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        Require(read[i].address == chain[i].address);
        Require(i + 1 == read.size() ? read[i].length <= chain[i].length : read[i].length == chain[i].length);
    }
    const bool zeros = std::any_of(plan.runs.begin(), plan.runs.end(), [](const DriveRun& run) { return run.zeros; });
    if (!zeros) {
        Require(read.size() == chain.size() && (read.empty() || read.back().length == chain.back().length));
    }
}

void CheckSaved(CWalkSource& source, const std::vector<FilePlan>& plans)
{
    std::uint64_t total = 0;
    for (const FilePlan& plan : plans)
        total += plan.size;
    if (total > kMostSaved)
        return;
    CMemoryDestination destination;
    CRecoverJob job;
    job.onConflict = [](const std::string&) { return IRecoverDestination::Conflict::kKeepBoth; };
    job.Start(source, plans, destination, nullptr);
    int steps = 0;
    while (job.Step() && ++steps < kMostSteps) {
    }
    Require(steps < kMostSteps);
    const RecoverProgress progress = job.GetProgress();
    Require(progress.done && !progress.stopped);
    Require(job.GetSaved().size() == plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const SavedFile& saved = job.GetSaved()[i];
        if (plans[i].directory || !saved.error.empty() || saved.skipped)
            continue;
        const auto file = destination.GetFiles().find(saved.target);
        Require(file != destination.GetFiles().end() && file->second.closed);
        const std::vector<std::uint8_t>& bytes = file->second.bytes;
        Require(bytes.size() == plans[i].size);
        Require(!saved.sha256.empty());
        std::uint64_t at = 0;
        for (const DriveRun& run : plans[i].runs) {
            if (run.zeros)
                Require(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::uint64_t>(run.length)),
                                    [](std::uint8_t b) { return b == 0; }));
            at += static_cast<std::uint64_t>(run.length);
        }
        Require(saved.complete == (saved.unreadableBytes == 0 && !plans[i].cutShort));
    }
    // The reads lie on the drive, one status a byte.
    const CMapfile map = job.GetReadMap();
    for (std::size_t i = 1; i < map.GetBlocks().size(); ++i)
        Require(map.GetBlocks()[i - 1].End() == map.GetBlocks()[i].pos);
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
    const VolumeFacts facts = disk.GetVolumeFacts();
    CDiskWalkSource source(disk);
    CFileWalk walk;
    if (!walk.Start(source, layout))
        return 0;
    int steps = 0;
    while (walk.Step() && ++steps < kMostSteps) {
    }
    Require(steps < kMostSteps && walk.GetProgress().complete);
    const VolumeGeometry& g = walk.GetGeometry();
    const std::int64_t driveBytes = source.GetDriveBytes();
    const std::size_t pick = fuzz.Header()[1] & 3;
    const std::size_t candidate = pick == 3 ? kBestCandidate : pick;

    for (std::uint32_t row = 0; row < walk.GetRowCount(); ++row) {
        FilePlan plan;
        if (!PlanRow(walk, row, source, facts, plan, candidate))
            continue;
        CheckPlan(plan, g, driveBytes);
        CheckChain(plan, walk, row);
    }
    if (g.clusterCount > 0) {
        FilePlan chain;
        const std::uint32_t cluster = 2 + fuzz.Header()[0] % g.clusterCount;
        const std::uint64_t chainSize = static_cast<std::uint64_t>(fuzz.Header()[1] >> 2) * g.bytesPerSector;
        if (PlanChain(source, facts, cluster, chainSize, chain)) {
            CheckPlan(chain, g, driveBytes);
            Require(chain.way == RecoverWay::kChain && !chain.runs.empty());
            Require(chain.runs.front().address == g.ClusterAddress(cluster));
        }
    }
    FilePlan range;
    Require(!PlanRange(0, 0, range) && !PlanRange(-1, 512, range));
    std::vector<FilePlan> plans;
    if (PlanTree(walk, 0, (fuzz.Header()[0] & 1) != 0, source, facts, plans)) {
        for (const FilePlan& plan : plans)
            CheckPlan(plan, g, driveBytes);
        CheckSaved(source, plans);
    }
    return 0;
}
