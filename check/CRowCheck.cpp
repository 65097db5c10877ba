/*
 * Checks the walk's rows in order, a batch per Step. A live row first marks its clusters as owned,
 * then the state the walk left on it chooses which fault to look for; a row without such a state
 * has its chain length compared with its size. For short chains and cross-links the last cluster
 * reached is looked up in FAT1 to learn why the walk stopped there. Findings sit at the row's
 * directory entry, except a bad FAT value, which sits at the FAT entry. TakeOwned moves the
 * ownership bits out, so it belongs after the last Step.
 */
#include "CRowCheck.h"

#include <algorithm>

#include "files/CFileWalk.h"

namespace {

constexpr std::int64_t kEntrySize = 32;

}  // namespace

CRowCheck::CRowCheck(CheckContext& context, CFileWalk& walk, const std::vector<std::int64_t>& entryAddress)
    : m_context(context), m_walk(walk), m_entryAddress(entryAddress)
{
    // One bit per cluster in 64-bit words. The extra word takes the remainder of the division: 100
    // clusters give 100 / 64 + 1 = 2 words.
    m_owned.assign(context.geometry.clusterCount / 64 + 1, 0);
}

std::uint64_t CRowCheck::ClustersFor(std::uint64_t bytes) const
{
    const auto size = static_cast<std::uint64_t>(m_context.geometry.clusterSize);
    // Rounds up by the remainder instead of adding size - 1 first, which could overflow for a huge
    // size read from a damaged entry. With clusters of 4096 bytes, 4096 bytes need 1, 4097 need 2
    // and 0 need none.
    return bytes / size + (bytes % size != 0 ? 1 : 0);
}

CheckFinding& CRowCheck::Add(std::uint32_t row, CheckSeverity severity, const char* kind, std::string message)
{
    // A row beyond the end of the address list counts as not matched, the same as a stored -1.
    std::int64_t address = row < m_entryAddress.size() ? m_entryAddress[row] : -1;
    std::int64_t length = kEntrySize;
    auto shown = CheckFinding::Shown::kDirectory;
    if (address < 0) {
        // The root has no entry of its own, and a row whose entry was not
        // found again is shown at its first cluster.
        const FileRow& r = m_walk.GetRow(row);
        if (row == 0 && m_context.geometry.fatType == kFatType32) {
            address = m_context.volumeStart + 44;  // BPB_RootClus
            length = 4;
            shown = CheckFinding::Shown::kPlain;
        } else if (row == 0 && m_context.IsExFat()) {
            address = m_context.volumeStart + 96;  // FirstClusterOfRootDirectory
            length = 4;
            shown = CheckFinding::Shown::kPlain;
        } else {
            address = m_context.ClusterPlace(r.firstCluster, shown);
            length = m_context.EntryLength();
        }
    }
    CheckFinding& f = m_context.findings.Add(severity, kind, address, length, std::move(message), shown);
    CFindingList::SetPath(f, std::string(m_walk.GetPath(row).View()));
    return f;
}

bool CRowCheck::Step(std::uint32_t count)
{
    const auto rows = static_cast<std::uint32_t>(m_walk.GetRowCount());
    // The sum is formed in 64 bits so that a large count cannot wrap; the smaller of it and the
    // row count fits 32 bits again.
    const std::uint32_t end = static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, std::uint64_t{m_next} + count));
    for (; m_next < end; ++m_next)
        CheckRow(m_next);
    return m_next < rows;
}

void CRowCheck::CheckRow(std::uint32_t row)
{
    const FileRow& r = m_walk.GetRow(row);
    // A deleted row must leave before the marking below: its clusters may belong to another file
    // by now, and only live files count as owners.
    if (r.IsDeleted())
        return;
    // Marking comes before the fault checks, so a row with a broken chain still owns the clusters
    // the walk reached. The 64-bit counter keeps the end of a run from wrapping.
    for (const ClusterRun& run : m_walk.GetRuns(row))
        for (std::uint64_t n = run.first; n < std::uint64_t{run.first} + run.count; ++n) {
            // Cluster 2 is bit 0, so cluster 70 is bit 68: word 1, bit 4. Runs must hold only
            // clusters of the volume, since a number below 2 would wrap to a huge index.
            const std::uint64_t bit = n - 2;
            m_owned[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    const VolumeGeometry& g = m_context.geometry;
    const bool isRoot = (r.flags & kRowRoot) != 0;
    // A first cluster of 0 is let through because an empty file has none; CheckShortChain handles
    // a row that ought to have clusters.
    if (!isRoot && r.firstCluster != 0 && !g.IsCluster(r.firstCluster)) {
        CFindingList::SetCluster(Add(row, CheckSeverity::kError, "bad_start_cluster",
                                     "最初のクラスタ " + HexText(r.firstCluster) + " がクラスタ 2 から " +
                                         HexText(g.LastCluster()) + " の外"),
                                 r.firstCluster);
        return;
    }
    // Each state handled here returns, so a chain that was cut off is not also compared with the
    // size below and reported a second time.
    switch (r.state) {
    case FileState::kFolderMetTwice:
        CFindingList::SetCluster(Add(row, CheckSeverity::kError, "directory_loop",
                                     "フォルダのクラスタ " + HexText(r.firstCluster) + " は既に別のフォルダとして読んだもの"),
                                 r.firstCluster);
        return;
    case FileState::kChainLoops: {
        std::uint32_t next = 0;
        // back() relies on a looping row having at least one run.
        const ClusterRun& last = m_walk.GetRuns(row).back();
        // The last cluster of the run: first 10 and count 5 end at 14.
        const std::uint32_t end = last.first + last.count - 1;
        CheckFinding& f = Add(row, CheckSeverity::kError, "chain_loop",
                              "チェーンが輪になっている: クラスタ " + HexText(end) + " の次が既に通ったクラスタ" +
                                  (m_context.ReadEntry(end, next) ? " " + HexText(next) : std::string()));
        // The finding points at the cluster the chain returns to, or at the chain's end when the
        // FAT entry cannot be read.
        CFindingList::SetCluster(f, m_context.ReadEntry(end, next) ? next : end);
        return;
    }
    case FileState::kCrossLinked:
        CheckCrossLink(row);
        return;
    case FileState::kChainEndsEarly:
        CheckShortChain(row);
        return;
    default:
        break;
    }
    if (isRoot)
        return;
    // FAT keeps no size for a folder; exFAT's folders have one like files.
    if (r.IsDirectory() && !m_context.IsExFat())
        return;
    // Only a chain that is too long is caught here; one that is too short comes in as
    // kChainEndsEarly. With clusters of 4096 bytes, a size of 10000 needs 3, so a chain of 4 is
    // reported.
    const std::uint64_t needed = ClustersFor(r.size);
    if (r.clusterCount > needed)
        CFindingList::SetCluster(Add(row, CheckSeverity::kError, "size_chain_mismatch",
                                     "チェーンが大きさより長い: 大きさ " + HexText(r.size) + " に " + DecimalText(needed) +
                                         " 個のところ " + DecimalText(r.clusterCount) + " 個"),
                                 r.firstCluster);
}

void CRowCheck::CheckShortChain(std::uint32_t row)
{
    const FileRow& r = m_walk.GetRow(row);
    const VolumeGeometry& g = m_context.geometry;
    const auto runs = m_walk.GetRuns(row);
    const std::uint64_t needed = ClustersFor(r.size);
    // With no cluster at all there is no last FAT entry to look up, and runs.back() below would be
    // invalid.
    if (runs.empty()) {
        if (r.IsDirectory() && (r.flags & kRowRoot) == 0)
            Add(row, CheckSeverity::kError, "bad_start_cluster", "フォルダの最初のクラスタが 0");
        else
            Add(row, CheckSeverity::kError, "size_chain_mismatch",
                "大きさ " + HexText(r.size) + " なのにクラスタがない");
        return;
    }
    const std::uint32_t last = runs.back().first + runs.back().count - 1;
    const std::string have = " (" + DecimalText(r.clusterCount) + " 個目、大きさには " + DecimalText(needed) + " 個要る)";
    // A contiguous row does not use the FAT, so the entry of its last cluster would explain
    // nothing; it is short because the run met the end of the heap.
    if ((r.flags & kRowContiguous) != 0) {
        CFindingList::SetCluster(Add(row, CheckSeverity::kError, "size_chain_mismatch",
                                     "連続したクラスタがクラスタヒープの終わり " + HexText(last) + " を越える" + have),
                                 last);
        return;
    }
    std::uint32_t value = 0;
    if (!m_context.ReadEntry(last, value))
        return;  // its FAT sector is unreadable, and reported as such
    // The value stored for the last cluster reached tells where the chain went wrong, and so which
    // kind is reported.
    switch (ClassifyEntry(g, value)) {
    case EntryClass::kFree:
        CFindingList::SetCluster(
            Add(row, CheckSeverity::kError, "chain_to_free", "チェーンが空きクラスタ " + HexText(last) + " に入る" + have), last);
        break;
    case EntryClass::kBad:
        CFindingList::SetCluster(
            Add(row, CheckSeverity::kError, "chain_to_bad", "チェーンが不良クラスタ " + HexText(last) + " に入る" + have), last);
        break;
    case EntryClass::kReserved:
    case EntryClass::kOutside: {
        // The wrong value is in the FAT, not in the directory entry, so this finding bypasses Add
        // and must set its path itself.
        CheckFinding& f = m_context.findings.Add(
            CheckSeverity::kError, "fat_entry_out_of_range", m_context.EntryAddress(0, last), m_context.EntryLength(),
            "FAT[" + HexText(last) + "] が " + HexText(value) + ": クラスタ 2 から " + HexText(g.LastCluster()) + " の外",
            CheckFinding::Shown::kFat);
        CFindingList::SetCluster(f, last);
        CFindingList::SetPath(f, std::string(m_walk.GetPath(row).View()));
        break;
    }
    case EntryClass::kEnd:
        // The chain ends properly and only its length disagrees with the size, so the finding
        // names the first cluster, as for a chain that is too long.
        CFindingList::SetCluster(Add(row, CheckSeverity::kError, "size_chain_mismatch",
                                     "チェーンが大きさより短い: 大きさ " + HexText(r.size) + " に " + DecimalText(needed) +
                                         " 個のところ " + DecimalText(r.clusterCount) + " 個"),
                                 r.firstCluster);
        break;
    case EntryClass::kNext:
        break;
    }
}

// Works out the cluster where this row ran into another file, asks the walk who owns it, and
// reports the pair.
void CRowCheck::CheckCrossLink(std::uint32_t row)
{
    const FileRow& r = m_walk.GetRow(row);
    const auto runs = m_walk.GetRuns(row);
    std::uint32_t shared = 0;
    // With no runs the collision was at the very first cluster. Otherwise it is the one after the
    // last cluster reached: the next number for a contiguous row, the FAT1 value for a chain.
    if (runs.empty()) {
        shared = r.firstCluster;
    } else {
        const std::uint32_t last = runs.back().first + runs.back().count - 1;
        std::uint32_t value = 0;
        if ((r.flags & kRowContiguous) != 0)
            shared = last + 1;
        else if (m_context.ReadEntry(last, value) && ClassifyEntry(m_context.geometry, value) == EntryClass::kNext)
            shared = value;
    }
    // 0 means no shared cluster could be determined, and the walk is then not asked for an owner.
    const ClusterOwner owner = shared != 0 ? m_walk.GetOwner(shared) : ClusterOwner{};
    if (owner.kind != ClusterOwner::kFile || owner.row == row)
        return;  // the file that holds the cluster: the one that met it second says which
    const std::string other(m_walk.GetPath(owner.row).View());
    CFindingList::SetCluster(Add(row, CheckSeverity::kError, "cross_link",
                                 "クラスタ " + HexText(shared) + " を " + Utf8(other) + " と共有している"),
                             shared);
    // The owner gets a finding too, so the fault shows at both directory entries, each naming the
    // other's path.
    CFindingList::SetCluster(Add(owner.row, CheckSeverity::kError, "cross_link",
                                 "クラスタ " + HexText(shared) + " を " + Utf8(std::string(m_walk.GetPath(row).View())) +
                                     " と共有している"),
                             shared);
}
