/*
 * Lists the files and folders of a FAT or exFAT volume with the clusters each one holds, in small
 * steps. Start queues the root, and Step then works through the queues until its budget is spent.
 * Entries read from a folder become rows; a live row queues its chain, and a folder's finished
 * chain queues that folder for reading, so the work feeds itself until the queues are empty.
 * Deleted rows get a guessed run instead of a chain. Finish then builds the cluster map and uses
 * it to settle cross-links.
 */
#include "CFileWalk.h"

#include <algorithm>
#include <limits>

namespace {

// A step ends once it has read this much, asked the source this often, or
// followed this many clusters, whichever comes first.
constexpr std::uint64_t kStepBytes = 64 * 1024;
// Bounds a step by reads as well as bytes, so that many small reads also end it.
constexpr std::uint64_t kStepReads = 64;
constexpr std::uint64_t kStepWork = 1 << 16;
// A folder is read in pieces of at most this many bytes.
constexpr std::uint64_t kFolderPiece = 32 * 1024;
// A row keeps its name's length in 16 bits, so longer names are cut to this.
constexpr std::size_t kLongestName = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint32_t kMostRows = std::numeric_limits<std::uint32_t>::max() - 1;

}  // namespace

CFileWalk::CFileWalk() = default;
CFileWalk::~CFileWalk() = default;

bool CFileWalk::Start(CWalkSource& source, const FatLayout& layout)
{
    m_state = State::kIdle;
    m_rows.clear();
    m_runs.clear();
    m_names.clear();
    m_map.Clear();
    m_foldersRead = 0;
    m_foldersFound = 0;
    m_haveBitmap = false;
    m_used.clear();
    m_folderFirsts.clear();
    m_pendingChains.clear();
    m_pendingFolders.clear();
    m_pendingDeletedFolders.clear();
    m_crossLinks.clear();
    m_chain = {};
    m_folder = {};
    m_entries.Reset();
    // The table holds a reference to the reader, so it is let go first.
    m_fat.reset();
    m_reader.reset();

    m_geometry = MakeVolumeGeometry(layout, source.GetBytesPerSector());
    if (!m_geometry.valid)
        return false;
    m_reader = std::make_unique<CVolumeReader>(source);
    m_fat = std::make_unique<CFatTable>(*m_reader, m_geometry);
    m_fatParser = CFatDirectoryParser(m_geometry.fatType == kFatType32);
    // One bit for each cluster, with the division rounded up: 100 clusters take two words.
    m_used.assign(m_geometry.clusterCount / 64 + 1, 0);
    m_state = State::kRunning;

    FileRow root;
    root.flags = kRowDirectory | kRowRoot;
    root.attributes = 0x10;
    root.firstCluster = m_geometry.rootCluster;
    m_names.assign(1, '/');
    root.nameLength = 1;
    m_rows.push_back(root);
    m_foldersFound = 1;
    // A fixed root lies outside the clusters and has no chain, so it goes straight to the folder
    // queue. Any other root is followed like a file first, and its first cluster is noted so that
    // a folder entry pointing back to it isn't entered.
    if (m_geometry.HasFixedRoot()) {
        m_pendingFolders.push_back(0);
    } else {
        m_folderFirsts.insert(root.firstCluster);
        m_pendingChains.push_back(0);
    }
    return true;
}

void CFileWalk::Stop()
{
    // A walk that has just run out may have done so on reads its caller gave
    // up: stopped, it is walked again rather than kept as whole.
    if (m_state == State::kRunning || m_state == State::kComplete)
        m_state = State::kStopped;
}

bool CFileWalk::Spent(const Budget& budget) const
{
    // The reader's counters run for the whole walk, so a step measures its share from where they
    // stood at its start. The test comes between pieces of work, so a step may go somewhat over.
    return m_reader->GetBytesRead() - budget.bytesAtStart >= kStepBytes ||
           m_reader->GetSectorReads() - budget.readsAtStart >= kStepReads || budget.work >= kStepWork;
}

bool CFileWalk::Step()
{
    if (m_state != State::kRunning)
        return false;
    Budget budget{m_reader->GetSectorReads(), m_reader->GetBytesRead(), 0};
    while (!Spent(budget)) {
        // The order matters. A chain is followed to its end before anything else adds to m_runs,
        // which keeps each row's runs side by side. Deleted folders come last, when the live ones
        // have claimed their first clusters.
        if (m_chain.active) {
            FollowChain(budget);
        } else if (!m_pendingChains.empty()) {
            const std::uint32_t row = m_pendingChains.front();
            m_pendingChains.pop_front();
            BeginChain(row);
            ++budget.work;
        } else if (m_folder.active) {
            ReadFolderPiece();
            ++budget.work;
        } else if (!m_pendingFolders.empty()) {
            const std::uint32_t row = m_pendingFolders.front();
            m_pendingFolders.pop_front();
            BeginFolder(row);
        } else if (!m_pendingDeletedFolders.empty()) {
            const std::uint32_t row = m_pendingDeletedFolders.front();
            m_pendingDeletedFolders.pop_front();
            // A cluster that a folder already read begins: not read again.
            if (m_folderFirsts.insert(m_rows[row].firstCluster).second)
                BeginFolder(row);
            else
                ++m_foldersRead;
        } else {
            Finish();
            return false;
        }
    }
    return true;
}

WalkProgress CFileWalk::GetProgress() const
{
    WalkProgress progress;
    progress.rows = m_rows.size();
    progress.foldersRead = m_foldersRead;
    progress.foldersFound = m_foldersFound;
    if (m_reader) {
        progress.bytesRead = m_reader->GetBytesRead();
        progress.unreadableSectors = m_reader->GetUnreadableSectorCount();
        progress.unreadableCut = m_reader->IsUnreadableCountCut();
    }
    // An idle or stopped walk counts as done too; only one that ran to its end is complete.
    progress.done = m_state != State::kRunning;
    progress.complete = m_state == State::kComplete;
    return progress;
}

std::uint64_t CFileWalk::ClustersFor(std::uint64_t bytes) const
{
    const auto size = static_cast<std::uint64_t>(m_geometry.clusterSize);
    // Rounds up without adding to `bytes` first, which could overflow for a huge size read from
    // disk: with 4096-byte clusters, 8192 bytes need 2 and 10000 need 3.
    return bytes / size + (bytes % size != 0 ? 1 : 0);
}

// ---- Rows -----------------------------------------------------------------

void CFileWalk::AddRow(FoundEntry& found, std::uint32_t parent)
{
    if (m_rows.size() >= kMostRows)
        return;
    FileRow row;
    row.parent = parent;
    const std::size_t length = std::min(found.name.size(), kLongestName);
    // Offsets into the shared name text are 32 bits wide; once it is full, rows are still added,
    // but without their names.
    if (m_names.size() <= std::numeric_limits<std::uint32_t>::max() - length) {
        row.nameOffset = static_cast<std::uint32_t>(m_names.size());
        row.nameLength = static_cast<std::uint16_t>(length);
        m_names.append(found.name, 0, length);
    }
    row.size = found.size;
    row.firstCluster = found.firstCluster;
    row.attributes = found.attributes;
    row.flags = static_cast<std::uint8_t>((found.directory ? kRowDirectory : 0) | (found.system ? kRowSystem : 0) |
                                          (found.contiguous ? kRowContiguous : 0));
    const auto index = static_cast<std::uint32_t>(m_rows.size());
    // What a deleted folder holds is deleted with it, whatever its entry says.
    if (found.deleted || m_rows[parent].IsDeleted()) {
        row.state = FileState::kDeleted;
        m_rows.push_back(row);
        GuessDeleted(index);
        // GuessDeleted changed the stored row, not the local copy, so the run count is read back
        // from m_rows. A folder without a guess has nothing to read.
        if (found.directory && m_rows[index].runCount > 0) {
            m_pendingDeletedFolders.push_back(index);
            ++m_foldersFound;
        }
        return;
    }
    // The insertion is both test and record: the first live entry to name a cluster gets the
    // folder, and later ones become rows without a chain.
    if (found.directory && m_geometry.IsCluster(row.firstCluster) && !m_folderFirsts.insert(row.firstCluster).second) {
        // Entering it again would list the same files once more, or forever.
        row.state = FileState::kFolderMetTwice;
        m_rows.push_back(row);
        return;
    }
    if (found.system && parent == 0 && found.name == "$ALLOC_BITMAP" && !m_haveBitmap) {
        m_haveBitmap = true;
        m_bitmapRow = index;
    }
    m_rows.push_back(row);
    m_pendingChains.push_back(index);
}

void CFileWalk::GuessDeleted(std::uint32_t index)
{
    FileRow& row = m_rows[index];
    row.firstRun = static_cast<std::uint32_t>(m_runs.size());
    // FAT states no size for a folder: its first cluster is the guess.
    const bool sizeless = row.IsDirectory() && !m_geometry.IsExFat();
    if (!m_geometry.IsCluster(row.firstCluster) || (row.size == 0 && !sizeless))
        return;
    // The guess is one unbroken run, cut at the volume's end: with 1001 as the last cluster, a
    // file that needs 5 from cluster 1000 gets 2. Its clusters aren't marked used, so a guess
    // can't cause a cross-link.
    const std::uint64_t room = m_geometry.LastCluster() - row.firstCluster + 1;
    const auto count = static_cast<std::uint32_t>(std::min(sizeless ? 1 : ClustersFor(row.size), room));
    m_runs.push_back({row.firstCluster, count});
    row.runCount = 1;
    row.clusterCount = count;
}

// ---- Chains ---------------------------------------------------------------

bool CFileWalk::IsUsed(std::uint32_t cluster) const
{
    // Cluster numbers start at 2, so cluster 70 is bit 68: word 1, bit 4. Callers must have
    // checked that the cluster lies in the volume.
    const std::uint32_t bit = cluster - 2;
    return (m_used[bit / 64] >> (bit % 64) & 1) != 0;
}

void CFileWalk::MarkUsed(std::uint32_t cluster)
{
    const std::uint32_t bit = cluster - 2;
    m_used[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool CFileWalk::RowHolds(const FileRow& row, std::uint32_t cluster) const
{
    for (std::uint32_t i = 0; i < row.runCount; ++i) {
        const ClusterRun& run = m_runs[row.firstRun + i];
        // The subtraction is unsigned, so a cluster before the run wraps to a huge number and
        // fails too. For a run of 5 from 10, cluster 12 gives 2 and is inside, while 9 gives
        // 4294967295.
        if (cluster - run.first < run.count)
            return true;
    }
    return false;
}

void CFileWalk::AddCluster(std::uint32_t cluster)
{
    FileRow& row = m_rows[m_chain.row];
    // Until this row has a run, the last one in m_runs belongs to another row and must not grow.
    // Clusters 5, 6, 7, 20 become the runs {5, 3} and {20, 1}.
    if (row.runCount > 0) {
        ClusterRun& last = m_runs.back();
        if (std::uint64_t{last.first} + last.count == cluster) {
            ++last.count;
            ++row.clusterCount;
            return;
        }
    }
    m_runs.push_back({cluster, 1});
    ++row.runCount;
    ++row.clusterCount;
}

void CFileWalk::BeginChain(std::uint32_t index)
{
    FileRow& row = m_rows[index];
    row.firstRun = static_cast<std::uint32_t>(m_runs.size());
    const bool contiguous = (row.flags & kRowContiguous) != 0;
    // FAT states no size for a folder: its chain is as long as it is.
    const bool sized = !row.IsDirectory() || m_geometry.IsExFat();
    // A need of 0 means that no length is known to check against, so a chain of any length will
    // do.
    const std::uint64_t needed = sized && (row.flags & kRowRoot) == 0 ? ClustersFor(row.size) : 0;
    if (row.firstCluster == 0) {
        // An empty file has no cluster; anything else without one is cut short.
        if (needed != 0 || row.IsDirectory())
            row.state = FileState::kChainEndsEarly;
        return;
    }
    m_chain = {true, index, row.firstCluster, needed, contiguous};
}

void CFileWalk::EndChain(FileState state)
{
    m_chain.active = false;
    FileRow& row = m_rows[m_chain.row];
    row.state = state;
    // A folder whose chain broke is still read as far as its runs go. Start has already counted
    // the root.
    if (row.IsDirectory() && row.runCount > 0) {
        m_pendingFolders.push_back(m_chain.row);
        if ((row.flags & kRowRoot) == 0)
            ++m_foldersFound;
    }
}

void CFileWalk::FollowChain(Budget& budget)
{
    // When the budget runs out, m_chain keeps the next cluster and the following step goes on from
    // there.
    while (!Spent(budget)) {
        ++budget.work;
        const std::uint32_t cluster = m_chain.cluster;
        if (!m_geometry.IsCluster(cluster)) {
            EndChain(FileState::kChainEndsEarly);
            return;
        }
        if (IsUsed(cluster)) {
            // A used cluster among this row's own runs means a loop; otherwise another row holds
            // it. Which one is looked up in Finish, once the map exists.
            if (RowHolds(m_rows[m_chain.row], cluster)) {
                EndChain(FileState::kChainLoops);
            } else {
                m_crossLinks.push_back(cluster);
                EndChain(FileState::kCrossLinked);
            }
            return;
        }
        // Marking before moving on is what ends a looping chain, since no cluster is taken twice.
        MarkUsed(cluster);
        AddCluster(cluster);
        const std::uint64_t have = m_rows[m_chain.row].clusterCount;
        if (m_chain.contiguous) {
            // NoFatChain: the clusters follow each other, as many as the length needs.
            if (have >= m_chain.needed) {
                EndChain(FileState::kOk);
                return;
            }
            // This may step past the last cluster; the check at the top of the loop then ends the
            // chain early.
            m_chain.cluster = cluster + 1;
            continue;
        }
        const FatEntry entry = m_fat->Get(cluster);
        if (entry.kind == FatEntry::kNext) {
            m_chain.cluster = entry.value;
            continue;
        }
        // An end mark after 2 clusters where 3 are needed is early, while a chain longer than
        // needed passes. Free, bad, invalid and unreadable entries also end it early, with the
        // clusters so far kept.
        EndChain(entry.kind == FatEntry::kEnd && have >= m_chain.needed ? FileState::kOk : FileState::kChainEndsEarly);
        return;
    }
}

// ---- Folders --------------------------------------------------------------

void CFileWalk::BeginFolder(std::uint32_t row)
{
    m_folder = {true, row, m_geometry.HasFixedRoot() && row == 0, 0, 0};
    // Half a name, set or entry left from the folder before must not join this one's first
    // entries.
    m_fatParser.Reset();
    m_exFatParser.Reset();
    m_entries.Reset();
}

void CFileWalk::EndFolder()
{
    m_folder.active = false;
    ++m_foldersRead;
}

bool CFileWalk::FeedEntry(const std::uint8_t* entry, bool readable)
{
    return m_geometry.IsExFat() ? m_exFatParser.Feed(entry, readable, m_found)
                                : m_fatParser.Feed(entry, readable, m_found);
}

void CFileWalk::ReadFolderPiece()
{
    const FileRow& row = m_rows[m_folder.row];
    std::int64_t offset = 0;
    std::uint64_t length = 0;
    if (m_folder.fixedRoot) {
        const auto size = static_cast<std::uint64_t>(m_geometry.rootSize);
        // For a fixed root the position counts from the start of the root area; for other folders,
        // from the start of the current run.
        if (m_folder.position >= size) {
            EndFolder();
            return;
        }
        offset = m_geometry.rootStart + static_cast<std::int64_t>(m_folder.position);
        length = std::min(kFolderPiece, size - m_folder.position);
    } else {
        if (m_folder.run >= row.runCount) {
            EndFolder();
            return;
        }
        const ClusterRun& run = m_runs[row.firstRun + m_folder.run];
        const std::uint64_t runBytes = std::uint64_t{run.count} * static_cast<std::uint64_t>(m_geometry.clusterSize);
        offset = m_geometry.ClusterAddress(run.first) + static_cast<std::int64_t>(m_folder.position);
        length = std::min(kFolderPiece, runBytes - m_folder.position);
    }
    m_buffer.resize(length);
    m_reader->Read(offset, length, m_buffer.data());
    m_folder.position += length;
    // A run of 48 KiB is read as 32 and then 16 KiB, after which the next run starts at position
    // 0.
    if (!m_folder.fixedRoot &&
        m_folder.position >= std::uint64_t{m_runs[row.firstRun + m_folder.run].count} *
                                 static_cast<std::uint64_t>(m_geometry.clusterSize)) {
        ++m_folder.run;
        m_folder.position = 0;
    }

    const std::uint32_t parent = m_folder.row;
    // This must come before another Read, because readability is asked about the reader's last
    // one. An entry cut by the end of the piece waits in m_entries for the next.
    const bool more = m_entries.Take(m_buffer.data(), m_buffer.size(), *m_reader,
                                     [this](const std::uint8_t* entry, bool readable) { return FeedEntry(entry, readable); });
    // AddRow can move m_rows in memory, so `row` must not be used from here on.
    for (FoundEntry& found : m_found)
        AddRow(found, parent);
    m_found.clear();
    // After the end marker the folder's remaining runs are left unread.
    if (!more)
        EndFolder();
}

// ---- The end ---------------------------------------------------------------

void CFileWalk::Finish()
{
    m_map.Build(m_rows, m_runs);
    // A cross-link harms both files: the one that met the cluster second, and
    // the one that holds it.
    for (const std::uint32_t cluster : m_crossLinks) {
        std::uint32_t owner = 0;
        // Only a row that was fine so far changes, so one already marked for another fault keeps
        // that state.
        if (m_map.FindOwner(cluster, owner) && m_rows[owner].state == FileState::kOk)
            m_rows[owner].state = FileState::kCrossLinked;
    }
    // Swapping with an empty container gives the memory back, which clear() need not do.
    std::vector<std::uint64_t>().swap(m_used);
    std::unordered_set<std::uint32_t>().swap(m_folderFirsts);
    std::vector<std::uint32_t>().swap(m_crossLinks);
    std::vector<std::uint8_t>().swap(m_buffer);
    // A fresh FAT cache: the owner queries load only the blocks they ask for.
    m_fat = std::make_unique<CFatTable>(*m_reader, m_geometry);
    m_state = State::kComplete;
}
