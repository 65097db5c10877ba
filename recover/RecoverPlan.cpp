/*
 * Works out where the bytes to be saved lie. Rows and trees go to a CRecoverPlanner made for the
 * one call; chains and ranges are planned here and need no walk. PlanChain follows the links into
 * runs of clusters, then turns those into drive runs; PlanRange has a single run.
 */
#include "RecoverPlan.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "CRecoverPlanner.h"
#include "files/CChainSteps.h"
#include "platform/text/CString.h"

const char* RecoverWayName(RecoverWay way)
{
    switch (way) {
    case RecoverWay::kChain:
        return "chain";
    case RecoverWay::kContiguous:
        return "contiguous";
    case RecoverWay::kSurvivingChain:
        return "surviving-chain";
    case RecoverWay::kSkipAllocated:
        return "skip-allocated";
    case RecoverWay::kRange:
        return "range";
    }
    // For a value outside the enum.
    return "chain";
}

bool PlanRow(CFileWalk& walk, std::uint32_t row, CWalkSource& source, const VolumeFacts& facts, FilePlan& plan,
             std::size_t candidate)
{
    CRecoverPlanner planner(walk, source, facts);
    return planner.PlanRow(row, plan, candidate);
}

bool PlanTree(CFileWalk& walk, std::uint32_t row, bool deleted, CWalkSource& source, const VolumeFacts& facts,
              std::vector<FilePlan>& plans)
{
    CRecoverPlanner planner(walk, source, facts);
    return planner.PlanTree(row, deleted, plans);
}

bool PlanChain(CWalkSource& source, const VolumeFacts& facts, std::uint32_t cluster, std::uint64_t size, FilePlan& plan)
{
    // Cleared before the checks, so a false return leaves an empty plan.
    plan = {};
    CChainSteps steps(source, facts.layout);
    const VolumeGeometry& geometry = steps.GetGeometry();
    if (!steps.IsValid() || !geometry.IsCluster(cluster))
        return false;
    const auto clusterSize = static_cast<std::uint64_t>(geometry.clusterSize);
    // Rounded up without adding to `size`, which could overflow: 10,000 bytes in clusters of 4,096
    // need 3. For size 0 the volume's cluster count is the bound.
    const std::uint64_t needed = size == 0 ? geometry.clusterCount : size / clusterSize + (size % clusterSize != 0 ? 1 : 0);
    // A chain that comes back to a cluster it passed would go on forever:
    // a bit per cluster finds it.
    std::vector<bool> seen(std::size_t{geometry.clusterCount}, false);
    std::vector<ClusterRun> runs;
    std::uint64_t count = 0;
    for (std::uint32_t at = cluster; count < needed;) {
        // Clusters are numbered from 2; each `at` has passed IsCluster before it is used as an
        // index.
        if (seen[at - 2])
            break;
        seen[at - 2] = true;
        // Neighbours join: 5, 6, 7, 10 becomes {5, 3} and {10, 1}.
        if (!runs.empty() && std::uint64_t{runs.back().first} + runs.back().count == at)
            ++runs.back().count;
        else
            runs.push_back({at, 1});
        ++count;
        std::uint32_t next = 0;
        // A link that cannot be had stops the walk just as the chain's end does; the clusters
        // found so far are kept.
        if (!steps.GetNextCluster(at, next) || !geometry.IsCluster(next))
            break;
        at = next;
    }
    plan.way = RecoverWay::kChain;
    // At most the data area: a size past it could only be zeros.
    const std::uint64_t largest = std::uint64_t{geometry.clusterCount} * clusterSize;
    plan.size = size == 0 ? count * clusterSize : std::min(size, largest);
    plan.path = std::string(CString::Format("chain-%x", cluster).View());
    plan.target = plan.path + ".bin";
    // The conversion stands first in the `||`, so it runs and fills `runs` even when the size was
    // capped.
    plan.cutShort = ClusterRunsToDriveRuns(geometry, runs, plan.size, plan.size, plan.runs) || plan.size < size;
    return true;
}

bool PlanRange(std::int64_t start, std::int64_t length, FilePlan& plan)
{
    plan = {};
    // Compared by subtraction, since start + length could overflow.
    if (start < 0 || length <= 0 || start > std::numeric_limits<std::int64_t>::max() - length)
        return false;
    plan.way = RecoverWay::kRange;
    plan.size = static_cast<std::uint64_t>(length);
    plan.runs.push_back({start, length, false});
    plan.path = std::string(CString::Format("range-%I64x-%I64x", start, length).View());
    plan.target = plan.path + ".bin";
    return true;
}
