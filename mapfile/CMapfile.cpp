/*
 * Keeps a list of blocks in which each begins exactly where the one before it ends, and answers
 * questions about it. Both ways of adding a block pass the same check against the end of the list,
 * so blocks must come in rising order. The lookups rest on that: a binary search finds the block
 * of a byte, and one pass sums up a status.
 */
#include "CMapfile.h"

#include <algorithm>
#include <limits>

void CMapfile::SetCurrent(std::int64_t pos, MapfileStatus status, int pass)
{
    m_currentPos = pos;
    m_currentStatus = status;
    m_currentPass = pass;
}

bool CMapfile::Check(const MapfileBlock& block, MapfileFault& fault) const
{
    // Sign and size are settled before the subtraction from the largest position, so that it
    // cannot overflow, and End() stays in range for stored blocks. After a last end of 0x200, a
    // block at 0x400 is a gap and one at 0x100 an overlap.
    fault = MapfileFault::kNone;
    if (!IsBlockStatus(static_cast<char>(block.status)))
        fault = MapfileFault::kUnknownStatus;
    else if (block.pos < 0 || block.size < 0)
        fault = MapfileFault::kNegativeNumber;
    else if (block.size == 0)
        fault = MapfileFault::kEmptyBlock;
    else if (block.pos > std::numeric_limits<std::int64_t>::max() - block.size)
        fault = MapfileFault::kPastLargestPosition;
    else if (!m_blocks.empty() && block.pos > m_blocks.back().End())
        fault = MapfileFault::kGap;
    else if (!m_blocks.empty() && block.pos < m_blocks.back().End())
        fault = MapfileFault::kOverlap;
    return fault == MapfileFault::kNone;
}

bool CMapfile::Append(const MapfileBlock& block, MapfileFault& fault)
{
    if (!Check(block, fault))
        return false;
    m_blocks.push_back(block);
    return true;
}

bool CMapfile::AppendMerged(const MapfileBlock& block, MapfileFault& fault)
{
    if (!Check(block, fault))
        return false;
    // Check has shown that the block begins at the last one's end, so a longer size alone covers
    // it.
    if (!m_blocks.empty() && m_blocks.back().status == block.status)
        m_blocks.back().size += block.size;
    else
        m_blocks.push_back(block);
    return true;
}

// Puts the status line's values back to their defaults too, not just the blocks.
void CMapfile::Clear()
{
    *this = CMapfile();
}

bool CMapfile::FindBlock(std::int64_t pos, std::size_t& index) const
{
    // The first block that ends after `pos`; ends rise with positions.
    const auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), pos,
                                     [](std::int64_t p, const MapfileBlock& b) { return p < b.End(); });
    // With blocks 0-99 and 100-199, byte 100 finds the second. As there are no gaps, the second
    // test holds only for a byte before the first block.
    if (it == m_blocks.end() || it->pos > pos)
        return false;
    index = static_cast<std::size_t>(it - m_blocks.begin());
    return true;
}

MapfileStatus CMapfile::GetStatusAt(std::int64_t pos) const
{
    std::size_t index = 0;
    return FindBlock(pos, index) ? m_blocks[index].status : MapfileStatus::kNonTried;
}

MapfileTotal CMapfile::GetTotal(MapfileStatus status) const
{
    MapfileTotal total;
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i].status == status) {
            total.bytes += m_blocks[i].size;
            // Blocks follow each other without gaps, so neighbours of one
            // status are one area, as ddrescue joins them when it loads.
            if (i == 0 || m_blocks[i - 1].status != status)
                ++total.areas;
        }
    return total;
}
