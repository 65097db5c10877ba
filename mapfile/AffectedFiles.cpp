/*
 * Finds which volume regions and file rows own bytes that the mapfile does not mark finished.
 * AffectedFiles builds one sorted list of bad blocks, then passes each owner's extents to a
 * CIntersector, which appends the overlaps to a shared run list and adds an item only when there
 * are some. Items refer to that list by index and count, so the runs of one owner must stay
 * contiguous and in place.
 */
#include "AffectedFiles.h"

#include <algorithm>
#include <limits>

namespace {

// Every byte that is not `+`, in order: the mapfile's other blocks, with
// neighbours of one status joined, and what lies outside the mapfile.
std::vector<MapfileBlock> BadBlocks(const CMapfile& mapfile)
{
    std::vector<MapfileBlock> bad;
    // Calls must come in rising position, as only the last block is tried for joining and the
    // later searches need sorted ends.
    auto add = [&bad](std::int64_t pos, std::int64_t end, MapfileStatus status) {
        if (end <= pos)
            return;
        if (!bad.empty() && bad.back().End() == pos && bad.back().status == status)
            bad.back().size += end - pos;
        else
            bad.push_back(MapfileBlock{pos, end - pos, status});
    };
    add(0, mapfile.GetBegin(), MapfileStatus::kNonTried);
    for (const MapfileBlock& block : mapfile.GetBlocks())
        if (block.status != MapfileStatus::kFinished)
            add(block.pos, block.End(), block.status);
    // The last block runs to the largest 64-bit position, so extents beyond the mapfile's end
    // still meet a block.
    add(mapfile.GetEnd(), std::numeric_limits<std::int64_t>::max(), MapfileStatus::kNonTried);
    return bad;
}

// Holds references, so the bad blocks and the list must outlive it.
class CIntersector {
public:
    CIntersector(const std::vector<MapfileBlock>& bad, AffectedList& list) : m_bad(bad), m_list(list) {}

    // Adds the item if any of its extents meets a bad block.
    void Add(AffectedItem item, const std::vector<DriveExtent>& extents)
    {
        item.firstRun = static_cast<std::uint32_t>(m_list.runs.size());
        for (const DriveExtent& extent : extents) {
            // The first bad block that ends after the extent begins; ends
            // rise with positions, as the blocks do not overlap.
            auto it = std::upper_bound(m_bad.begin(), m_bad.end(), extent.pos,
                                       [](std::int64_t pos, const MapfileBlock& b) { return pos < b.End(); });
            // A bad block 100-200 and an extent 150-300 give a run at 150 of 50 bytes.
            for (; it != m_bad.end() && it->pos < extent.End(); ++it) {
                const std::int64_t from = std::max(it->pos, extent.pos);
                const std::int64_t to = std::min(it->End(), extent.End());
                item.bytes += to - from;
                // The size test keeps this item's first run from being joined to the last run of
                // the item before.
                if (m_list.runs.size() > item.firstRun && m_list.runs.back().pos + m_list.runs.back().size == from &&
                    m_list.runs.back().status == it->status)
                    m_list.runs.back().size += to - from;
                else
                    m_list.runs.push_back(AffectedRun{from, to - from, it->status});
            }
        }
        item.runCount = static_cast<std::uint32_t>(m_list.runs.size() - item.firstRun);
        if (item.runCount > 0)
            m_list.items.push_back(item);
    }

private:
    const std::vector<MapfileBlock>& m_bad;
    AffectedList& m_list;
};

}  // namespace

bool AffectedFiles(const CFileWalk& walk, const VolumeFacts& facts, const CMapfile& mapfile, AffectedList& list)
{
    list = AffectedList();
    if (!facts.layout.valid)
        return false;
    const std::vector<MapfileBlock> bad = BadBlocks(mapfile);
    CIntersector intersector(bad, list);
    std::vector<DriveExtent> extents;
    for (const VolumeRegion& region : GetVolumeRegions(facts)) {
        AffectedItem item;
        item.isRegion = true;
        item.region = region;
        item.metadata = true;
        extents.assign(1, region.extent);
        intersector.Add(item, extents);
    }
    for (std::size_t row = 0; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        // The vector is shared by all rows to reuse its storage, so the extents of the row before
        // must go first.
        extents.clear();
        AppendRowExtents(walk, row, !r.IsDirectory(), extents);
        AffectedItem item;
        item.row = static_cast<std::uint32_t>(row);
        item.metadata = (r.IsDirectory() && !r.IsDeleted()) || (r.flags & kRowSystem) != 0;
        intersector.Add(item, extents);
    }
    return true;
}
