#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FileRow.h"

// From clusters to the rows that hold them, as sorted runs of clusters: one
// record per run, not per cluster. Live rows' runs never overlap (the walk
// gives each cluster to the first chain that reaches it); deleted rows'
// guessed runs may overlap each other and live ones, and are kept apart.
class CClusterMap {
public:
    void Build(const std::vector<FileRow>& rows, const std::vector<ClusterRun>& runs);
    void Clear();

    // The live row whose chain holds `cluster`.
    bool FindOwner(std::uint32_t cluster, std::uint32_t& row) const;
    // A deleted row whose guessed clusters cover `cluster` (the one whose run
    // begins last before it).
    bool FindGuess(std::uint32_t cluster, std::uint32_t& row) const;
    std::size_t GetMemoryBytes() const;

private:
    struct MapRun {
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t row;
    };
    std::vector<MapRun> m_live;
    std::vector<MapRun> m_guesses;
    // The highest end (first + count) of the guesses up to each one, so that
    // a lookup stops as soon as no earlier guess can reach the cluster.
    std::vector<std::uint64_t> m_guessReach;
};
