/*
 * Reads the 32-byte entries that touch one sector, then walks backward and forward from it to
 * gather neighbours. The constructor does all the work: it finds the span (the fixed root or one
 * cluster) that holds the sector, reads the entries there, and asks PreviousSpan or NextSpan for
 * another span when a walk runs out of the current one. An entry that cannot be read still takes
 * its place in the list.
 */
#include "CDirectoryEntries.h"

#include <algorithm>
#include <deque>

namespace {

constexpr std::int64_t kEntrySize = 32;

}  // namespace

CDirectoryEntries::Span CDirectoryEntries::ClusterSpan(std::uint32_t cluster) const
{
    const VolumeGeometry& g = m_context.Geometry();
    Span span;
    span.cluster = cluster;
    span.start = g.ClusterAddress(cluster);
    // Rounds down to whole entries: a cluster of 1040 bytes ends its span at 1024, leaving 16
    // bytes outside.
    span.end = span.start + g.clusterSize / kEntrySize * kEntrySize;
    return span;
}

CDirectoryEntries::Span CDirectoryEntries::SpanOf(std::int64_t address) const
{
    // The inspector asks only for the fixed root and the data area's clusters.
    const VolumeGeometry& g = m_context.Geometry();
    if (g.HasFixedRoot() && address < g.dataStart) {
        Span span;
        span.fixed = true;
        span.start = g.rootStart;
        span.end = g.rootStart + g.rootSize / kEntrySize * kEntrySize;
        return span;
    }
    // Cluster numbers begin at 2 at dataStart, so an address three clusters into the data area
    // gives index 3 and cluster 5. The address must not lie before dataStart, or the unsigned
    // division gives a meaningless index.
    const std::uint64_t index = static_cast<std::uint64_t>(address - g.dataStart) / static_cast<std::uint64_t>(g.clusterSize);
    return ClusterSpan(static_cast<std::uint32_t>(index + 2));
}

bool CDirectoryEntries::NextSpan(const Span& span, Span& next)
{
    if (span.fixed)
        return false;
    std::uint32_t cluster = 0;
    if (m_context.NextCluster(span.cluster, false, cluster)) {
        next = ClusterSpan(cluster);
        return true;
    }
    // An exFAT folder without a FAT chain goes on in the next cluster, which
    // its FAT entry leaves free.
    std::uint32_t entry = 1;
    if (m_context.IsExFat() && m_context.ReadFatEntry(span.cluster, entry) && entry == 0 &&
        m_context.NextCluster(span.cluster, true, cluster) && m_context.IsFolder(cluster)) {
        next = ClusterSpan(cluster);
        return true;
    }
    return false;
}

bool CDirectoryEntries::IsFirstSpan(const Span& span)
{
    if (span.fixed)
        return true;
    const std::vector<std::uint32_t>& root = m_context.RootClusters();
    if (!root.empty() && root.front() == span.cluster)
        return true;
    const ClusterFile owner = m_context.Owner(span.cluster);
    // A guessed owner is not accepted as proof, so the start stays unknown in that case.
    return owner.kind == ClusterFile::kFile && !owner.guessed && owner.offsetInFile == 0;
}

bool CDirectoryEntries::PreviousSpan(const Span& span, Span& previous)
{
    if (span.fixed || IsFirstSpan(span))
        return false;
    const std::vector<std::uint32_t>& root = m_context.RootClusters();
    // The root's cluster list gives its predecessor directly, wherever that lies. Other
    // directories can only be followed back to the cluster numbered one less.
    if (const auto it = std::find(root.begin(), root.end(), span.cluster); it != root.end() && it != root.begin()) {
        previous = ClusterSpan(*(it - 1));
        return true;
    }
    const std::uint32_t before = span.cluster - 1;
    std::uint32_t entry = 0;
    if (!m_context.Geometry().IsCluster(before) || !m_context.ReadFatEntry(before, entry))
        return false;
    // The top four bits of a FAT32 entry are reserved and not part of the cluster number; left in,
    // they could hide a link.
    if (m_context.Layout().fatType == kFatType32)
        entry &= 0x0FFFFFFF;
    const bool linked = entry == span.cluster;
    const bool contiguous = m_context.IsExFat() && entry == 0 && m_context.IsFolder(before);
    if (!linked && !contiguous)
        return false;
    previous = ClusterSpan(before);
    return true;
}

DirectoryEntry CDirectoryEntries::Read(std::int64_t address)
{
    DirectoryEntry entry;
    entry.address = address;
    // A failed read is recorded in the entry instead of ending the walk, so later entries keep
    // their positions.
    entry.readable = m_context.Reader().Read(address, kEntrySize, entry.bytes);
    return entry;
}

CDirectoryEntries::CDirectoryEntries(CVolumeContext& context, std::int64_t sectorAddress, std::uint32_t sectorSize,
                                     std::size_t before, std::size_t after)
    : m_context(context)
{
    const Span span = SpanOf(sectorAddress);
    const std::int64_t sectorEnd = sectorAddress + sectorSize;
    // The entries that touch the sector, from the one it begins in.
    std::int64_t at = span.start + (sectorAddress - span.start) / kEntrySize * kEntrySize;
    // A deque, because the backward walk puts entries in front of those already read.
    std::deque<DirectoryEntry> entries;
    Span last = span;
    while (at < sectorEnd) {
        if (at >= last.end) {
            // Bytes after the cluster's last whole entry are no entry; a
            // cluster always ends at a sector's end, so they end the sector.
            m_slackStart = std::max(at, sectorAddress);
            break;
        }
        // The first entry may begin before the sector: with 520-byte sectors, the second one
        // starts at offset 520 and its first entry at 512.
        entries.push_back(Read(at));
        at += kEntrySize;
    }
    const std::size_t inSector = entries.size();
    // Back, across clusters where the chain is known.
    Span back = span;
    std::int64_t backAt = entries.empty() ? span.start : entries.front().address;
    std::size_t added = 0;
    m_seesStart = false;
    while (added < before) {
        if (backAt <= back.start) {
            Span previous;
            if (!PreviousSpan(back, previous)) {
                // Set only when the walk tries to pass the first entry. If exactly `before`
                // entries were read, the loop ends first and this stays false even at the
                // directory's start.
                m_seesStart = IsFirstSpan(back) && backAt == back.start;
                break;
            }
            back = previous;
            backAt = back.end;
        }
        backAt -= kEntrySize;
        entries.push_front(Read(backAt));
        ++added;
    }
    // The entries put in front moved those of the sector up by `added`.
    m_first = added;
    m_end = added + inSector;
    // Forward.
    Span forward = last;
    std::int64_t forwardAt = at;
    // Slack in the sector means the walk already stands at the cluster's end, and nothing is read
    // after it.
    for (std::size_t i = 0; i < after && m_slackStart < 0; ++i) {
        if (forwardAt >= forward.end) {
            Span next;
            if (!NextSpan(forward, next))
                break;
            forward = next;
            forwardAt = forward.start;
        }
        entries.push_back(Read(forwardAt));
        forwardAt += kEntrySize;
    }
    m_entries.assign(entries.begin(), entries.end());
}
