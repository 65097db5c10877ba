// What a hostile or huge card asks of the files window and the chain keys:
// the filter and the path order over 100,000 rows (deep and wide), and the
// step back along a chain where it scans FAT1, on a 64 GiB card, on the
// first 10 MiB of a 2 TB card and on 632 bytes that claim 269 million
// clusters. The goal for the filter is 100 ms a key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/CChainSteps.h"
#include "files/CPathTree.h"
#include "files/PathRows.h"

namespace {

class CVectorTree final : public CPathTree {
public:
    std::vector<std::uint32_t> parents{0};
    std::vector<std::string> names{"/"};
    std::size_t GetRowCount() const override { return names.size(); }
    std::uint32_t GetParent(std::size_t row) const override { return parents[row]; }
    std::string_view GetName(std::size_t row) const override { return names[row]; }
};

// 100,000 folders, each in the one before.
const CVectorTree& DeepTree()
{
    static const CVectorTree tree = [] {
        CVectorTree t;
        for (std::uint32_t row = 1; row <= 100000; ++row) {
            t.parents.push_back(row - 1);
            t.names.push_back("D" + std::to_string(row));
        }
        return t;
    }();
    return tree;
}

// 100,000 files in 1,000 folders of 100 each, as a camera's card holds them.
const CVectorTree& WideTree()
{
    static const CVectorTree tree = [] {
        CVectorTree t;
        for (std::uint32_t folder = 0; folder < 1000; ++folder) {
            const auto row = static_cast<std::uint32_t>(t.names.size());
            t.parents.push_back(0);
            t.names.push_back("DCIM" + std::to_string(100 + folder));
            for (int file = 0; file < 99; ++file) {
                t.parents.push_back(row);
                t.names.push_back("IMG_" + std::to_string(folder * 100 + static_cast<unsigned>(file)) + ".JPG");
            }
        }
        return t;
    }();
    return tree;
}

void BM_FilterKey(benchmark::State& state, const CVectorTree& (*tree)(), const char* needle)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchPaths(tree(), needle));
    state.counters["rows"] = static_cast<double>(tree().GetRowCount());
}
BENCHMARK_CAPTURE(BM_FilterKey, Deep100k, DeepTree, "d99999/")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterKey, Wide100k, WideTree, "img_5")->Unit(benchmark::kMillisecond);

void BM_PathOrder(benchmark::State& state, const CVectorTree& (*tree)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RankPaths(tree()));
}
BENCHMARK_CAPTURE(BM_PathOrder, Deep100k, DeepTree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PathOrder, Wide100k, WideTree)->Unit(benchmark::kMillisecond);

// A drive of `driveBytes` whose first `prefix` bytes are a FAT32 boot sector
// and FAT1 of zeros (every cluster free), the rest zeros too: no memory for
// what is never read.
class CSparseSource final : public CWalkSource {
public:
    CSparseSource(std::int64_t driveBytes, std::uint32_t totalSectors, std::uint32_t fatSectors)
        : m_driveBytes(driveBytes), m_boot(512, 0)
    {
        const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                m_boot[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        m_boot[0] = 0xEB;
        put(11, 512, 2);
        m_boot[13] = 64;
        put(14, 32, 2);
        m_boot[16] = 2;
        put(32, totalSectors, 4);
        put(36, fatSectors, 4);
        put(44, 2, 4);
        m_boot[510] = 0x55;
        m_boot[511] = 0xAA;
    }
    std::uint32_t GetBytesPerSector() const override { return 512; }
    std::int64_t GetDriveBytes() const override { return m_driveBytes; }
    bool ReadSector(std::int64_t offset, std::uint8_t* destination) override
    {
        if (offset < 0 || offset + 512 > m_driveBytes)
            return false;
        std::memset(destination, 0, 512);
        if (offset == 0)
            std::memcpy(destination, m_boot.data(), 512);
        return true;
    }

private:
    std::int64_t m_driveBytes;
    std::vector<std::uint8_t> m_boot;
};

FatLayout Fat32Layout(std::uint32_t totalSectors, std::uint32_t fatSectors)
{
    FatLayout layout;
    layout.valid = true;
    layout.fatType = kFatType32;
    layout.fat1Start = 32 * 512;
    layout.fatSize = std::int64_t{fatSectors} * 512;
    layout.fat2Start = layout.fat1Start + layout.fatSize;
    layout.fatEnd = layout.rootStart = layout.fat2Start + layout.fatSize;
    layout.dataStart = layout.fatEnd;
    layout.clusterSize = 64 * 512;
    layout.rootCluster = 2;
    layout.dataSize = (std::int64_t{totalSectors} * 512 - layout.dataStart) / layout.clusterSize * layout.clusterSize;
    return layout;
}

void BM_StepBack(benchmark::State& state, std::int64_t driveBytes, std::uint32_t totalSectors, std::uint32_t fatSectors)
{
    std::uint64_t scanned = 0;
    for (auto _ : state) {
        CSparseSource source(driveBytes, totalSectors, fatSectors);
        CChainSteps steps(source, Fat32Layout(totalSectors, fatSectors));
        std::uint32_t previous = 0;
        benchmark::DoNotOptimize(steps.GetPreviousCluster(1000, previous));
        scanned = steps.GetScanProgress().second;
    }
    state.counters["entries"] = static_cast<double>(scanned);
}
// 64 GiB with 32 KiB clusters: 2 million entries, 8 MiB of FAT.
BENCHMARK_CAPTURE(BM_StepBack, Whole64GiB, std::int64_t{64} << 30, 134217728u, 16384u)->Unit(benchmark::kMillisecond);
// The first 10 MiB of a card that claims 2 TB.
BENCHMARK_CAPTURE(BM_StepBack, FirstTenMiBOf2TB, std::int64_t{10} << 20, 0xFFFFFFFFu, 524288u)
    ->Unit(benchmark::kMillisecond);
// 632 bytes whose boot record claims 269 million clusters.
BENCHMARK_CAPTURE(BM_StepBack, Claims269MOn632Bytes, std::int64_t{632}, 0xFFFFFFFFu, 0x20202020u)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
