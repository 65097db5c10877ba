/*
 * Checks the allocation table in three separate jobs. CheckReservedEntries judges FAT[0] and
 * FAT[1] by themselves. CompareCopyPiece takes a further copy piece by piece and joins
 * neighbouring differences into runs, and EndCopy has to follow the last piece so that the open
 * run is reported. BeginScan and repeated StepScan calls sort the entries of FAT1 into free, bad
 * and used, mark used clusters that no file owns, and at the end fill the census and follow the
 * lost chains.
 */
#include "CFatTableCheck.h"

#include <algorithm>

namespace {

constexpr std::size_t kMediaField = 21;

// Bit 0 stands for cluster 2, the first that exists: cluster 66 is bit 64, the lowest bit of the
// second word. `n` must be at least 2 and inside the bitmap, as nothing here checks it; the same
// holds for Set.
bool Has(const std::vector<std::uint64_t>& bits, std::uint64_t n)
{
    const std::uint64_t bit = n - 2;
    return (bits[bit / 64] >> (bit % 64) & 1) != 0;
}

void Set(std::vector<std::uint64_t>& bits, std::uint64_t n)
{
    const std::uint64_t bit = n - 2;
    bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

std::string Entry(std::uint64_t n)
{
    return "FAT[" + HexText(n) + "]";
}

}  // namespace

// Both entries must be readable, or neither is judged. exFAT has fixed values for them; the other
// types derive FAT[0] from the media byte and keep state flags in FAT[1].
void CFatTableCheck::CheckReservedEntries()
{
    CheckContext& c = m_context;
    std::uint32_t fat0 = 0;
    std::uint32_t fat1 = 0;
    if (!c.ReadEntry(0, fat0) || !c.ReadEntry(1, fat1))
        return;
    const auto shown = CheckFinding::Shown::kFat;
    const FatType type = c.geometry.fatType;
    if (c.IsExFat()) {
        if (fat0 != 0xFFFFFFF8)
            c.findings.Add(CheckSeverity::kError, "fat_reserved_entries", c.EntryAddress(0, 0), 4,
                           "FAT[0] が " + HexText(fat0) + ": 0xfffffff8 のはず", shown);
        if (fat1 != 0xFFFFFFFF)
            c.findings.Add(CheckSeverity::kError, "fat_reserved_entries", c.EntryAddress(0, 1), 4,
                           "FAT[1] が " + HexText(fat1) + ": 0xffffffff のはず", shown);
        return;
    }
    // The highest value an entry of this type can hold; on FAT32 an entry has 28 bits.
    const std::uint32_t top = type == kFatType12 ? 0xFFF : type == kFatType16 ? 0xFFFF : 0x0FFFFFFF;
    if (c.bootReadable) {
        const std::uint8_t media = c.boot[kMediaField];
        // The media byte fills the low eight bits and the rest are ones: 0xF8 on FAT16 gives
        // 0xFFF8, on FAT32 0x0FFFFFF8.
        const std::uint32_t expected = (top & ~std::uint32_t{0xFF}) | media;
        if (fat0 != expected)
            c.findings.Add(CheckSeverity::kError, "fat_reserved_entries", c.EntryAddress(0, 0), c.EntryLength(),
                           "FAT[0] が " + HexText(fat0) + ": BPB_Media " + HexText(media) + " から " + HexText(expected) +
                               " のはず",
                           shown);
    }
    // FAT16 and FAT32 keep two flags in FAT[1]'s top bits, set when all is
    // well: the volume was unmounted cleanly, and no read or write failed.
    std::uint32_t flags = 0;
    if (type == kFatType16)
        flags = 0xC000;
    else if (type == kFatType32)
        flags = 0x0C000000;
    // The flags are set before the comparison, so that a cleared one is not taken for a damaged
    // end mark. On FAT16, 0x7FFF becomes 0xFFFF and passes here, then falls to the branch below.
    // FAT12 has no flags, so that branch is not reached for it.
    if ((fat1 | flags) < top - 7)
        c.findings.Add(CheckSeverity::kError, "fat_reserved_entries", c.EntryAddress(0, 1), c.EntryLength(),
                       "FAT[1] が " + HexText(fat1) + ": 予約のビットは終端の値 (" + HexText(top) + ") のはず", shown);
    else if ((fat1 & flags) != flags) {
        // Splits the two flags: 0xC000 gives 0x8000 for the clean unmount and 0x4000 for the hard
        // error. A cleared bit means trouble, hence the comparisons with 0.
        const std::uint32_t cleanBit = flags & ~(flags >> 1);
        const bool unclean = (fat1 & cleanBit) == 0;
        const bool hardError = (fat1 & (flags >> 1) & flags) == 0;
        c.findings.Add(CheckSeverity::kWarning, "dirty", c.EntryAddress(0, 1), c.EntryLength(),
                       "FAT[1] が " + HexText(fat1) + ": " + std::string(unclean ? "正しくアンマウントされていない" : "") +
                           (unclean && hardError ? "、" : "") + (hardError ? "読み書きの誤りが記録されている" : ""),
                       shown);
    }
}

// Feed the pieces of one copy in rising order, since a run is carried from one call to the next
// and grows only at its end. Without a kept FAT1 block there is nothing to compare, and the call
// does nothing.
void CFatTableCheck::CompareCopyPiece(unsigned copy, std::uint64_t fatOffset, const std::uint8_t* bytes, std::size_t length)
{
    CheckContext& c = m_context;
    const std::uint8_t* fat1 = c.source.GetBlock();
    if (fat1 == nullptr)
        return;
    // FAT1 need not begin on a sector boundary of the drive, so the bytes before it are skipped,
    // and the same number is taken off the length at hand.
    const std::size_t lead = static_cast<std::size_t>(c.geometry.fat1Start % c.bytesPerSector);
    fat1 += lead;
    const std::size_t have = c.source.GetBlockBytes() - lead;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint64_t b = fatOffset + i;
        if (b >= have)
            break;  // FAT1 runs past the drive's end: nothing to compare with
        if (fat1[b] == bytes[i])
            continue;
        // Both bytes must have been read for a difference to mean anything.
        if (!c.source.IsReadable(c.geometry.fat1Start + static_cast<std::int64_t>(b), 1))
            continue;
        // Turns a byte offset into an entry number. On FAT12 three bytes hold two entries: bytes 3
        // and 4 give entry 2, byte 5 gives entry 3.
        const std::uint64_t n = c.geometry.fatType == kFatType12 ? b * 2 / 3
                                : c.geometry.fatType == kFatType16 ? b / 2
                                                                   : b / 4;
        // Differing bytes of the same entry or of the next one extend the run; a gap of one equal
        // entry ends it. Differences in entries 5, 6 and 8 give the runs 5 to 6 and 8.
        if (m_inRun && m_runCopy == copy && n <= m_runLast + 1) {
            m_runLast = std::max(m_runLast, n);
            continue;
        }
        ReportCopyRun();
        m_inRun = true;
        m_runCopy = copy;
        m_runFirst = n;
        m_runLast = n;
        // The copy's value of the run's first entry, when this piece holds it whole.
        const std::uint64_t entryAt = static_cast<std::uint64_t>(c.EntryAddress(0, static_cast<std::uint32_t>(n)) - c.geometry.fat1Start);
        const auto width = static_cast<std::uint64_t>(c.EntryLength());
        // An entry cut by the edge of the piece cannot be decoded from these bytes, so the message
        // then goes without the copy's value. The value has to be taken now, as the piece is not
        // kept after the call.
        m_haveRunValue = entryAt >= fatOffset && entryAt + width <= fatOffset + length;
        if (m_haveRunValue)
            m_runValue = c.EntryAt(bytes + (entryAt - fatOffset), static_cast<std::uint32_t>(n));
    }
}

// The last run has no later difference to close it, so without this call it would stay unreported.
void CFatTableCheck::EndCopy()
{
    ReportCopyRun();
}

// Reports the run and closes it; with no run open it does nothing, so CompareCopyPiece can call it
// before its first run. The address and length lie in the copy, from the first differing entry to
// the end of the last.
void CFatTableCheck::ReportCopyRun()
{
    if (!m_inRun)
        return;
    m_inRun = false;
    CheckContext& c = m_context;
    const auto first = static_cast<std::uint32_t>(m_runFirst);
    const auto last = static_cast<std::uint32_t>(m_runLast);
    const std::int64_t address = c.EntryAddress(m_runCopy, first);
    const std::int64_t length = c.EntryAddress(m_runCopy, last) + c.EntryLength() - address;
    const std::string copyName = "FAT" + DecimalText(m_runCopy + 1);
    std::string message = "FAT1 と " + copyName + " が " + Entry(first) +
                          (last != first ? " から " + Entry(last) + " まで (" + DecimalText(last - first + 1U) + " 個)" : "") +
                          " で違う";
    const std::uint8_t* fat1 = c.source.GetBlock();
    if (fat1 != nullptr) {
        std::uint32_t value = 0;
        if (c.ReadEntry(first, value))
            message += ": FAT1 の " + Entry(first) + " は " + HexText(value);
        if (m_haveRunValue)
            message += "、" + copyName + " では " + HexText(m_runValue);
    }
    CheckSeverity severity = CheckSeverity::kError;
    // With mirroring off the copies may rightly differ, so the finding is only a warning and names
    // the active FAT.
    if (!c.mirrored) {
        severity = CheckSeverity::kWarning;
        message += "。ミラーリングは切られていて、有効なのは FAT" + DecimalText(c.activeFat + 1U);
    }
    c.findings.Add(severity, "fat_copies_differ", address, length, message, CheckFinding::Shown::kFat);
}

// Takes over the bitmap of owned clusters, which has to reach the last cluster of the volume, and
// resets the counters so that a new scan can begin.
void CFatTableCheck::BeginScan(std::vector<std::uint64_t> owned)
{
    CheckContext& c = m_context;
    // Only the entries whose bytes the drive has: a boot record may claim a
    // FAT far larger than a partial dump.
    const std::int64_t drive = c.source.GetDriveBytes();
    const std::int64_t present =
        drive <= c.geometry.fat1Start ? 0 : std::min<std::int64_t>(drive - c.geometry.fat1Start, c.geometry.fatSize);
    const std::uint64_t bits = c.geometry.fatType == kFatType12 ? 12 : c.geometry.fatType == kFatType16 ? 16 : 32;
    // If the drive ends 1000 bytes into a FAT16 table, 500 entries are present and m_last becomes
    // 499. With no entry present m_last is 0, and the first step ends the scan.
    const std::uint64_t entries = static_cast<std::uint64_t>(present) * 8 / bits;
    m_last = std::min<std::uint64_t>(c.geometry.LastCluster(), entries > 0 ? entries - 1 : 0);
    m_owned = std::move(owned);
    m_lost.assign(m_owned.size(), 0);
    m_next = 2;
    m_allRead = true;
    m_free = 0;
    m_firstFree = 0;
}

// Works through at most `count` entries, so the caller can spread a large FAT over many steps.
// Stop calling once it returns false: the bitmaps have then been released.
bool CFatTableCheck::StepScan(std::uint32_t count)
{
    CheckContext& c = m_context;
    const std::uint64_t last = m_last;
    const std::uint64_t end = std::min<std::uint64_t>(last + 1, m_next + count);
    for (; m_next < end; ++m_next) {
        const auto n = static_cast<std::uint32_t>(m_next);
        std::uint32_t value = 0;
        // An unread entry is neither free nor lost, but it makes the free count unreliable, so the
        // census will be marked invalid.
        if (!c.ReadEntry(n, value)) {
            m_allRead = false;
            continue;
        }
        const EntryClass kind = ClassifyEntry(c.geometry, value);
        if (kind == EntryClass::kFree) {
            ++m_free;
            // 0 can stand for "none yet", as clusters begin at 2.
            if (m_firstFree == 0)
                m_firstFree = n;
            continue;
        }
        if (kind == EntryClass::kBad) {
            CheckFinding& f = c.findings.Add(CheckSeverity::kInfo, "bad_cluster", c.EntryAddress(0, n), c.EntryLength(),
                                             "クラスタ " + HexText(n) + " は不良クラスタとして印が付いている",
                                             CheckFinding::Shown::kFat);
            CFindingList::SetCluster(f, n);
            continue;
        }
        // exFAT leaves the entries of contiguous files as they were: only the
        // bitmap says what is in use, and the chains the walk follows.
        if (c.IsExFat())
            continue;
        if (kind == EntryClass::kReserved || kind == EntryClass::kOutside) {
            CheckFinding& f = c.findings.Add(
                CheckSeverity::kError, "fat_entry_out_of_range", c.EntryAddress(0, n), c.EntryLength(),
                Entry(n) + " が " + HexText(value) +
                    (kind == EntryClass::kReserved ? ": 予約の値"
                                                   : ": クラスタ 2 から " + HexText(c.geometry.LastCluster()) + " の外"),
                CheckFinding::Shown::kFat);
            CFindingList::SetCluster(f, n);
        }
        // Entries with a reserved or outside value come here too: their cluster is taken even
        // though the link is broken, so it may be part of a lost chain.
        if (!Has(m_owned, n))
            Set(m_lost, n);
    }
    if (m_next <= last)
        return true;
    // The count holds for the volume only if each entry was read and the drive has the table up to
    // the last cluster; a partial dump fails the second test.
    m_census.valid = m_allRead && last == c.geometry.LastCluster();
    m_census.freeCount = m_free;
    m_census.firstFree = m_firstFree;
    if (!c.IsExFat())
        ReportLostChains();
    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    std::vector<std::uint64_t>().swap(m_owned);
    std::vector<std::uint64_t>().swap(m_lost);
    return false;
}

// Needs the finished m_lost, because a chain may run backwards through the table and its head can
// lie behind its tail.
void CFatTableCheck::ReportLostChains()
{
    CheckContext& c = m_context;
    const std::uint64_t last = m_last;
    // A chain begins at a lost cluster that no other lost cluster points at;
    // what is left after those are followed are loops, each begun at its
    // lowest cluster.
    std::vector<std::uint64_t> pointed(m_lost.size(), 0);
    for (std::uint64_t n = 2; n <= last; ++n) {
        std::uint32_t value = 0;
        if (Has(m_lost, n) && c.ReadEntry(static_cast<std::uint32_t>(n), value) &&
            ClassifyEntry(c.geometry, value) == EntryClass::kNext && Has(m_lost, value))
            Set(pointed, value);
    }
    std::vector<std::uint64_t> seen(m_lost.size(), 0);
    // Follows one chain and reports it as a single finding. Each cluster is marked as seen before
    // the next link is read, so the walk ends even when the links form a circle; an unreadable
    // entry or a link out of the lost clusters also ends it.
    const auto follow = [&](std::uint64_t head) {
        std::uint64_t length = 0;
        bool loops = false;
        for (std::uint64_t n = head;;) {
            Set(seen, n);
            ++length;
            std::uint32_t value = 0;
            if (!c.ReadEntry(static_cast<std::uint32_t>(n), value) || ClassifyEntry(c.geometry, value) != EntryClass::kNext ||
                !Has(m_lost, value))
                break;
            if (Has(seen, value)) {
                loops = true;
                break;
            }
            n = value;
        }
        CheckFinding::Shown shown = CheckFinding::Shown::kPlain;
        const auto first = static_cast<std::uint32_t>(head);
        // ClusterPlace also sets `shown`, and the length below depends on it: one entry if the
        // place is in the FAT, one cluster if not.
        const std::int64_t address = c.ClusterPlace(first, shown);
        CheckFinding& f = c.findings.Add(
            CheckSeverity::kWarning, "lost_chain", address,
            shown == CheckFinding::Shown::kFat ? c.EntryLength() : c.geometry.clusterSize,
            "どのファイルのものでもないチェーン: クラスタ " + HexText(first) + " から " + DecimalText(length) + " 個 (" +
                HexText(length * static_cast<std::uint64_t>(c.geometry.clusterSize)) + " バイト)" +
                (loops ? "、輪になっている" : ""),
            shown);
        CFindingList::SetCluster(f, first);
    };
    // Lost clusters 5, 6, 7 linked in that order give one finding at 5 with length 3. In a loop of
    // 9 and 10 both are pointed at, so this pass leaves them and the next one starts at 9.
    for (std::uint64_t n = 2; n <= last; ++n)
        if (Has(m_lost, n) && !Has(pointed, n) && !Has(seen, n))
            follow(n);
    for (std::uint64_t n = 2; n <= last; ++n)
        if (Has(m_lost, n) && !Has(seen, n))
            follow(n);
}
