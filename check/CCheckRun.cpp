/*
 * Checks one volume as a sequence of phases, each call of Step doing a part of the current one so
 * that the caller can show progress or stop in between. Begin must succeed first. The boot sector
 * settles the geometry, then FAT1 is read and kept, its copies are compared with it, and the
 * folder tree is walked. The folder, row and FAT scans build on that walk, with exFAT's system
 * files loaded before them and its bitmap compared after. An unusable geometry or an incomplete
 * walk jumps to the end phase, which still runs the checks that need the boot region.
 */
#include "CCheckRun.h"

#include <algorithm>
#include <bit>

#include "BootRegionCheck.h"
#include "disk/bytes/LittleEndian.h"
#include "disk/partitions/CSectorSource.h"
#include "disk/partitions/PartitionTableReader.h"
#include "inspect/ExFatChecksum.h"

namespace {

// The most that one step reads from a FAT or a system file. The step limits below likewise keep a
// single call of Step short, so raising them makes stopping less prompt.
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr std::uint32_t kStepEntries = 2048;
constexpr std::uint32_t kStepRows = 4096;
constexpr std::uint32_t kStepFatEntries = 1 << 16;
// Upper bound for the number of FATs derived in Begin, so a damaged layout cannot ask for a long
// series of comparisons.
constexpr unsigned kMostFats = 4;
constexpr std::size_t kExFatVolumeFlags = 106;
// Two bytes for each of the 65536 UTF-16 code units, 131072 in total. StepSystem does not load a
// table that claims more.
constexpr std::uint64_t kLongestUpCaseTable = 2 * 65536;
// Marks a system file that was not found; 0 would not do, as it is a row number, the parent of the
// root's entries.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
// Two regions of 12 sectors, used for the progress estimate alone.
constexpr std::uint64_t kBootRegionSectors = 24;

// The partition reader's view of the check's source, so that the table is
// read once like every other sector.
class CPartitionView final : public CSectorSource {
public:
    // Keeps a reference, so the view must not outlive the source.
    explicit CPartitionView(CCheckSource& source) : m_source(source) {}
    std::uint32_t GetBytesPerSector() const override { return m_source.GetBytesPerSector(); }
    std::int64_t GetDiskSize() const override { return m_source.GetDriveBytes(); }
    bool Read(std::int64_t offset, std::uint8_t* destination, std::size_t count) override
    {
        // The two interfaces take the count and the destination in opposite order.
        return m_source.Read(offset, count, destination);
    }

private:
    CCheckSource& m_source;
};

// Bit 0 is the lowest bit of the first word: index 70 is bit 6 of word 1. The caller keeps the
// index within the vector.
bool BitSet(const std::vector<std::uint64_t>& bits, std::uint64_t index)
{
    return (bits[index / 64] >> (index % 64) & 1) != 0;
}

}  // namespace

// The context is given m_source and m_findings, and the FAT check is given the context. C++ builds
// members in the order the class declares them, so a change of that order in the class needs care.
CCheckRun::CCheckRun(CWalkSource& source, const VolumeFacts& facts)
    : m_source(source), m_findings(source.GetDriveBytes()), m_context(m_source, m_findings), m_fatCheck(m_context)
{
    m_context.facts = facts;
}

// Prepares the shared context and sets the first phase. On false the phase is left alone and the
// check has not started.
bool CCheckRun::Begin()
{
    CheckContext& c = m_context;
    c.bytesPerSector = m_source.GetBytesPerSector();
    // Begins as the program's layout; StepBoot may see it replaced by the drivers' reading, while
    // facts.layout stays as it is.
    c.layout = c.facts.layout;
    c.geometry = MakeVolumeGeometry(c.layout, c.bytesPerSector);
    // A geometry the walk cannot read still has a boot record to check.
    if (!c.facts.layout.valid || c.bytesPerSector == 0 || !c.facts.start.valid)
        return false;
    c.volumeStart = c.facts.start.offset;
    const FatLayout& layout = c.layout;
    // The number of FATs follows from the space they fill: 2 MiB of FAT area with 1 MiB per FAT
    // makes 2. A FAT size of 0 counts as one, which also avoids dividing by it.
    const std::int64_t copies = layout.fatSize > 0 ? (layout.fatEnd - layout.fat1Start) / layout.fatSize : 1;
    c.fatCount = static_cast<unsigned>(std::clamp<std::int64_t>(copies, 1, kMostFats));
    m_phase = Phase::kBoot;
    return true;
}

// Gives the size of the partition that starts exactly where the volume does. Without one, or when
// the table cannot be read, it is what the drive has from the volume's start, and 0 if the start
// lies outside the drive.
std::uint64_t CCheckRun::RoomOfVolume()
{
    const std::int64_t drive = m_source.GetDriveBytes();
    const std::int64_t start = m_context.volumeStart;
    if (start > 0) {
        CPartitionView view(m_source);
        PartitionTable table;
        if (ReadPartitionTable(view, table, false))
            for (const PartitionRow& row : table.rows)
                if (row.start == start && !row.extended)
                    return static_cast<std::uint64_t>(row.size);
    }
    return start >= 0 && start < drive ? static_cast<std::uint64_t>(drive - start) : 0;
}

void CCheckRun::StepBoot()
{
    CheckContext& c = m_context;
    c.boot.assign(c.bytesPerSector, 0);
    c.bootReadable = m_source.Read(c.volumeStart, c.boot.size(), c.boot.data());
    m_room = RoomOfVolume();
    // exFAT's boot region is checked in StepEnd instead, because its percentage needs the
    // allocated count from the bitmap, which is not loaded yet.
    if (c.IsExFat()) {
        if (c.bootReadable && c.fatCount > 1) {
            // TexFAT: the second FAT is no mirror, VolumeFlags names the active one.
            c.mirrored = false;
            c.activeFat = ReadLe16(c.boot.data() + kExFatVolumeFlags) & 1;
        }
    } else {
        CheckFatBootRegion(c, m_room);
        // CheckFatBootRegion may have changed the layout, and later phases go by the geometry; the
        // old one could place the data area and the clusters wrongly.
        c.geometry = MakeVolumeGeometry(c.layout, c.bytesPerSector);
    }
    if (!c.geometry.valid) {
        m_phase = Phase::kEnd;
        return;
    }
    // Has to come before the first read of FAT1, so that the bytes StepFat1 reads are kept for
    // StepCopies to compare with.
    m_source.KeepBlock(c.geometry.fat1Start, c.geometry.fatSize);
    m_position = 0;
    m_phase = Phase::kFat1;
}

// The bytes of a FAT copy from `start` that the drive has: a boot record
// may claim far more than a partial dump holds.
std::uint64_t CCheckRun::PresentBytes(std::int64_t start) const
{
    const std::int64_t drive = m_source.GetDriveBytes();
    if (start >= drive)
        return 0;
    // If a FAT should take 1 MiB but the drive ends 300 KiB after its start, this gives 300 KiB.
    return static_cast<std::uint64_t>(std::min(m_context.geometry.fatSize, drive - start));
}

// Reads FAT1 piece by piece for the source to keep; m_piece is just a place to read into. With no
// bytes present, the first call already moves on. The reserved entries are checked once the last
// piece is in.
void CCheckRun::StepFat1()
{
    const std::uint64_t size = PresentBytes(m_context.geometry.fat1Start);
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, size - m_position));
    m_piece.resize(length);
    m_source.Read(m_context.geometry.fat1Start + static_cast<std::int64_t>(m_position), length, m_piece.data());
    m_position += length;
    if (m_position < size)
        return;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<std::uint8_t>().swap(m_piece);
    m_fatCheck.CheckReservedEntries();
    m_copy = 1;
    m_position = 0;
    m_phase = Phase::kCopies;
}

// Handles one piece of one copy per call. Copies are numbered from 1, as 0 is FAT1, and a call
// that finds no copy left starts the walk. With a single FAT this happens at once.
void CCheckRun::StepCopies()
{
    const std::uint64_t size = m_copy < m_context.fatCount ? PresentBytes(m_context.FatStart(m_copy)) : 0;
    if (m_copy >= m_context.fatCount) {
        m_fatCheck.EndCopy();
        std::vector<std::uint8_t>().swap(m_piece);
        // Set before the walk starts, so that a walk that cannot start leaves StepEnd with an
        // unfinished one.
        m_walkComplete = false;
        m_phase = m_walk.Start(m_source, m_context.layout) ? Phase::kWalk : Phase::kEnd;
        return;
    }
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, size - m_position));
    m_piece.resize(length);
    m_source.Read(m_context.FatStart(m_copy) + static_cast<std::int64_t>(m_position), length, m_piece.data(), false);
    // A sector of the copy that failed is unreadable, not different: it
    // takes FAT1's bytes for the comparison.
    const std::int64_t at = m_context.FatStart(m_copy) + static_cast<std::int64_t>(m_position);
    const std::uint8_t* fat1 = m_source.GetBlock();
    const std::uint32_t sector = m_context.bytesPerSector;
    // The kept block is indexed from the sector boundary at or before FAT1, so the distance from
    // there to FAT1 is added to each position.
    const std::size_t fat1Lead = static_cast<std::size_t>(m_context.geometry.fat1Start % sector);
    for (std::size_t done = 0; done < length && fat1 != nullptr;) {
        const std::size_t lead = static_cast<std::size_t>((at + static_cast<std::int64_t>(done)) % sector);
        // Goes forward to the next sector boundary, because failures are known by sector. With
        // 512-byte sectors and a start 100 bytes into one, the first part is 412 bytes and the
        // following ones up to 512.
        const std::size_t take = std::min<std::size_t>(sector - lead, length - done);
        const std::size_t from = fat1Lead + static_cast<std::size_t>(m_position) + done;
        // Bytes past the end of the kept block have no counterpart to copy, so the piece keeps
        // what it holds there.
        if (m_source.HasFailed(at + static_cast<std::int64_t>(done), take) && from + take <= m_source.GetBlockBytes())
            std::copy_n(fat1 + from, take, m_piece.data() + done);
        done += take;
    }
    if (length > 0)
        m_fatCheck.CompareCopyPiece(m_copy, m_position, m_piece.data(), length);
    m_position += length;
    if (m_position >= size) {
        m_fatCheck.EndCopy();
        ++m_copy;
        m_position = 0;
    }
}

void CCheckRun::StepWalk()
{
    if (m_walk.Step())
        return;
    m_walkComplete = m_walk.GetProgress().complete;
    // Without the whole tree, clusters of files not reached would look as if they belonged to no
    // file, so the checks that rest on ownership are left out.
    if (!m_walkComplete) {
        m_phase = Phase::kEnd;
        return;
    }
    m_phase = m_context.IsExFat() ? Phase::kSystem : Phase::kFolders;
    // FAT has no system files to load, so its folder pass can be made now; for exFAT it waits
    // until StepSystem has filled m_system.
    if (!m_context.IsExFat())
        m_folders = std::make_unique<CFolderPass>(m_context, m_walk, m_system);
}

// Turns a row's cluster runs into drive addresses with byte lengths and cuts the last one to fit.
// With 4096-byte clusters, 10000 bytes and runs of 2 and 5 clusters, the pieces are 8192 and 1808
// bytes. An empty result means that the row cannot supply the length, or that the length is 0.
std::vector<std::pair<std::int64_t, std::uint64_t>> CCheckRun::RowPieces(std::uint32_t row, std::uint64_t length) const
{
    std::vector<std::pair<std::int64_t, std::uint64_t>> pieces;
    const auto clusterSize = static_cast<std::uint64_t>(m_context.geometry.clusterSize);
    std::uint64_t have = 0;
    for (const ClusterRun& run : m_walk.GetRuns(row)) {
        if (have >= length)
            break;
        const std::uint64_t take = std::min<std::uint64_t>(std::uint64_t{run.count} * clusterSize, length - have);
        pieces.emplace_back(m_context.geometry.ClusterAddress(run.first), take);
        have += take;
    }
    if (have < length)
        pieces.clear();  // the chain is shorter than the bytes it should hold
    return pieces;
}

// Reads the next piece of at most kPieceBytes of what m_systemPieces lists
// into m_systemBytes; true once all of it is read.
bool CCheckRun::ReadSystemPiece()
{
    if (m_systemPiece >= m_systemPieces.size())
        return true;
    // Bound by reference: moving the address on and reducing the length in the list itself is how
    // the next call knows where to continue.
    auto& [address, length] = m_systemPieces[m_systemPiece];
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, length));
    const std::size_t at = m_systemBytes.size();
    m_systemBytes.resize(at + take);
    // The read stands on the left of && so that it still takes place after an earlier failure;
    // once false, m_systemWhole stays false.
    m_systemWhole = m_source.Read(address, take, m_systemBytes.data() + at) && m_systemWhole;
    address += static_cast<std::int64_t>(take);
    length -= take;
    if (length == 0)
        ++m_systemPiece;
    return m_systemPiece >= m_systemPieces.size();
}

// A missing row, a length of 0 and a chain that is too short all leave the list empty.
// ReadSystemPiece then reports the end at once with m_systemWhole false, so StepSystem treats them
// like a file that could not be read.
void CCheckRun::BeginSystemRead(std::uint32_t row, std::uint64_t length)
{
    m_systemPieces = row == kNone || length == 0 ? decltype(m_systemPieces){} : RowPieces(row, length);
    m_systemPiece = 0;
    m_systemBytes.clear();
    m_systemWhole = !m_systemPieces.empty();
}

// Works in three stages: find the two system files, take over the bitmap and begin the up-case
// table, then take over the table. Both share the same buffer, so the bitmap is moved out before
// the second read begins.
void CCheckRun::StepSystem()
{
    if (m_systemStage == 0) {
        // The root's rows come first, the system files among them.
        m_bitmapRow = kNone;
        m_upCaseRow = kNone;
        // Stops at the first row with another parent, which relies on the root's entries being
        // numbered in one block from 1.
        for (std::size_t row = 1; row < m_walk.GetRowCount() && m_walk.GetParent(row) == 0; ++row) {
            const FileRow& r = m_walk.GetRow(row);
            if ((r.flags & kRowSystem) == 0 || r.IsDeleted())
                continue;
            const std::string_view name = m_walk.GetName(row);
            // The first file of each name is used; a later duplicate is ignored.
            if (name == "$ALLOC_BITMAP" && m_bitmapRow == kNone)
                m_bitmapRow = static_cast<std::uint32_t>(row);
            else if (name == "$UPCASE_TABLE" && m_upCaseRow == kNone)
                m_upCaseRow = static_cast<std::uint32_t>(row);
        }
        // One bit per cluster, rounded up to whole bytes: 10 clusters need 2.
        BeginSystemRead(m_bitmapRow, (std::uint64_t{m_context.geometry.clusterCount} + 7) / 8);
        m_systemStage = 1;
        return;
    }
    if (!ReadSystemPiece())
        return;
    if (m_systemStage == 1) {
        m_haveBitmap = m_systemWhole;
        if (m_haveBitmap)
            m_bitmap = std::move(m_systemBytes);
        const std::uint64_t size = m_upCaseRow == kNone ? 0 : m_walk.GetRow(m_upCaseRow).size;
        BeginSystemRead(m_upCaseRow, size <= kLongestUpCaseTable ? size : 0);
        m_systemStage = 2;
        return;
    }
    if (m_systemWhole) {
        m_system.haveTableChecksum = true;
        m_system.tableChecksum = exfatsum::TableChecksum(m_systemBytes.data(), m_systemBytes.size());
        m_upCase.Load(m_systemBytes.data(), m_systemBytes.size());
        // Points at a member of this object, so it stays valid for as long as the run does. If the
        // table was not read whole, neither the pointer nor the checksum is set here.
        m_system.upCase = &m_upCase;
    }
    std::vector<std::uint8_t>().swap(m_systemBytes);
    m_folders = std::make_unique<CFolderPass>(m_context, m_walk, m_system);
    m_phase = Phase::kFolders;
}

// Compares the owners found by the row check with the bitmap, in a single call. It needs the
// bitmap to have been read whole, which Step checks before entering this phase, and it gives up
// m_owned at the end.
void CCheckRun::StepBitmap()
{
    CheckContext& c = m_context;
    const std::uint64_t last = c.geometry.LastCluster();
    const std::vector<std::uint64_t>& owned = m_owned;
    // Runs of clusters whose bitmap bit disagrees with the owners, one way
    // or the other.
    std::uint64_t runFirst = 0;
    int runKind = 0;  // 1: a file's but free in the bitmap; 2: set but no file's
    // Closes the open run, whose last cluster is end - 1, and does nothing if none is open.
    const auto report = [&](std::uint64_t end) {
        if (runKind == 0)
            return;
        const auto first = static_cast<std::uint32_t>(runFirst);
        CheckFinding::Shown shown = CheckFinding::Shown::kPlain;
        // ClusterPlace may change `shown`, so the call has to come before `onDrive` is worked out.
        // A place that is not plain is not the cluster's own data, and the finding then has the
        // length of an entry instead of the run's.
        std::int64_t address = c.ClusterPlace(first, shown);
        const std::uint64_t count = end - runFirst;
        const bool onDrive = shown == CheckFinding::Shown::kPlain;
        CheckFinding& f = c.findings.Add(
            runKind == 1 ? CheckSeverity::kError : CheckSeverity::kWarning, "bitmap_mismatch", address,
            onDrive ? static_cast<std::int64_t>(count) * c.geometry.clusterSize : c.EntryLength(),
            "クラスタ " + HexText(first) + " から " + DecimalText(count) + " 個が" +
                (runKind == 1 ? "ファイルのものなのに割り当てビットマップでは空き" : "割り当てビットマップでは使用中なのにどのファイルのものでもない"),
            shown);
        CFindingList::SetCluster(f, first);
        runKind = 0;
    };
    for (std::uint64_t n = 2; n <= last; ++n) {
        const bool isOwned = BitSet(owned, n - 2);
        // Clusters are numbered from 2, so cluster 10 is bit 8, which is the lowest bit of byte 1.
        const bool isSet = (m_bitmap[(n - 2) / 8] >> ((n - 2) % 8) & 1) != 0;
        const int kind = isOwned == isSet ? 0 : isOwned ? 1 : 2;
        // A run ends when the kind changes, also from one mismatch to the other. If 5 to 7 are of
        // kind 1 and 8 is of kind 2, report(8) gives 3 clusters from 5 and a new run starts at 8.
        if (kind != runKind) {
            report(n);
            runKind = kind;
            runFirst = n;
        }
    }
    // A run that reaches the last cluster has no change after it to close it.
    report(last + 1);
    std::vector<std::uint64_t>().swap(m_owned);
}

// Joins neighbouring sectors into one finding, which relies on the list being in ascending order.
// Failures at 100, 101, 102 and 200 give two findings, of 3 sectors and of 1.
void CCheckRun::ReportUnreadable()
{
    const std::vector<std::int64_t> failed = m_source.GetFailedSectors();
    const std::int64_t size = m_context.bytesPerSector;
    for (std::size_t i = 0; i < failed.size();) {
        std::size_t j = i + 1;
        while (j < failed.size() && failed[j] == failed[j - 1] + 1)
            ++j;
        const auto count = static_cast<std::uint64_t>(j - i);
        m_findings.Add(CheckSeverity::kError, "unreadable", failed[i] * size, static_cast<std::int64_t>(count) * size,
                       "読めないセクタ " + DecimalText(count) + " 個 (LBA " + HexText(static_cast<std::uint64_t>(failed[i])) +
                           " から)");
        i = j;
    }
}

void CCheckRun::StepEnd()
{
    CheckContext& c = m_context;
    // FSInfo comes this late because its free count is judged against the census of the FAT.
    if (c.geometry.fatType == kFatType32 && c.geometry.valid)
        CheckFsInfo(c, m_fatCheck.GetCensus());
    if (c.IsExFat()) {
        std::uint64_t allocated = 0;
        if (m_haveBitmap) {
            const std::uint64_t clusters = c.geometry.clusterCount;
            // Whole bytes are counted at once and the remainder bit by bit, so unused bits after
            // the last cluster do not add to the sum. For 20 clusters that is 2 bytes and then
            // bits 16 to 19.
            for (std::uint64_t byte = 0; byte < clusters / 8; ++byte)
                allocated += static_cast<std::uint64_t>(std::popcount(m_bitmap[byte]));
            for (std::uint64_t n = clusters / 8 * 8; n < clusters; ++n)
                allocated += m_bitmap[n / 8] >> (n % 8) & 1;
        }
        // The count is handed over only after a complete walk; otherwise the percentage is left to
        // the field rule.
        CheckExFatBootRegion(c, m_room, m_haveBitmap && m_walkComplete, allocated);
    }
    // Comes after the boot region checks, as they read sectors too and can add failures of their
    // own.
    ReportUnreadable();
    m_findings.Finish();
    m_phase = Phase::kDone;
}

// Returns true while there is more to do. The call that runs StepEnd already returns false, and so
// do further calls.
bool CCheckRun::Step()
{
    switch (m_phase) {
    case Phase::kBoot:
        StepBoot();
        break;
    case Phase::kFat1:
        StepFat1();
        break;
    case Phase::kCopies:
        StepCopies();
        break;
    case Phase::kWalk:
        StepWalk();
        break;
    case Phase::kSystem:
        StepSystem();
        break;
    case Phase::kFolders:
        if (!m_folders->Step(kStepEntries)) {
            // Made only when the folder pass has ended, because it takes the entry addresses which
            // that pass collected.
            m_rowCheck = std::make_unique<CRowCheck>(m_context, m_walk, m_folders->GetEntryAddresses());
            m_phase = Phase::kRows;
        }
        break;
    case Phase::kRows:
        if (!m_rowCheck->Step(kStepRows)) {
            // The ownership bits are kept in a member because both the FAT scan and, on exFAT,
            // StepBitmap use them.
            m_owned = m_rowCheck->TakeOwned();
            m_fatCheck.BeginScan(m_owned);
            m_phase = Phase::kScan;
        }
        break;
    case Phase::kScan:
        if (!m_fatCheck.StepScan(kStepFatEntries))
            m_phase = m_context.IsExFat() && m_haveBitmap ? Phase::kBitmap : Phase::kEnd;
        break;
    case Phase::kBitmap:
        StepBitmap();
        m_phase = Phase::kEnd;
        break;
    case Phase::kEnd:
        StepEnd();
        break;
    case Phase::kDone:
        return false;
    }
    return m_phase != Phase::kDone;
}

// Ends the run early and keeps the findings made so far. StepEnd is not run, so unreadable sectors
// and the checks placed there add nothing. After a finished run it does nothing, and that run
// still counts as complete.
void CCheckRun::Stop()
{
    if (m_phase == Phase::kDone)
        return;
    m_stopped = true;
    m_walk.Stop();
    m_findings.Finish();
    m_phase = Phase::kDone;
}

CheckProgress CCheckRun::GetProgress() const
{
    CheckProgress progress;
    const VolumeGeometry& g = m_context.geometry;
    // At least 1, as it divides below and may still be 0 before Begin.
    const std::uint64_t sector = std::max<std::uint32_t>(m_context.bytesPerSector, 1);
    progress.sectorsRead = m_source.GetSectorsRead();
    const WalkProgress walk = m_walk.GetProgress();
    const std::uint64_t fats = static_cast<std::uint64_t>(g.fatSize) * m_context.fatCount / sector;
    // Folders found but not yet read are taken as one cluster each, and at least one is assumed.
    // With 10 found, 4 read and 4096-byte clusters on 512-byte sectors, this adds 48 sectors.
    const std::uint64_t folders = (walk.foldersFound > walk.foldersRead ? walk.foldersFound - walk.foldersRead : 1) *
                                  static_cast<std::uint64_t>(std::max<std::int64_t>(g.clusterSize, 1)) / sector;
    // The total is an estimate that grows as folders are found; it is never let fall below what
    // was already read. When the run is done it is set to the sectors read, so the display ends at
    // its full length.
    progress.sectorsTotal = std::max(progress.sectorsRead, kBootRegionSectors + fats + walk.bytesRead / sector + folders);
    progress.findings = m_findings.GetCount();
    progress.unreadableSectors = m_source.GetFailedCount();
    progress.done = m_phase == Phase::kDone;
    progress.complete = progress.done && !m_stopped;
    if (progress.done)
        progress.sectorsTotal = progress.sectorsRead;
    return progress;
}

std::size_t CCheckRun::GetMemoryBytes() const
{
    // The folder pass does not exist until the walk has succeeded, hence the test for null.
    return m_source.GetMemoryBytes() + m_walk.GetMemoryBytes() + m_bitmap.capacity() +
           (m_folders ? m_folders->GetMemoryBytes() : 0);
}
