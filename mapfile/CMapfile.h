#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "MapfileBlock.h"
#include "MapfileError.h"

// What a status counts up to: its bytes and its areas (runs of blocks of
// that status), as `ddrescuelog -t` shows them.
struct MapfileTotal {
    std::int64_t bytes = 0;
    std::size_t areas = 0;
};

// A GNU ddrescue mapfile: the status line (where ddrescue stood, in which
// phase and pass) and the list of blocks, each beginning where the one
// before it ends. The first block need not begin at 0; bytes before the
// first block or after the last lie outside the mapfile, and count as not
// tried, as ddrescue counts them when it resumes.
class CMapfile {
public:
    void SetCurrent(std::int64_t pos, MapfileStatus status, int pass);
    std::int64_t GetCurrentPos() const { return m_currentPos; }
    MapfileStatus GetCurrentStatus() const { return m_currentStatus; }
    int GetCurrentPass() const { return m_currentPass; }

    // Adds a block after the last one. False, with nothing added and `fault`
    // saying why, for a block that leaves a gap or overlaps, is empty or
    // negative, ends beyond the largest position, or has a status that only
    // the status line can have.
    bool Append(const MapfileBlock& block, MapfileFault& fault);
    // As Append, but a block of the last one's status lengthens that one, as
    // ddrescue keeps its list.
    bool AppendMerged(const MapfileBlock& block, MapfileFault& fault);
    void Clear();

    const std::vector<MapfileBlock>& GetBlocks() const { return m_blocks; }
    bool IsEmpty() const { return m_blocks.empty(); }
    // The first byte of the first block and the end of the last; 0 for both
    // when there is none.
    std::int64_t GetBegin() const { return m_blocks.empty() ? 0 : m_blocks.front().pos; }
    std::int64_t GetEnd() const { return m_blocks.empty() ? 0 : m_blocks.back().End(); }
    // The index of the block that holds byte `pos`; false outside the mapfile.
    bool FindBlock(std::int64_t pos, std::size_t& index) const;
    // The status of byte `pos`; not tried outside the mapfile.
    MapfileStatus GetStatusAt(std::int64_t pos) const;
    // The bytes and areas of a block status.
    MapfileTotal GetTotal(MapfileStatus status) const;

private:
    bool Check(const MapfileBlock& block, MapfileFault& fault) const;

    std::int64_t m_currentPos = 0;
    MapfileStatus m_currentStatus = MapfileStatus::kNonTried;
    int m_currentPass = 1;
    std::vector<MapfileBlock> m_blocks;
};
