// The partition table reader on any disk: MBR with its chain of extended boot
// records, GPT with both headers and their CRCs. Nothing may crash, read
// outside the disk or give a row that does not lie inside it.
//
// An input is a compact disk: a large disk is mostly zeros, and a backup GPT
// header sits at its very end.
//
//     [drive byte] [sectors: LE32] [failing sector: LE32]
//     then placements: [flags] [LBA: LE32] [offset in the sector: LE16]
//                      [length: LE16] [bytes ...]
//
// The drive byte picks the sector size (bits 0-2: common and odd sizes, some
// too small for a table, and 0 for a drive that reported none) and whether the backup header is
// checked when the primary passes (bit 3). The failing sector (0xFFFFFFFF for
// none) refuses every read that touches it. A placement's LBA counts back
// from the last sector when bit 0 of its flags is set.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "disk/bytes/LittleEndian.h"
#include "disk/partitions/PartitionTableReader.h"
#include "tests/support/CMemorySectorSource.h"

namespace {

constexpr std::uint32_t kSectorSizes[] = {512, 4096, 1024, 2048, 256, 520, 8, 0};
constexpr std::size_t kHeaderLength = 9;
constexpr std::size_t kPlacementHeader = 9;
constexpr std::uint32_t kNoFailingSector = 0xFFFFFFFF;
constexpr int kMostLogical = 128;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The rows that begin before an earlier row (by start, then number) ends,
// pair by pair: what the reader's sweep must find.
std::size_t CountOverlappingRows(const std::vector<PartitionRow>& rows)
{
    std::size_t count = 0;
    for (const PartitionRow& row : rows) {
        const bool overlaps = std::any_of(rows.begin(), rows.end(), [&row](const PartitionRow& other) {
            const bool before = other.start < row.start || (other.start == row.start && other.number < row.number);
            return before && row.start < other.start + other.size;
        });
        count += overlaps ? 1 : 0;
    }
    return count;
}

// Reads `count` bytes at byte `offset` of the disk through the whole sectors
// that hold them, as the source wants its reads; false outside the disk.
bool ReadBytes(CMemorySectorSource& source, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    const std::uint64_t b = source.GetBytesPerSector();
    const std::uint64_t first = offset / b;
    const std::uint64_t sectors = (offset + count + b - 1) / b - first;
    const std::uint64_t diskSectors = static_cast<std::uint64_t>(source.GetDiskSize()) / b;
    if (first >= diskSectors || sectors > diskSectors - first)
        return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(sectors * b));
    if (!source.Read(static_cast<std::int64_t>(first * b), bytes.data(), bytes.size()))
        return false;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset - first * b), count, out);
    return true;
}

// The place of each GPT entry, read again from the header the table was
// read from, against what the reader made of it: a row spans last - first + 1
// sectors, an empty entry ends before it starts, and an entry outside the
// disk ends past its last LBA, however its sector count would wrap.
void CheckGptEntries(const PartitionTable& table, CMemorySectorSource& source)
{
    const std::uint64_t b = source.GetBytesPerSector();
    const std::uint64_t sectors = static_cast<std::uint64_t>(source.GetDiskSize()) / b;
    std::uint8_t header[92];
    std::uint64_t headerLba = table.scheme == PartitionScheme::kGptPrimary ? 1 : sectors - 1;
    // A backup said not to be at the end is where the primary names it, and
    // says so itself.
    const bool backupElsewhere = std::any_of(table.faults.begin(), table.faults.end(), [](const PartitionFault& f) {
        return f.kind == PartitionFaultKind::kHeaderNotAtEnd;
    });
    if (table.scheme == PartitionScheme::kGptBackup && backupElsewhere) {
        Require(ReadBytes(source, b, header, sizeof header));
        headerLba = ReadLe64(header + 32);
        Require(headerLba > 1 && headerLba != sectors - 1);
    }
    Require(ReadBytes(source, headerLba * b, header, sizeof header));
    Require(table.scheme != PartitionScheme::kGptBackup || ReadLe64(header + 24) == headerLba);
    const std::uint64_t arrayLba = ReadLe64(header + 72);
    const std::uint32_t entrySize = ReadLe32(header + 84);
    const auto extent = [&](int number, std::uint64_t& first, std::uint64_t& last) {
        std::uint8_t lbas[16];
        Require(number >= 1 && static_cast<std::uint32_t>(number) <= ReadLe32(header + 80));
        Require(ReadBytes(source, arrayLba * b + static_cast<std::uint64_t>(number - 1) * entrySize + 32, lbas, sizeof lbas));
        first = ReadLe64(lbas);
        last = ReadLe64(lbas + 8);
    };
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    for (const PartitionRow& row : table.rows) {
        extent(row.number, first, last);
        Require(row.firstLba == first && first <= last && last < sectors);
        Require(static_cast<std::uint64_t>(row.size) / b == last - first + 1);
    }
    for (const PartitionFault& fault : table.faults) {
        if (fault.kind != PartitionFaultKind::kEntryEmpty && fault.kind != PartitionFaultKind::kEntryOutsideDisk)
            continue;
        extent(fault.number, first, last);
        if (fault.kind == PartitionFaultKind::kEntryEmpty)
            Require(last < first);
        else
            Require(first <= last && last >= sectors);
    }
}

// An empty primary MBR entry says 0 sectors.
// Whether the reader must flag rows `a` and `b` of an MBR table as
// overlapping: they share a sector, and neither is the extended partition
// that holds the other, a logical one.
bool MbrRowsClash(const PartitionRow& a, const PartitionRow& b)
{
    if (a.number == b.number || a.start >= b.start + b.size || b.start >= a.start + a.size)
        return false;
    const auto holds = [](const PartitionRow& container, const PartitionRow& other) {
        return container.extended && other.number > 4;
    };
    return !holds(a, b) && !holds(b, a);
}

void CheckMbrEntries(const PartitionTable& table, CMemorySectorSource& source)
{
    std::size_t overlapFaults = 0;
    for (const PartitionFault& fault : table.faults) {
        if (fault.kind == PartitionFaultKind::kEntryOverlaps) {
            // Each overlap named is one, between two rows that may not share.
            ++overlapFaults;
            const auto numbered = [&table](int number) {
                return std::find_if(table.rows.begin(), table.rows.end(),
                                    [number](const PartitionRow& row) { return row.number == number; });
            };
            const auto row = numbered(fault.number);
            const auto other = numbered(fault.other);
            Require(row != table.rows.end() && other != table.rows.end() && MbrRowsClash(*row, *other));
        }
        if (fault.kind != PartitionFaultKind::kEntryEmpty || fault.number > 4)
            continue;
        std::uint8_t count[4];
        Require(ReadBytes(source, 446 + 16 * static_cast<std::uint64_t>(fault.number - 1) + 12, count, sizeof count));
        Require(ReadLe32(count) == 0);
    }
    // And rows that clash are never left without one.
    bool clash = false;
    for (const PartitionRow& a : table.rows)
        for (const PartitionRow& b : table.rows)
            clash = clash || MbrRowsClash(a, b);
    Require(clash == (overlapFaults > 0));
}

void CheckTable(const PartitionTable& table, CMemorySectorSource& source)
{
    const std::int64_t diskSize = source.GetDiskSize();
    const std::int64_t b = std::max<std::int64_t>(source.GetBytesPerSector(), 1);
    const bool gpt = table.scheme == PartitionScheme::kGptPrimary || table.scheme == PartitionScheme::kGptBackup;
    Require(table.valid || table.rows.empty());
    if (table.scheme == PartitionScheme::kNone || table.scheme == PartitionScheme::kGptNoHeader)
        Require(table.rows.empty());
    int lastNumber = 0;
    std::size_t overlapFaults = 0;
    for (const PartitionFault& fault : table.faults) {
        Require(!fault.text.IsEmpty());
        overlapFaults += fault.kind == PartitionFaultKind::kEntryOverlaps ? 1 : 0;
    }
    for (const PartitionRow& row : table.rows) {
        Require(row.start >= 0 && row.size > 0 && row.start % b == 0 && row.size % b == 0);
        Require(row.size <= diskSize && row.start <= diskSize - row.size);
        Require(row.start == static_cast<std::int64_t>(row.firstLba) * b);
        Require(row.gpt == gpt && !row.typeName.IsEmpty());
        Require(row.number > 0 && (gpt || row.number <= 4 + kMostLogical));
        if (gpt) {
            Require(row.number > lastNumber && !row.extended && !row.typeGuid.IsEmpty());
            lastNumber = row.number;
        }
    }
    if (gpt && table.rows.size() <= 512)
        Require(overlapFaults == CountOverlappingRows(table.rows));
    if (gpt)
        CheckGptEntries(table, source);
    else if (table.scheme == PartitionScheme::kMbr)
        CheckMbrEntries(table, source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderLength)
        return 0;
    const std::uint32_t bytesPerSector = kSectorSizes[data[0] & 7];
    const bool checkBackup = (data[0] & 8) != 0;
    const std::uint64_t sectors = ReadLe32(data + 1);
    const std::uint32_t failing = ReadLe32(data + 5);
    CMemorySectorSource source(bytesPerSector, static_cast<std::int64_t>(sectors * bytesPerSector));
    if (failing != kNoFailingSector)
        source.FailSector(failing);
    for (std::size_t at = kHeaderLength; at + kPlacementHeader <= size;) {
        const std::uint8_t* placement = data + at;
        std::uint64_t lba = ReadLe32(placement + 1);
        if ((placement[0] & 1) != 0)
            lba = sectors - 1 - lba;
        const std::size_t length = std::min<std::size_t>(ReadLe16(placement + 7), size - at - kPlacementHeader);
        at += kPlacementHeader + length;
        if (lba >= sectors)
            continue;  // nothing of the disk to place it on
        const std::int64_t offset = static_cast<std::int64_t>(lba * bytesPerSector + ReadLe16(placement + 5));
        source.Place(offset, std::vector<std::uint8_t>(placement + kPlacementHeader, placement + kPlacementHeader + length));
    }

    PartitionTable table;
    const bool read = ReadPartitionTable(source, table, checkBackup);
    Require(read == table.valid);
    Require(source.OutOfRangeReads() == 0);
    CheckTable(table, source);
    DescribeScheme(table.scheme);
    return 0;
}
