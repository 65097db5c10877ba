/*
 * Steps one cluster forward or backward along a FAT chain. Forward is a single lookup, but the FAT
 * has no backward links, so GetPreviousCluster tries ever dearer sources: the neighbour just
 * below, the runs of a completed walk, a sorted list of jumps, and a scan of the whole FAT. The
 * list is built on first use and kept, up to the limit given to the constructor.
 */
#include "CChainSteps.h"

#include <algorithm>

#include "CFileWalk.h"

CChainSteps::CChainSteps(CWalkSource& source, const FatLayout& layout, std::size_t mostJumps)
    : m_geometry(MakeVolumeGeometry(layout, source.GetBytesPerSector())), m_mostJumps(mostJumps)
{
    // The FAT table is built on this reader, so the reader has to be made first.
    m_reader = std::make_unique<CVolumeReader>(source);
    m_fat = std::make_unique<CFatTable>(*m_reader, m_geometry);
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

// Collects the links that do not lead to the very next cluster, as (target, source). A link from 5
// to 6 is left out because GetPreviousCluster tests the neighbour first; one from 6 to 20 is kept
// as (20, 6).
void CChainSteps::BuildJumps()
{
    // Set before the loop so that an overflow is remembered too and the FAT is not gone through
    // again for a list that will not fit.
    m_jumpsBuilt = true;
    // The counter has 64 bits so that `c + 1` and the end of the loop cannot wrap around.
    for (std::uint64_t c = 2; c <= m_geometry.LastCluster(); ++c) {
        const FatEntry entry = m_fat->Get(static_cast<std::uint32_t>(c));
        if (entry.kind != FatEntry::kNext || entry.value == c + 1)
            continue;
        if (m_jumps.size() >= m_mostJumps) {
            m_jumpsOverflowed = true;
            // Swapping with an empty vector gives the memory back, which clear() need not do.
            std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(m_jumps);
            return;
        }
        m_jumps.emplace_back(entry.value, static_cast<std::uint32_t>(c));
    }
    std::sort(m_jumps.begin(), m_jumps.end());
}

bool CChainSteps::ScanFor(std::uint32_t cluster, std::uint32_t& previous)
{
    for (std::uint64_t c = 2; c <= m_geometry.LastCluster(); ++c)
        if (PointsAt(static_cast<std::uint32_t>(c), cluster)) {
            previous = static_cast<std::uint32_t>(c);
            return true;
        }
    return false;
}

bool CChainSteps::GetPreviousCluster(std::uint32_t cluster, std::uint32_t& previous)
{
    if (!m_geometry.valid || !m_geometry.IsCluster(cluster))
        return false;
    if (m_geometry.IsCluster(cluster - 1) && PointsAt(cluster - 1, cluster)) {
        previous = cluster - 1;
        return true;
    }
    // The walk's runs name the cluster before this one in its row's chain.
    if (m_walk != nullptr && m_walk->GetProgress().complete) {
        const ClusterOwner owner = m_walk->GetOwner(cluster);
        if (owner.kind == ClusterOwner::kFile) {
            const auto runs = m_walk->GetRuns(owner.row);
            // Starts at 1 because the first run has no run before it to link from.
            for (std::size_t i = 1; i < runs.size(); ++i) {
                // A run of 4 clusters from 10 ends at 13. The link from there is confirmed in the
                // FAT before it is returned.
                const std::uint32_t last = runs[i - 1].first + runs[i - 1].count - 1;
                if (runs[i].first == cluster && PointsAt(last, cluster)) {
                    previous = last;
                    return true;
                }
            }
        }
    }
    if (!m_jumpsBuilt)
        BuildJumps();
    if (m_jumpsOverflowed)
        return ScanFor(cluster, previous);
    // Pairing with 0 finds the lowest source of this target. If both 6 and 9 lead to 20, the
    // answer is 6, as ScanFor would give.
    const auto it = std::lower_bound(m_jumps.begin(), m_jumps.end(), std::make_pair(cluster, std::uint32_t{0}));
    if (it == m_jumps.end() || it->first != cluster)
        return false;
    previous = it->second;
    return true;
}
