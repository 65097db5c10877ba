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
class CChainSteps {
public:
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
    // The first call that needs it reads the whole FAT once and keeps the
    // links that jump (a few bytes each, for fragments and file starts
    // only); later calls read at most one FAT sector. False when no cluster
    // points at `cluster`.
    bool GetPreviousCluster(std::uint32_t cluster, std::uint32_t& previous);
    // A walk's map makes the first call cheaper: the row that holds the
    // cluster names the candidate, which the FAT then confirms.
    void UseWalk(CFileWalk* walk) { m_walk = walk; }

private:
    // The index of jumps outgrows this on a volume where nearly every link
    // jumps; then every call scans the FAT instead.
    static constexpr std::size_t kMostJumps = std::size_t{1} << 22;

    bool PointsAt(std::uint32_t from, std::uint32_t to);
    void BuildJumps();
    bool ScanFor(std::uint32_t cluster, std::uint32_t& previous);

    VolumeGeometry m_geometry;
    std::unique_ptr<CVolumeReader> m_reader;
    std::unique_ptr<CFatTable> m_fat;
    CFileWalk* m_walk = nullptr;
    bool m_jumpsBuilt = false;
    bool m_jumpsOverflowed = false;
    std::size_t m_mostJumps = kMostJumps;
    // (target, source), sorted: every link whose target is not source + 1.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_jumps;
};
