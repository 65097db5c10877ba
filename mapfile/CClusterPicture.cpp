/*
 * Keeps one state for each cluster of a volume and condenses the states into a grid of cells.
 * Build lays its sources in a fixed order: allocation data, live rows, deleted rows, then failed
 * mapfile blocks, with Count last. Fit gives each cell the highest state among its clusters, so
 * the numeric order of ClusterState matters both when states meet in one cluster and when a cell
 * is summed up. Index 0 of the states stands for cluster 2 throughout, and the grid's methods
 * translate between cells and cluster numbers.
 */
#include "CClusterPicture.h"

#include <algorithm>
#include <limits>

#include "ClusterAllocation.h"

namespace {

// The statuses of blocks whose reads failed: bad sectors, and the failed
// blocks that trimming and scraping have not yet split. Blocks not tried
// are not known to be bad.
bool IsFailedStatus(MapfileStatus status)
{
    return status == MapfileStatus::kBadSector || status == MapfileStatus::kNonTrimmed ||
           status == MapfileStatus::kNonScraped;
}

// A file's run over what the FAT says: a cluster in use, free or unread
// is the file's; a bad mark, or a state above the file's, stays.
void LayRun(std::vector<ClusterState>& states, const ClusterRun& run, ClusterState state)
{
    // The run must have passed ValidRun: a first cluster below 2 would wrap here. An overlong run
    // is cut at the last cluster.
    const std::size_t first = run.first - 2;
    const std::size_t end = std::min<std::size_t>(first + run.count, states.size());
    for (std::size_t i = first; i < end; ++i) {
        ClusterState& at = states[i];
        // These three give way to the file whatever their rank in the enum; among the rest the
        // higher rank stays.
        if (at == ClusterState::kFree || at == ClusterState::kUnknown || at == ClusterState::kLost)
            at = state;
        else
            at = std::max(at, state);
    }
}

// A deleted file's guess shows only where nothing else is known.
void LayGuess(std::vector<ClusterState>& states, const ClusterRun& run)
{
    const std::size_t first = run.first - 2;
    const std::size_t end = std::min<std::size_t>(first + run.count, states.size());
    for (std::size_t i = first; i < end; ++i)
        if (states[i] < ClusterState::kGuess)
            states[i] = ClusterState::kGuess;
}

// Checks only where the run starts; LayRun and LayGuess cut its tail.
bool ValidRun(const ClusterRun& run, std::size_t clusters)
{
    return run.first >= 2 && run.count > 0 && run.first - 2 < clusters;
}

// Whether a failed block of the mapfile meets bytes [pos, end).
bool MapfileFailsIn(const CMapfile& mapfile, std::int64_t pos, std::int64_t end)
{
    const std::vector<MapfileBlock>& blocks = mapfile.GetBlocks();
    auto it = std::upper_bound(blocks.begin(), blocks.end(), pos,
                               [](std::int64_t at, const MapfileBlock& block) { return at < block.End(); });
    for (; it != blocks.end() && it->pos < end; ++it)
        if (IsFailedStatus(it->status))
            return true;
    return false;
}

}  // namespace

// Gives an empty run for a cell outside the grid. With 10 clusters at 4 a cell, cell 2 starts at
// index 8 and holds min(4, 10 - 8) = 2, so the result is clusters 10 and 11.
ClusterRun PictureGrid::ClustersOf(int cell) const
{
    if (cell < 0 || static_cast<std::size_t>(cell) >= cells.size())
        return {};
    const std::uint64_t first = std::uint64_t{clustersPerCell} * static_cast<std::uint64_t>(cell);
    const std::uint64_t count = std::min<std::uint64_t>(clustersPerCell, clusterCount - first);
    return {static_cast<std::uint32_t>(first + 2), static_cast<std::uint32_t>(count)};
}

// The inverse of ClustersOf: at 4 clusters a cell, cluster 11 gives (11 - 2) / 4 = 2. A number
// outside the volume gives -1.
int PictureGrid::CellOf(std::uint32_t cluster) const
{
    if (cluster < 2 || cluster - 2 >= clusterCount || clustersPerCell == 0)
        return -1;
    return static_cast<int>((cluster - 2) / clustersPerCell);
}

std::vector<int> PictureGrid::CellsOf(std::span<const ClusterRun> runs) const
{
    std::vector<int> found;
    for (const ClusterRun& run : runs) {
        if (run.count == 0 || run.first < 2 || run.first - 2 >= clusterCount)
            continue;
        // Computed in 64 bits, as first + count may not fit in 32, and held to the last valid
        // cluster, clusterCount + 1, so that CellOf finds a cell for it.
        const std::uint64_t last = std::min<std::uint64_t>(std::uint64_t{run.first} + run.count - 1,
                                                           std::uint64_t{clusterCount} + 1);
        const int from = CellOf(run.first);
        const int to = CellOf(static_cast<std::uint32_t>(last));
        for (int cell = from; cell <= to; ++cell)
            found.push_back(cell);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// False leaves an empty picture. Both pointers may be null: without a reader the states start
// unknown, without a mapfile no read failures are laid.
bool CClusterPicture::Build(const CFileWalk& walk, const VolumeFacts& facts, CVolumeReader* reader, const CMapfile* mapfile)
{
    Clear();
    const VolumeGeometry& geometry = walk.GetGeometry();
    if (!geometry.valid || geometry.clusterCount == 0)
        return false;
    m_dataStart = geometry.dataStart;
    m_clusterSize = geometry.clusterSize;

    std::span<const ClusterRun> bitmap;
    for (std::size_t row = 1; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        // Takes the first system row with this name whose parent is row 0; if none matches,
        // `bitmap` stays empty.
        if ((r.flags & kRowSystem) != 0 && r.parent == 0 && walk.GetName(row) == "$ALLOC_BITMAP") {
            bitmap = walk.GetRuns(row);
            break;
        }
    }
    if (reader != nullptr)
        ReadClusterAllocation(*reader, geometry, bitmap, m_states);
    else
        m_states.assign(geometry.clusterCount, ClusterState::kUnknown);

    for (std::size_t row = 0; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        if (r.IsDeleted())
            continue;
        const ClusterState state = r.state == FileState::kCrossLinked ? ClusterState::kCrossLinked
                                   : r.IsDirectory()                  ? ClusterState::kFolder
                                                                      : ClusterState::kFile;
        for (const ClusterRun& run : walk.GetRuns(row))
            if (ValidRun(run, m_states.size()))
                LayRun(m_states, run, state);
    }
    // A second pass, so that each guess is weighed against the states of all live rows.
    for (std::size_t row = 0; row < walk.GetRowCount(); ++row)
        if (walk.GetRow(row).IsDeleted())
            for (const ClusterRun& run : walk.GetRuns(row))
                if (ValidRun(run, m_states.size()))
                    LayGuess(m_states, run);

    for (const VolumeRegion& region : GetVolumeRegions(facts)) {
        PictureRegion shown;
        shown.region = region;
        shown.unreadable = mapfile != nullptr && MapfileFailsIn(*mapfile, region.extent.pos, region.extent.End());
        m_band.push_back(shown);
    }
    // Laid after the rows, because it overwrites whatever state a cluster has.
    if (mapfile != nullptr)
        LayMapfile(*mapfile, geometry);
    Count();
    return true;
}

void CClusterPicture::LayMapfile(const CMapfile& mapfile, const VolumeGeometry& geometry)
{
    if (m_clusterSize <= 0)
        return;
    const std::int64_t dataEnd = geometry.ClusterAddress(static_cast<std::uint32_t>(geometry.LastCluster())) + m_clusterSize;
    for (const MapfileBlock& block : mapfile.GetBlocks()) {
        if (!IsFailedStatus(block.status))
            continue;
        const std::int64_t from = std::max(block.pos, m_dataStart);
        const std::int64_t to = std::min(block.End(), dataEnd);
        if (from >= to)
            continue;
        // A cluster touched in part is marked whole. `to` is exclusive, hence to - 1: with
        // 4096-byte clusters, data offsets 5000 to 8192 give first 1 and last 8191 / 4096 = 1, not
        // 2.
        const auto first = static_cast<std::size_t>((from - m_dataStart) / m_clusterSize);
        const auto last = static_cast<std::size_t>((to - 1 - m_dataStart) / m_clusterSize);
        std::fill(m_states.begin() + static_cast<std::ptrdiff_t>(first),
                  m_states.begin() + static_cast<std::ptrdiff_t>(std::min(last + 1, m_states.size())),
                  ClusterState::kMapfileBad);
    }
}

// The geometry stays zero after Clear, so ClusterOfAddress finds nothing in a picture set this
// way.
void CClusterPicture::SetStates(std::vector<ClusterState> states)
{
    Clear();
    m_states = std::move(states);
    Count();
}

void CClusterPicture::Clear()
{
    m_states.clear();
    m_states.shrink_to_fit();
    m_counts.fill(0);
    m_band.clear();
    m_dataStart = 0;
    m_clusterSize = 0;
}

void CClusterPicture::Count()
{
    // Counted as wide words: a byte a cluster over millions of clusters.
    std::array<std::uint64_t, 256> counts{};
    // All 256 byte values have a slot, so no state can index outside the array; only the known
    // ones are then copied.
    for (const ClusterState state : m_states)
        ++counts[static_cast<std::uint8_t>(state)];
    for (std::size_t i = 0; i < kClusterStateCount; ++i)
        m_counts[i] = counts[i];
}

ClusterState CClusterPicture::GetState(std::uint32_t cluster) const
{
    if (cluster < 2 || cluster - 2 >= m_states.size())
        return ClusterState::kFree;
    return m_states[cluster - 2];
}

// `cluster` is written only on success. The size test also guards the division, as the size is 0
// after Clear.
bool CClusterPicture::ClusterOfAddress(std::int64_t address, std::uint32_t& cluster) const
{
    if (m_clusterSize <= 0 || address < m_dataStart)
        return false;
    const std::int64_t index = (address - m_dataStart) / m_clusterSize;
    if (index >= static_cast<std::int64_t>(m_states.size()))
        return false;
    cluster = static_cast<std::uint32_t>(index + 2);
    return true;
}

PictureGrid CClusterPicture::Fit(int columns, int rows) const
{
    PictureGrid grid;
    grid.columns = std::max(columns, 1);
    grid.clusterCount = GetClusterCount();
    const std::uint64_t capacity = std::uint64_t{static_cast<std::uint32_t>(grid.columns)} *
                                   static_cast<std::uint32_t>(std::max(rows, 1));
    // Rounded up so that the cells suffice: 1000 clusters in 10 columns by 6 rows need ceil(1000 /
    // 60) = 17 a cell, which makes 59 cells in 6 rows. The floor of 1 keeps the later divisions
    // valid for an empty picture, which gets no cells.
    const std::uint64_t perCell = std::max<std::uint64_t>((grid.clusterCount + capacity - 1) / capacity, 1);
    grid.clustersPerCell = static_cast<std::uint32_t>(perCell);
    const std::uint64_t cells = (grid.clusterCount + perCell - 1) / perCell;
    grid.rows = static_cast<int>((cells + static_cast<std::uint64_t>(grid.columns) - 1) / static_cast<std::uint64_t>(grid.columns));
    grid.cells.resize(static_cast<std::size_t>(cells));
    // The states as bytes, so that the maximum over a cell's run compiles
    // to vector instructions: a card of millions of clusters is gone over
    // whole at each resize.
    const auto* states = reinterpret_cast<const std::uint8_t*>(m_states.data());
    for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
        const std::size_t first = cell * perCell;
        const std::size_t end = std::min<std::size_t>(first + perCell, m_states.size());
        std::uint8_t highest = 0;
        for (std::size_t i = first; i < end; ++i)
            highest = std::max(highest, states[i]);
        grid.cells[cell] = static_cast<ClusterState>(highest);
    }
    return grid;
}

// Finds the first cluster with the state that the cell shows, or 0 when the cell has no clusters.
// The grid must come from Fit on the current states, as its cluster range indexes m_states
// directly.
std::uint32_t CClusterPicture::FirstClusterShowing(const PictureGrid& grid, int cell) const
{
    const ClusterRun run = grid.ClustersOf(cell);
    if (run.count == 0)
        return 0;
    const ClusterState shown = grid.cells[static_cast<std::size_t>(cell)];
    for (std::uint32_t i = 0; i < run.count; ++i)
        if (m_states[run.first - 2 + i] == shown)
            return run.first + i;
    return run.first;
}

std::size_t CClusterPicture::GetMemoryBytes() const
{
    return m_states.capacity() * sizeof(ClusterState) + m_band.capacity() * sizeof(PictureRegion);
}
