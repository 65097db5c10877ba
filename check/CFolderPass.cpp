/*
 * Reads the folders of a finished walk a second time, entry by entry, and passes them to the FAT
 * or exFAT folder check. Step is called until it returns false; it lets NextFolder pick a folder,
 * finds each entry's address from the fixed root area or the folder's cluster runs, and ends the
 * folder at its end marker or last byte. Alongside, it matches what the parser emits with the rows
 * of the walk, to learn where each file's entry lies.
 */
#include "CFolderPass.h"

#include <algorithm>

#include "files/CFileWalk.h"

namespace {

constexpr std::int64_t kEntrySize = 32;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

}  // namespace

// Rows without a known entry keep the address -1. One pass over the rows notes the first child of
// each folder; row 0 is the root and has no parent to record. Just one of the two folder checks is
// created, and the later code picks by whether m_exFatFolder is set.
CFolderPass::CFolderPass(CheckContext& context, CFileWalk& walk, const ExFatSystem& system)
    : m_context(context), m_walk(walk), m_system(system)
{
    const std::size_t rows = m_walk.GetRowCount();
    m_entryAddress.assign(rows, -1);
    m_firstChild.assign(rows, kNone);
    for (std::size_t row = 1; row < rows; ++row) {
        const std::uint32_t parent = m_walk.GetParent(row);
        if (m_firstChild[parent] == kNone)
            m_firstChild[parent] = static_cast<std::uint32_t>(row);
    }
    if (m_context.IsExFat())
        m_exFatFolder = std::make_unique<CExFatFolderCheck>(m_context);
    else
        m_fatFolder = std::make_unique<CFatFolderCheck>(m_context, m_context.geometry.fatType == kFatType32);
    m_folderRow = 0;
    m_inFolder = false;
    // An entry split across clusters cannot be read again as the walk read
    // it; no card has such clusters, since sectors are of 512 bytes or more.
    if (m_context.geometry.clusterSize % kEntrySize != 0)
        m_folderRow = static_cast<std::uint32_t>(rows);
}

// Finds the next folder worth reading and begins it. Deleted folders, folders met twice and those
// without clusters are skipped; a fixed root has no runs but is still read, as its place comes
// from the geometry.
bool CFolderPass::NextFolder()
{
    const VolumeGeometry& g = m_context.geometry;
    for (; m_folderRow < m_walk.GetRowCount(); ++m_folderRow) {
        const FileRow& r = m_walk.GetRow(m_folderRow);
        const bool fixedRoot = m_folderRow == 0 && g.HasFixedRoot();
        if (!r.IsDirectory() || r.IsDeleted() || r.state == FileState::kFolderMetTwice || (!fixedRoot && r.runCount == 0))
            continue;
        FolderInfo folder;
        folder.walk = &m_walk;
        folder.row = m_folderRow;
        folder.root = m_folderRow == 0;
        folder.selfCluster = r.firstCluster;
        folder.parentCluster = folder.root ? 0 : m_walk.GetRow(r.parent).firstCluster;
        if (m_exFatFolder)
            m_exFatFolder->Begin(folder, m_system);
        else
            m_fatFolder->Begin(folder);
        // The row is raised here, so the next call goes on behind this folder.
        m_currentFolder = m_folderRow++;
        m_currentRun = 0;
        m_currentOffset = 0;
        m_childMatched = 0;
        m_childrenInStep = true;
        m_inFolder = true;
        return true;
    }
    return false;
}

// Handles at most `entries` places, so work can be split into short steps and may stop in the
// middle of a folder. True means that the budget was used up, not that more folders remain.
bool CFolderPass::Step(std::uint32_t entries)
{
    const VolumeGeometry& g = m_context.geometry;
    std::uint8_t entry[kEntrySize];
    for (std::uint32_t done = 0; done < entries; ++done) {
        if (!m_inFolder && !NextFolder())
            return false;
        std::int64_t address = 0;
        bool ended = false;
        if (m_currentFolder == 0 && g.HasFixedRoot()) {
            // Only whole entries inside the root area are read.
            ended = m_currentOffset + kEntrySize > static_cast<std::uint64_t>(g.rootSize);
            address = g.rootStart + static_cast<std::int64_t>(m_currentOffset);
            m_currentOffset += kEntrySize;
        } else {
            const auto runs = m_walk.GetRuns(m_currentFolder);
            ended = m_currentRun >= runs.size();
            if (!ended) {
                const ClusterRun& run = runs[m_currentRun];
                address = g.ClusterAddress(run.first) + static_cast<std::int64_t>(m_currentOffset);
                m_currentOffset += kEntrySize;
                // m_currentOffset counts within the run, not the folder: a run of 2 clusters of
                // 4096 bytes is left after 256 entries.
                if (m_currentOffset >= std::uint64_t{run.count} * static_cast<std::uint64_t>(g.clusterSize)) {
                    ++m_currentRun;
                    m_currentOffset = 0;
                }
            }
        }
        bool more = false;
        if (!ended) {
            // Entries are read from the kept sectors in place; a sector size
            // that is no multiple of 32 bytes lets an entry straddle two.
            const std::uint32_t size = m_context.bytesPerSector;
            bool readable = false;
            const std::uint8_t* bytes = entry;
            if (size % kEntrySize == 0) {
                // A sector of 512 bytes holds 16 entries, so keeping its pointer saves 15 lookups.
                // A null pointer is kept too, so a bad sector is not asked for again with each
                // entry.
                const std::int64_t sector = address / size;
                if (sector != m_keptSector) {
                    m_keptSector = sector;
                    m_keptBytes = m_context.source.GetSector(sector);
                }
                readable = m_keptBytes != nullptr;
                if (readable)
                    bytes = m_keptBytes + address % size;
                else
                    std::fill_n(entry, kEntrySize, 0);
            } else {
                m_context.source.Read(address, kEntrySize, entry);
                readable = m_context.source.IsReadable(address, kEntrySize);
            }
            m_emitted.clear();
            const std::size_t findingsBefore = m_context.findings.GetCount();
            more = m_exFatFolder ? m_exFatFolder->Feed(bytes, address, readable, m_emitted)
                                 : m_fatFolder->Feed(bytes, address, readable, m_emitted);
            // The walk made its rows of the same entries in the same order.
            const std::uint32_t first = m_firstChild[m_currentFolder];
            // Expects a folder's children in consecutive rows: the n-th emitted entry should be
            // row first + n, with the same parent, first cluster and size.
            for (const auto& [at, found] : m_emitted) {
                const std::uint64_t row = std::uint64_t{first} + m_childMatched;
                if (!m_childrenInStep || first == kNone || row >= m_walk.GetRowCount() ||
                    m_walk.GetParent(row) != m_currentFolder || m_walk.GetRow(row).firstCluster != found.firstCluster ||
                    m_walk.GetRow(row).size != found.size) {
                    // After one mismatch the pairing cannot be relied on, so the rest of the
                    // folder's rows keep -1 rather than risk a wrong address.
                    m_childrenInStep = false;
                    break;
                }
                m_entryAddress[row] = at;
                ++m_childMatched;
                // What is wrong with the entry of a file or folder names it.
                for (std::size_t i = findingsBefore; i < m_context.findings.GetCount(); ++i)
                    if (m_context.findings.At(i).address == at)
                        m_context.findings.At(i).path = std::string(m_walk.GetPath(row).View());
            }
        }
        // End runs both when the space is used up and when Feed met the end marker. The next turn
        // of the loop then looks for another folder.
        if (ended || !more) {
            if (m_exFatFolder)
                m_exFatFolder->End();
            else
                m_fatFolder->End();
            m_inFolder = false;
        }
    }
    return true;
}

// Counts the two tables that grow with the number of rows, by capacity, as that is what they
// occupy.
std::size_t CFolderPass::GetMemoryBytes() const
{
    return m_entryAddress.capacity() * sizeof(std::int64_t) + m_firstChild.capacity() * sizeof(std::uint32_t);
}
