#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "CFatTable.h"
#include "CWalkSource.h"
#include "CVolumeReader.h"
#include "VolumeGeometry.h"
#include "disk/FatLayout.h"

class CFileWalk;

// Steps along a cluster chain by FAT1, for the main window's chain keys;
// works without any walk. The source must outlive the object.
//
// Finding the cluster before another may need a scan of the whole FAT,
// which on a large card takes seconds: it runs in bounded steps, so that a
// window can show its progress and stop it between any two.
//
//     CChainSteps::Search search = steps.BeginPrevious(cluster, previous);
//     while (search == CChainSteps::Search::kRunning)
//         search = steps.StepPrevious(previous);  // or StopPrevious()
class CChainSteps {
public:
    enum class Search { kFound, kNone, kRunning };

    // `mostJumps` bounds the index of jumps below; tests and the fuzzer
    // lower it to reach the scan on a small FAT.
    CChainSteps(CWalkSource& source, const FatLayout& layout, std::size_t mostJumps = kMostJumps);

    bool IsValid() const { return m_geometry.valid; }
    const VolumeGeometry& GetGeometry() const { return m_geometry; }
    // The cluster that FAT1's entry of `cluster` names. False at the end of
    // a chain, at a free or bad cluster, for a value outside the volume and
    // for an unreadable FAT sector.
    bool GetNextCluster(std::uint32_t cluster, std::uint32_t& next);

    // The cluster whose FAT1 entry names `cluster`: `cluster` - 1 when it
    // does, as in every unfragmented stretch, else the lowest such cluster.
    // The first search that needs it scans the FAT once and keeps the links
    // that jump (a few bytes each, for fragments and file starts only);
    // later searches read at most one FAT sector. The scan covers only the
    // entries whose FAT sectors the drive has. kNone when no cluster points
    // at `cluster`; kRunning when StepPrevious must go on.
    Search BeginPrevious(std::uint32_t cluster, std::uint32_t& previous);
    // One bounded piece of the scan: about 64 KiB of FAT.
    Search StepPrevious(std::uint32_t& previous);
    // Gives the search up; a scan begun again starts from its beginning.
    void StopPrevious();
    // The entries scanned of those to scan, for a progress bar.
    std::pair<std::uint64_t, std::uint64_t> GetScanProgress() const;
    // Unreadable FAT sectors met, and whether more failed than are counted.
    std::uint64_t GetUnreadableSectorCount() const { return m_reader->GetUnreadableSectorCount(); }
    bool IsUnreadableCountCut() const { return m_reader->IsUnreadableCountCut(); }

    // The whole search at once, for callers that need no window.
    bool GetPreviousCluster(std::uint32_t cluster, std::uint32_t& previous);
    // A walk's map makes the first call cheaper: the row that holds the
    // cluster names the candidate, which the FAT then confirms.
    void UseWalk(CFileWalk* walk) { m_walk = walk; }

private:
    // The index of jumps outgrows this on a volume where nearly every link
    // jumps; then every search scans the FAT instead.
    static constexpr std::size_t kMostJumps = std::size_t{1} << 22;

    enum class Scan { kNone, kJumps, kTarget };

    bool PointsAt(std::uint32_t from, std::uint32_t to);
    Search FromJumps(std::uint32_t& previous) const;
    std::uint64_t ScanEnd() const;

    VolumeGeometry m_geometry;
    std::unique_ptr<CVolumeReader> m_reader;
    std::unique_ptr<CFatTable> m_fat;
    CFileWalk* m_walk = nullptr;
    bool m_jumpsBuilt = false;
    bool m_jumpsOverflowed = false;
    std::size_t m_mostJumps = kMostJumps;
    // (target, source), sorted: every link whose target is not source + 1.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_jumps;

    // The search under way.
    Scan m_scan = Scan::kNone;
    std::uint32_t m_target = 0;
    std::uint64_t m_scanNext = 2;
    std::uint64_t m_scanEnd = 2;
};
