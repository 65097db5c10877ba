// The picture of a volume on any states and any grid. The first four bytes
// give the grid's columns and rows, the rest a state for each cluster (its
// value modulo the number of states). Besides never crashing: the counts
// add up to the clusters, the grid has no more cells than it was given room
// for, and each cell covers its clusters in order, shows the highest state
// among them, and is the cell each of them lies in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mapfile/CClusterPicture.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // Up to 511 x 511 cells, and 0 to stand for a width or height the
    // control gave as nothing.
    const int columns = data[0] | (data[1] & 0x01) << 8;
    const int rows = data[2] | (data[3] & 0x01) << 8;
    std::vector<ClusterState> states(size - 4);
    for (std::size_t i = 4; i < size; ++i)
        states[i - 4] = static_cast<ClusterState>(data[i] % kClusterStateCount);

    CClusterPicture picture;
    picture.SetStates(states);
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < kClusterStateCount; ++s) {
        const auto naive = static_cast<std::uint64_t>(
            std::count(states.begin(), states.end(), static_cast<ClusterState>(s)));
        Require(picture.GetCounts()[s] == naive);
        total += picture.GetCounts()[s];
    }
    Require(total == states.size());

    const PictureGrid grid = picture.Fit(columns, rows);
    Require(grid.cells.size() <= static_cast<std::size_t>(std::max(columns, 1)) * static_cast<std::size_t>(std::max(rows, 1)));
    Require(grid.rows <= std::max(rows, 1));
    std::uint64_t next = 2;
    for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
        const ClusterRun run = grid.ClustersOf(static_cast<int>(cell));
        Require(run.count > 0 && run.first == next);
        ClusterState highest = ClusterState::kFree;
        for (std::uint32_t i = 0; i < run.count; ++i) {
            highest = std::max(highest, states[run.first - 2 + i]);
            Require(grid.CellOf(run.first + i) == static_cast<int>(cell));
        }
        Require(grid.cells[cell] == highest);
        const std::uint32_t shown = picture.FirstClusterShowing(grid, static_cast<int>(cell));
        Require(shown >= run.first && shown < run.first + run.count && picture.GetState(shown) == highest);
        next += run.count;
    }
    Require(next - 2 == states.size());
    return 0;
}
