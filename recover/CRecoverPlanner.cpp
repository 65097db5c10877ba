#include "CRecoverPlanner.h"

#include <algorithm>

#include "EntryTime.h"
#include "FileSignature.h"
#include "SafeNames.h"
#include "files/PathRows.h"

namespace {

// A deleted FAT32 entry keeps its low cluster word; the high word may have
// been cleared, and then the first cluster is one of low + k x 65,536.
constexpr std::uint64_t kHighWordStep = 0x10000;
// A candidate's free run is counted this far at most: enough to tell a
// stretch that can hold the file from one that cannot, in bounded time
// however many candidates a large volume has.
constexpr std::uint32_t kLongestCountedRun = 4096;
// Skip-allocated looks at most this many clusters past what the size needs
// (and at least kLeastSkipped), so that a deleted file on a full volume does
// not cost a scan to the volume's end; what is not found by then is missing.
constexpr std::uint64_t kSkippedPerNeeded = 8;
constexpr std::uint64_t kLeastSkipped = 65536;
// The allocation bitmap is read in blocks of this many bytes.
constexpr std::size_t kBitmapBlock = 64 * 1024;

}  // namespace

bool ClusterRunsToDriveRuns(const VolumeGeometry& geometry, const std::vector<ClusterRun>& runs, std::uint64_t size,
                            std::uint64_t validDataLength, std::vector<DriveRun>& out)
{
    out.clear();
    const std::uint64_t written = std::min(validDataLength, size);
    const auto clusterSize = static_cast<std::uint64_t>(geometry.clusterSize);
    std::uint64_t done = 0;
    const auto add = [&out](std::int64_t address, std::uint64_t length, bool zeros) {
        if (length == 0)
            return;
        if (!out.empty() && out.back().zeros == zeros && out.back().address + out.back().length == address) {
            out.back().length += static_cast<std::int64_t>(length);
            return;
        }
        out.push_back({address, static_cast<std::int64_t>(length), zeros});
    };
    for (const ClusterRun& run : runs) {
        if (done >= size)
            break;
        const std::uint64_t runBytes = std::min(std::uint64_t{run.count} * clusterSize, size - done);
        const std::int64_t address = geometry.ClusterAddress(run.first);
        // The part before ValidDataLength is read; the rest is zeros.
        const std::uint64_t read = done >= written ? 0 : std::min(runBytes, written - done);
        add(address, read, false);
        add(address + static_cast<std::int64_t>(read), runBytes - read, true);
        done += runBytes;
    }
    if (done < size) {
        out.push_back({kNoAddress, static_cast<std::int64_t>(size - done), true});
        return true;
    }
    return false;
}

CRecoverPlanner::CRecoverPlanner(CFileWalk& walk, CWalkSource& source, const VolumeFacts& facts)
    : m_walk(walk),
      m_source(source),
      m_facts(facts),
      m_geometry(walk.GetGeometry()),
      m_reader(std::make_unique<CVolumeReader>(source)),
      m_fat(std::make_unique<CFatTable>(*m_reader, m_geometry)),
      m_details(walk, source)
{
    if (m_geometry.IsExFat())
        for (std::uint32_t r = 1; r < m_walk.GetRowCount() && m_walk.GetParent(r) == 0; ++r)
            if ((m_walk.GetRow(r).flags & kRowSystem) != 0 && m_walk.GetName(r) == "$ALLOC_BITMAP") {
                m_haveBitmap = true;
                m_bitmapRow = r;
                break;
            }
}

CRecoverPlanner::~CRecoverPlanner() = default;

std::uint64_t CRecoverPlanner::ClustersFor(std::uint64_t bytes) const
{
    const auto size = static_cast<std::uint64_t>(m_geometry.clusterSize);
    return size == 0 ? 0 : bytes / size + (bytes % size != 0 ? 1 : 0);
}

std::uint64_t CRecoverPlanner::LargestFile() const
{
    return std::uint64_t{m_geometry.clusterCount} * static_cast<std::uint64_t>(m_geometry.clusterSize);
}

std::string CRecoverPlanner::SafeName(std::uint32_t row, const FoundEntry* entry, std::string& change)
{
    const std::string utf8 = EntryNameToUtf8(entry != nullptr ? std::u16string_view(entry->wideName) : std::u16string_view(),
                                             m_walk.GetName(row));
    return MakeSafeName(utf8, change);
}

std::string CRecoverPlanner::FolderTarget(std::uint32_t row)
{
    if (row == 0)
        return {};
    if (const auto found = m_folderTargets.find(row); found != m_folderTargets.end())
        return found->second;
    // The names up to a folder already known, joined once: only the folder
    // asked for is kept, since keeping every folder above a deep one would
    // cost the square of its depth.
    std::vector<std::string> names;
    std::string known;
    for (std::uint32_t r = row; r != 0; r = m_walk.GetParent(r)) {
        if (const auto found = m_folderTargets.find(r); found != m_folderTargets.end()) {
            known = found->second;
            break;
        }
        FoundEntry entry;
        const bool have = m_details.Find(r, entry);
        std::string change;
        names.push_back(SafeName(r, have ? &entry : nullptr, change));
    }
    std::string target = known;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!target.empty())
            target += '/';
        target += *it;
    }
    m_folderTargets[row] = target;
    return target;
}

bool CRecoverPlanner::IsAllocatedInBitmap(std::uint32_t cluster, bool& allocated)
{
    if (!m_haveBitmap)
        return false;
    const std::uint64_t byte = (cluster - 2) / 8;
    const auto block = static_cast<std::int64_t>(byte / kBitmapBlock);
    if (block != m_bitmapBlock) {
        // The block's bytes along the bitmap's runs, as the file they are.
        m_bitmapBlock = block;
        m_bitmapBytes.assign(kBitmapBlock, 0);
        m_bitmapReadable.assign(kBitmapBlock, false);
        const std::uint64_t from = static_cast<std::uint64_t>(block) * kBitmapBlock;
        const auto clusterSize = static_cast<std::uint64_t>(m_geometry.clusterSize);
        std::uint64_t runStart = 0;
        for (const ClusterRun& run : m_walk.GetRuns(m_bitmapRow)) {
            const std::uint64_t runBytes = std::uint64_t{run.count} * clusterSize;
            const std::uint64_t begin = std::max(from, runStart);
            const std::uint64_t end = std::min(from + kBitmapBlock, runStart + runBytes);
            if (begin < end) {
                const auto length = static_cast<std::size_t>(end - begin);
                std::uint8_t* out = m_bitmapBytes.data() + (begin - from);
                m_reader->Read(m_geometry.ClusterAddress(run.first) + static_cast<std::int64_t>(begin - runStart), length, out);
                for (std::size_t i = 0; i < length; ++i)
                    m_bitmapReadable[begin - from + i] = m_reader->WasReadable(i, 1);
            }
            runStart += runBytes;
            if (runStart >= from + kBitmapBlock)
                break;
        }
    }
    const auto index = static_cast<std::size_t>(byte - static_cast<std::uint64_t>(block) * kBitmapBlock);
    if (!m_bitmapReadable[index])
        return false;
    allocated = (m_bitmapBytes[index] >> ((cluster - 2) % 8) & 1) != 0;
    return true;
}

bool CRecoverPlanner::IsFree(std::uint32_t cluster)
{
    if (!m_geometry.IsCluster(cluster))
        return false;
    if (m_geometry.IsExFat()) {
        // exFAT's contiguous files leave FAT1 free: only the bitmap tells.
        bool allocated = true;
        return IsAllocatedInBitmap(cluster, allocated) && !allocated;
    }
    return m_fat->Get(cluster).kind == FatEntry::kFree;
}

void CRecoverPlanner::Add(Clusters& clusters, std::uint32_t cluster) const
{
    ++clusters.count;
    if (!clusters.runs.empty() && std::uint64_t{clusters.runs.back().first} + clusters.runs.back().count == cluster) {
        ++clusters.runs.back().count;
        return;
    }
    clusters.runs.push_back({cluster, 1});
}

void CRecoverPlanner::Contiguous(std::uint32_t first, std::uint64_t needed, Clusters& clusters) const
{
    if (!m_geometry.IsCluster(first) || needed == 0)
        return;
    const std::uint64_t room = m_geometry.LastCluster() - first + 1;
    const auto count = static_cast<std::uint32_t>(std::min(needed, room));
    clusters.runs.push_back({first, count});
    clusters.count = count;
}

bool CRecoverPlanner::SurvivingChain(std::uint32_t first, std::uint64_t needed, Clusters& clusters)
{
    // Intact: exactly `needed` clusters, linked and ending in the end mark,
    // none twice, and none of them in use by the bitmap. A chain that meets
    // itself is longer than any count, so the bound finds loops as well.
    clusters = {};
    if (needed == 0 || needed > m_geometry.clusterCount)
        return false;
    std::uint32_t cluster = first;
    for (std::uint64_t i = 0; i < needed; ++i) {
        if (!IsFree(cluster))
            return false;
        Add(clusters, cluster);
        const FatEntry entry = m_fat->Get(cluster);
        if (i + 1 == needed)
            return entry.kind == FatEntry::kEnd && [&] {
                // No cluster twice: the runs, sorted, do not overlap.
                std::vector<ClusterRun> sorted = clusters.runs;
                std::sort(sorted.begin(), sorted.end(), [](const ClusterRun& a, const ClusterRun& b) { return a.first < b.first; });
                for (std::size_t k = 1; k < sorted.size(); ++k)
                    if (std::uint64_t{sorted[k - 1].first} + sorted[k - 1].count > sorted[k].first)
                        return false;
                return true;
            }();
        if (entry.kind != FatEntry::kNext)
            return false;
        cluster = entry.value;
    }
    return false;
}

void CRecoverPlanner::SkipAllocated(std::uint32_t first, std::uint64_t needed, Clusters& clusters)
{
    clusters = {};
    if (!m_geometry.IsCluster(first) || needed == 0)
        return;
    // The first cluster is the entry's own word; after it, only free ones.
    Add(clusters, first);
    const std::uint64_t last = std::min(m_geometry.LastCluster(),
                                        first + std::max(kLeastSkipped, needed * kSkippedPerNeeded));
    for (std::uint64_t cluster = std::uint64_t{first} + 1; clusters.count < needed && cluster <= last; ++cluster)
        if (IsFree(static_cast<std::uint32_t>(cluster)))
            Add(clusters, static_cast<std::uint32_t>(cluster));
}

void CRecoverPlanner::RankCandidates(const FileRow& row, std::string_view name, std::vector<HighWordCandidate>& candidates)
{
    candidates.clear();
    const std::uint64_t needed = std::max<std::uint64_t>(1, ClustersFor(row.size));
    std::vector<std::uint8_t> head(m_source.GetBytesPerSector());
    for (std::uint64_t cluster = row.firstCluster & 0xFFFF; cluster <= m_geometry.LastCluster(); cluster += kHighWordStep) {
        if (!m_geometry.IsCluster(cluster))
            continue;
        HighWordCandidate candidate;
        candidate.firstCluster = static_cast<std::uint32_t>(cluster);
        candidate.free = IsFree(candidate.firstCluster);
        if (!head.empty() && m_reader->Read(m_geometry.ClusterAddress(candidate.firstCluster), head.size(), head.data()) &&
            m_reader->WasReadable(0, head.size()))
            candidate.signatureMatches = MatchSignature(name, head) == SignatureMatch::kMatches;
        const std::uint64_t limit = std::min<std::uint64_t>(needed, kLongestCountedRun);
        for (std::uint64_t c = cluster; candidate.freeRun < limit && c <= m_geometry.LastCluster() && IsFree(static_cast<std::uint32_t>(c)); ++c)
            ++candidate.freeRun;
        candidates.push_back(candidate);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const HighWordCandidate& a, const HighWordCandidate& b) {
        if (a.free != b.free)
            return a.free;
        if (a.signatureMatches != b.signatureMatches)
            return a.signatureMatches;
        return a.freeRun > b.freeRun;
    });
}

void CRecoverPlanner::PlanFileBytes(const FileRow& row, std::uint32_t index, std::uint64_t validDataLength,
                                    std::size_t candidate, FilePlan& plan)
{
    // A size past what the volume could hold is no size to fill with zeros:
    // the file is cut at the data area's size and marked cut short.
    const std::uint64_t size = std::min(row.size, LargestFile());
    const std::uint64_t needed = ClustersFor(size);
    const bool contiguous = (row.flags & kRowContiguous) != 0;
    Clusters clusters;
    if (!row.IsDeleted()) {
        // A live file: its chain as the walk followed it (NoFatChain: its clusters in a row).
        plan.way = contiguous ? RecoverWay::kContiguous : RecoverWay::kChain;
        const auto runs = m_walk.GetRuns(index);
        clusters.runs.assign(runs.begin(), runs.end());
    } else if (m_geometry.IsExFat() && contiguous) {
        // NoFatChain states the clusters exactly; deletion changes only the bitmap.
        plan.way = RecoverWay::kContiguous;
        Contiguous(row.firstCluster, needed, clusters);
    } else if (m_geometry.IsExFat() && SurvivingChain(row.firstCluster, needed, clusters)) {
        plan.way = RecoverWay::kSurvivingChain;
    } else {
        plan.way = RecoverWay::kSkipAllocated;
        plan.guessed = true;
        std::uint32_t first = row.firstCluster;
        // FAT32 deletion may have cleared the high word; FAT12 and FAT16 have
        // none (the parser ignored DIR_FstClusHI), and exFAT keeps 32 bits.
        if (m_geometry.fatType == kFatType32 && row.firstCluster <= 0xFFFF && m_geometry.LastCluster() >= kHighWordStep) {
            RankCandidates(row, m_walk.GetName(index), plan.candidates);
            if (!plan.candidates.empty()) {
                plan.chosenCandidate = candidate < plan.candidates.size() ? candidate : 0;
                first = plan.candidates[plan.chosenCandidate].firstCluster;
            }
        }
        SkipAllocated(first, needed, clusters);
    }
    plan.size = size;
    plan.cutShort = ClusterRunsToDriveRuns(m_geometry, clusters.runs, size, validDataLength, plan.runs) || size < row.size;
}

void CRecoverPlanner::WalkPath(std::uint32_t index, FilePlan& plan) const
{
    plan.path = std::string(m_walk.GetPath(index).View());
    plan.pathElided = plan.path.size() > kLongestWholePath;
    if (plan.pathElided)
        plan.path = PathText(m_walk, index, kElidedPathBytes, kPathEllipsis);
}

bool CRecoverPlanner::PlanRow(std::uint32_t index, FilePlan& plan, std::size_t candidate)
{
    return PlanOneRow(index, plan, candidate, true);
}

bool CRecoverPlanner::PlanOneRow(std::uint32_t index, FilePlan& plan, std::size_t candidate, bool whole)
{
    if (index >= m_walk.GetRowCount() || !m_geometry.valid)
        return false;
    plan = {};
    const FileRow& row = m_walk.GetRow(index);
    plan.row = index;
    if (whole)
        WalkPath(index, plan);
    plan.size = row.IsDirectory() ? 0 : row.size;
    plan.directory = row.IsDirectory();
    if (index == 0)
        return true;
    FoundEntry entry;
    const bool have = m_details.Find(index, entry);
    plan.name = SafeName(index, have ? &entry : nullptr, plan.nameChange);
    if (whole) {
        const std::string above = FolderTarget(m_walk.GetParent(index));
        plan.target = above.empty() ? plan.name : above + '/' + plan.name;
    }
    if (have)
        plan.hasWriteTime = EntryTimeToUnix(entry.writeStamp, entry.writeCentiseconds, entry.writeUtcOffset,
                                            m_geometry.IsExFat(), plan.writeTime);
    if (plan.directory) {
        // Its files ask for it next: known, its folder is not read again
        // (the details keep only the folder read last).
        if (whole)
            m_folderTargets.emplace(index, plan.target);
        return true;
    }
    // Without the entry, every byte the size states counts as written.
    const std::uint64_t validDataLength = have && m_geometry.IsExFat() ? entry.validDataLength : row.size;
    PlanFileBytes(row, index, validDataLength, candidate, plan);
    return true;
}
