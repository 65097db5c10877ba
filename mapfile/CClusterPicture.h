#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "CMapfile.h"
#include "ClusterState.h"
#include "DriveExtents.h"
#include "disk/VolumeFacts.h"
#include "files/CFileWalk.h"
#include "files/CVolumeReader.h"

// A region before the data area (boot region, a FAT, the fixed root), and
// whether the mapfile marks any byte of it unreadable or bad.
struct PictureRegion {
    VolumeRegion region;
    bool unreadable = false;
};

// The clusters laid out in cells of `columns` x `rows`, row after row: each
// cell stands for `clustersPerCell` clusters in a row (the last for what is
// left) and shows the highest state among them. Cells past the last
// cluster are not in `cells`.
struct PictureGrid {
    int columns = 0;
    int rows = 0;
    std::uint32_t clusterCount = 0;
    std::uint32_t clustersPerCell = 1;
    std::vector<ClusterState> cells;

    // The clusters of `cell`: first and count; count 0 outside the grid.
    ClusterRun ClustersOf(int cell) const;
    // The cell of `cluster`, or -1 for no cluster of the volume.
    int CellOf(std::uint32_t cluster) const;
    // The cells that runs of clusters touch, ascending, each once.
    std::vector<int> CellsOf(std::span<const ClusterRun> runs) const;
};

// The picture of a volume: a state for every cluster from the walk's rows
// and runs, FAT1's bad marks, exFAT's bitmap and a ddrescue mapfile, the
// counts of clusters by state, and the regions before the data area. It
// keeps one byte a cluster, so that grids of any size are cut from it
// without asking the drive again.
class CClusterPicture {
public:
    // From a complete walk: `reader` reads FAT1 and the bitmap (null leaves
    // every cluster no file holds unknown); `mapfile` may be null. False,
    // with the picture empty, when the walk has no valid geometry.
    bool Build(const CFileWalk& walk, const VolumeFacts& facts, CVolumeReader* reader, const CMapfile* mapfile);
    // The states as they stand, cluster i + 2 in `states[i]`.
    void SetStates(std::vector<ClusterState> states);
    void Clear();

    bool IsEmpty() const { return m_states.empty(); }
    std::uint32_t GetClusterCount() const { return static_cast<std::uint32_t>(m_states.size()); }
    // kFree for no cluster of the volume.
    ClusterState GetState(std::uint32_t cluster) const;
    const std::array<std::uint64_t, kClusterStateCount>& GetCounts() const { return m_counts; }
    const std::vector<PictureRegion>& GetBand() const { return m_band; }
    // The cluster whose first byte lies at or before `address` in the data
    // area; false before it or past its last cluster.
    bool ClusterOfAddress(std::int64_t address, std::uint32_t& cluster) const;

    // The grid that fits `columns` x `rows` cells (at least one of each).
    PictureGrid Fit(int columns, int rows) const;
    // The first cluster of `cell` that shows the cell's state: the one
    // whose owner names the cell.
    std::uint32_t FirstClusterShowing(const PictureGrid& grid, int cell) const;

    std::size_t GetMemoryBytes() const;

private:
    void Count();
    void LayMapfile(const CMapfile& mapfile, const VolumeGeometry& geometry);

    std::vector<ClusterState> m_states;
    std::array<std::uint64_t, kClusterStateCount> m_counts{};
    std::vector<PictureRegion> m_band;
    std::int64_t m_dataStart = 0;
    std::int64_t m_clusterSize = 0;
};
