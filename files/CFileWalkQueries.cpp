// CFileWalk: what the window asks of the rows and the map.
#include <vector>

#include "CFileWalk.h"

// The view points into the name pool, so it must not be kept once the pool may grow or be dropped.
std::string_view CFileWalk::GetName(std::size_t row) const
{
    const FileRow& r = m_rows[row];
    return std::string_view(m_names).substr(r.nameOffset, r.nameLength);
}

CString CFileWalk::GetPath(std::size_t row) const
{
    if (row == 0)
        return CString(GetName(0));
    // Parents always come before their children, so this ends at row 0.
    std::vector<std::size_t> chain;
    // Collects rows from the leaf up and leaves the root out, so the joined path has no leading
    // slash.
    for (std::size_t r = row; r != 0; r = m_rows[r].parent)
        chain.push_back(r);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty())
            path += '/';
        path += GetName(*it);
    }
    return CString(path);
}

std::span<const ClusterRun> CFileWalk::GetRuns(std::size_t row) const
{
    const FileRow& r = m_rows[row];
    if (r.runCount == 0)
        return {};
    // The span points into the shared run list and is valid only while that list stays unchanged.
    return std::span<const ClusterRun>(m_runs.data() + r.firstRun, r.runCount);
}

std::size_t CFileWalk::GetMemoryBytes() const
{
    return m_rows.capacity() * sizeof(FileRow) + m_runs.capacity() * sizeof(ClusterRun) + m_names.capacity() +
           m_map.GetMemoryBytes();
}

// The return value tells whether the answer is known; `allocated` is set only on true. It is false
// without a bitmap, past the bitmap's last run, or on an unreadable sector.
bool CFileWalk::IsAllocatedInBitmap(std::uint32_t cluster, bool& allocated)
{
    if (!m_haveBitmap)
        return false;
    // The first bit stands for cluster 2. Cluster 21 is bit 19: byte 2, bit 3.
    std::uint64_t byte = (cluster - 2) / 8;
    const auto clusterSize = static_cast<std::uint64_t>(m_geometry.clusterSize);
    for (const ClusterRun& run : GetRuns(m_bitmapRow)) {
        const std::uint64_t runBytes = std::uint64_t{run.count} * clusterSize;
        if (byte >= runBytes) {
            // The bitmap may lie in several runs, so the index becomes relative to the next one.
            // With 4096-byte clusters and a first run of one cluster, byte 5000 is byte 904 of the
            // second run.
            byte -= runBytes;
            continue;
        }
        std::uint8_t value = 0;
        if (!m_reader->Read(m_geometry.ClusterAddress(run.first) + static_cast<std::int64_t>(byte), 1, &value) ||
            !m_reader->WasReadable(0, 1))
            return false;
        allocated = (value >> ((cluster - 2) % 8) & 1) != 0;
        return true;
    }
    return false;
}

ClusterOwner CFileWalk::GetOwner(std::uint32_t cluster)
{
    ClusterOwner owner;
    if (!m_geometry.valid || !m_geometry.IsCluster(cluster)) {
        owner.kind = ClusterOwner::kOutside;
        return owner;
    }
    if (m_state != State::kComplete)
        return owner;
    // A live file settles the matter before the FAT is read, and a deleted row's guess is then not
    // reported.
    if (m_map.FindOwner(cluster, owner.row)) {
        owner.kind = ClusterOwner::kFile;
        return owner;
    }
    owner.hasGuess = m_map.FindGuess(cluster, owner.guessRow);
    const FatEntry entry = m_fat->Get(cluster);
    switch (entry.kind) {
    case FatEntry::kUnreadable:
        owner.kind = ClusterOwner::kUnknown;
        break;
    case FatEntry::kBad:
        owner.kind = ClusterOwner::kBad;
        break;
    case FatEntry::kFree: {
        // exFAT's contiguous files leave their FAT entries free: the bitmap
        // tells what is in use.
        bool allocated = false;
        // An unreadable bitmap gives kUnknown rather than a false kFree. Without a bitmap the FAT
        // alone decides.
        if (m_geometry.IsExFat() && m_haveBitmap)
            owner.kind = !IsAllocatedInBitmap(cluster, allocated) ? ClusterOwner::kUnknown
                         : allocated                             ? ClusterOwner::kLost
                                                                 : ClusterOwner::kFree;
        else
            owner.kind = ClusterOwner::kFree;
        break;
    }
    default:
        // The FAT entry marks the cluster as in use, yet the map named no file for it.
        owner.kind = ClusterOwner::kLost;
        break;
    }
    return owner;
}
