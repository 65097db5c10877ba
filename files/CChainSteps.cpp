/*
 * Moves forward and backward along FAT cluster chains. A forward step reads one entry, but a
 * backward step has to find the entry that points at the cluster. BeginPrevious tries cheap
 * candidates first, then the index of jumps, and otherwise sets up a scan that StepPrevious
 * carries on piece by piece. The first full scan builds the index, unless it grows past
 * m_mostJumps; from then on each scan looks for its own target only. One search runs at a time, as
 * its state is kept in the object.
 */
#include "CChainSteps.h"

#include <algorithm>

#include "CFileWalk.h"

namespace {

// Entries of one step: 64 KiB of FAT32, 32 KiB of FAT16.
constexpr std::uint64_t kEntriesPerStep = 16384;

}  // namespace

CChainSteps::CChainSteps(CWalkSource& source, const FatLayout& layout, std::size_t mostJumps)
    : m_geometry(MakeVolumeGeometry(layout, source.GetBytesPerSector())), m_mostJumps(mostJumps)
{
    // The order matters: the FAT table is built on the reader, and ScanEnd asks the reader for the
    // drive's size.
    m_reader = std::make_unique<CVolumeReader>(source);
    m_fat = std::make_unique<CFatTable>(*m_reader, m_geometry);
    m_scanEnd = ScanEnd();
}

std::uint64_t CChainSteps::ScanEnd() const
{
    // One past the last cluster whose entry lies on the drive: a boot record
    // may claim millions of clusters on a dump of a few sectors, and entries
    // past the drive's end can name nothing.
    std::uint64_t end = m_geometry.LastCluster() + 1;
    const std::int64_t driveBytes = m_reader->GetDriveBytes();
    if (!m_geometry.valid || driveBytes <= 0)
        return end;
    // The drive ends before FAT1 begins. Scans start at cluster 2, so an end of 2 leaves nothing
    // to scan.
    if (driveBytes <= m_geometry.fat1Start)
        return 2;
    const auto fatBytesOnDrive =
        static_cast<std::uint64_t>(std::min<std::int64_t>(driveBytes - m_geometry.fat1Start, m_geometry.fatSize));
    // FAT12 packs two entries in three bytes.
    const std::uint64_t entries = m_geometry.fatType == kFatType12   ? fatBytesOnDrive * 2 / 3
                                  : m_geometry.fatType == kFatType16 ? fatBytesOnDrive / 2
                                                                     : fatBytesOnDrive / 4;
    // The entry count includes entries 0 and 1, so it is also one past the last cluster number:
    // 512 bytes of FAT16 hold 256 entries, up to cluster 255.
    return std::max<std::uint64_t>(2, std::min(end, entries));
}

bool CChainSteps::GetNextCluster(std::uint32_t cluster, std::uint32_t& next)
{
    if (!m_geometry.valid)
        return false;
    const FatEntry entry = m_fat->Get(cluster);
    if (entry.kind != FatEntry::kNext)
        return false;
    next = entry.value;
    return true;
}

bool CChainSteps::PointsAt(std::uint32_t from, std::uint32_t to)
{
    const FatEntry entry = m_fat->Get(from);
    return entry.kind == FatEntry::kNext && entry.value == to;
}

CChainSteps::Search CChainSteps::FromJumps(std::uint32_t& previous) const
{
    // Source 0 sorts before any real source, so this finds the lowest one: with (50, 9) and (50,
    // 30) in the index, target 50 gives 9.
    const auto it = std::lower_bound(m_jumps.begin(), m_jumps.end(), std::make_pair(m_target, std::uint32_t{0}));
    if (it == m_jumps.end() || it->first != m_target)
        return Search::kNone;
    previous = it->second;
    return Search::kFound;
}

CChainSteps::Search CChainSteps::BeginPrevious(std::uint32_t cluster, std::uint32_t& previous)
{
    // Gives up any search still under way, whose target is about to be replaced.
    m_scan = Scan::kNone;
    if (!m_geometry.valid || !m_geometry.IsCluster(cluster))
        return Search::kNone;
    // This test must stay ahead of the index, which leaves out links to the next cluster. For
    // cluster 2 the neighbour is not a cluster and is skipped.
    if (m_geometry.IsCluster(cluster - 1) && PointsAt(cluster - 1, cluster)) {
        previous = cluster - 1;
        return Search::kFound;
    }
    // The walk's runs name the cluster before this one in its row's chain.
    if (m_walk != nullptr && m_walk->GetProgress().complete) {
        const ClusterOwner owner = m_walk->GetOwner(cluster);
        if (owner.kind == ClusterOwner::kFile) {
            const auto runs = m_walk->GetRuns(owner.row);
            // Starts at the second run, as the first has none before it. A run of 4 from cluster
            // 10 ends at 13, which is the candidate if the next run begins at the target.
            for (std::size_t i = 1; i < runs.size(); ++i) {
                const std::uint32_t last = runs[i - 1].first + runs[i - 1].count - 1;
                if (runs[i].first == cluster && PointsAt(last, cluster)) {
                    previous = last;
                    return Search::kFound;
                }
            }
        }
    }
    m_target = cluster;
    if (m_jumpsBuilt)
        return FromJumps(previous);
    // Once the index has overflowed it is not tried again.
    m_scan = m_jumpsOverflowed ? Scan::kTarget : Scan::kJumps;
    m_scanNext = 2;
    if (m_scan == Scan::kJumps)
        m_jumps.clear();
    return Search::kRunning;
}

CChainSteps::Search CChainSteps::StepPrevious(std::uint32_t& previous)
{
    if (m_scan == Scan::kNone)
        return Search::kNone;
    const std::uint64_t stop = std::min(m_scanEnd, m_scanNext + kEntriesPerStep);
    for (std::uint64_t c = m_scanNext; c < stop; ++c) {
        const FatEntry entry = m_fat->Get(static_cast<std::uint32_t>(c));
        if (entry.kind != FatEntry::kNext)
            continue;
        if (m_scan == Scan::kTarget) {
            // Entries are read in rising order, so the first match is the lowest cluster.
            if (entry.value == m_target) {
                m_scan = Scan::kNone;
                previous = static_cast<std::uint32_t>(c);
                return Search::kFound;
            }
            continue;
        }
        // BeginPrevious finds such links without the index, so leaving them out keeps it small.
        if (entry.value == c + 1)
            continue;
        if (m_jumps.size() >= m_mostJumps) {
            // Too many to keep: this search and every later one scans for
            // its own target instead, from the start.
            m_jumpsOverflowed = true;
            // The swap frees the memory, which clear() would keep. The scan restarts at 2 because
            // entries already passed were not compared with the target.
            std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(m_jumps);
            m_scan = Scan::kTarget;
            m_scanNext = 2;
            return Search::kRunning;
        }
        m_jumps.emplace_back(entry.value, static_cast<std::uint32_t>(c));
    }
    m_scanNext = stop;
    if (m_scanNext < m_scanEnd)
        return Search::kRunning;
    // Kept because m_scan is reset before the two kinds of scan part ways.
    const Scan finished = m_scan;
    m_scan = Scan::kNone;
    if (finished == Scan::kTarget)
        return Search::kNone;
    // FromJumps searches by halves and needs this order. Only a complete index is marked as built.
    std::sort(m_jumps.begin(), m_jumps.end());
    m_jumpsBuilt = true;
    return FromJumps(previous);
}

void CChainSteps::StopPrevious()
{
    // A partial index is dropped, as it could miss links. A finished one stays, because m_scan is
    // then no longer kJumps.
    if (m_scan == Scan::kJumps)
        std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(m_jumps);
    m_scan = Scan::kNone;
}

std::pair<std::uint64_t, std::uint64_t> CChainSteps::GetScanProgress() const
{
    // Both numbers leave out entries 0 and 1. The first falls back to 0 when an overflow restarts
    // the scan.
    const std::uint64_t total = m_scanEnd > 2 ? m_scanEnd - 2 : 0;
    return {std::min(total, m_scanNext - 2), total};
}

// Blocks until the search ends, and replaces one already under way.
bool CChainSteps::GetPreviousCluster(std::uint32_t cluster, std::uint32_t& previous)
{
    Search search = BeginPrevious(cluster, previous);
    while (search == Search::kRunning)
        search = StepPrevious(previous);
    return search == Search::kFound;
}
