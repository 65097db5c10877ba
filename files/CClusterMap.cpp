/*
 * Answers which row holds a cluster by binary search over runs sorted by first cluster. Build
 * copies the rows' runs into a live and a guessed list, sorts both and derives a running reach for
 * the guesses. Both lookups depend on that order, and find nothing while the lists are empty.
 */
#include "CClusterMap.h"

#include <algorithm>

namespace {

template <typename Runs>
std::ptrdiff_t LastStartingAtOrBefore(const Runs& runs, std::uint32_t cluster)
{
    // Finds the first run that starts past the cluster; the one before it is the candidate. With
    // starts 2, 10 and 20, cluster 12 gives index 1 and cluster 1 gives -1.
    const auto after = std::upper_bound(runs.begin(), runs.end(), cluster,
                                        [](std::uint32_t c, const auto& run) { return c < run.first; });
    return (after - runs.begin()) - 1;
}

}  // namespace

void CClusterMap::Clear()
{
    m_live.clear();
    m_guesses.clear();
    m_guessReach.clear();
}

void CClusterMap::Build(const std::vector<FileRow>& rows, const std::vector<ClusterRun>& runs)
{
    Clear();
    std::size_t live = 0;
    std::size_t guessed = 0;
    for (const FileRow& row : rows)
        (row.IsDeleted() ? guessed : live) += row.runCount;
    m_live.reserve(live);
    m_guesses.reserve(guessed);
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        const FileRow& row = rows[r];
        auto& target = row.IsDeleted() ? m_guesses : m_live;
        for (std::uint32_t i = 0; i < row.runCount; ++i) {
            const ClusterRun& run = runs[row.firstRun + i];
            target.push_back({run.first, run.count, r});
        }
    }
    const auto byFirst = [](const MapRun& a, const MapRun& b) { return a.first < b.first; };
    std::sort(m_live.begin(), m_live.end(), byFirst);
    // Stable, so guesses with the same first cluster stay in row order and the backward lookup
    // meets the highest row first.
    std::stable_sort(m_guesses.begin(), m_guesses.end(), byFirst);
    m_guessReach.reserve(m_guesses.size());
    std::uint64_t reach = 0;
    for (const MapRun& run : m_guesses) {
        reach = std::max<std::uint64_t>(reach, std::uint64_t{run.first} + run.count);
        m_guessReach.push_back(reach);
    }
}

bool CClusterMap::FindOwner(std::uint32_t cluster, std::uint32_t& row) const
{
    const std::ptrdiff_t i = LastStartingAtOrBefore(m_live, cluster);
    // The candidate starts at or before the cluster, so the subtraction cannot wrap.
    if (i < 0 || cluster - m_live[static_cast<std::size_t>(i)].first >= m_live[static_cast<std::size_t>(i)].count)
        return false;
    row = m_live[static_cast<std::size_t>(i)].row;
    return true;
}

bool CClusterMap::FindGuess(std::uint32_t cluster, std::uint32_t& row) const
{
    // With guesses 5+10 and 7+2 the reaches are 15 and 15: cluster 12 misses the second run but
    // goes on to the first, while cluster 15 stops at once.
    for (std::ptrdiff_t i = LastStartingAtOrBefore(m_guesses, cluster);
         i >= 0 && m_guessReach[static_cast<std::size_t>(i)] > cluster; --i) {
        const MapRun& run = m_guesses[static_cast<std::size_t>(i)];
        if (cluster - run.first < run.count) {
            row = run.row;
            return true;
        }
    }
    return false;
}

std::size_t CClusterMap::GetMemoryBytes() const
{
    return m_live.capacity() * sizeof(MapRun) + m_guesses.capacity() * sizeof(MapRun) +
           m_guessReach.capacity() * sizeof(std::uint64_t);
}
