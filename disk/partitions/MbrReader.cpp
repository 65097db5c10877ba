/*
 * Turns the master boot record in sector 0 into partition rows and faults. ReadMbrTable walks the
 * four primary entries, passes the used ones to partition::AddRow and flags overlaps among the
 * accepted rows. It then gives the start of the first accepted extended partition to FollowChain,
 * which appends the logical partitions to the same table, and a second overlap pass covers those.
 * The primary rows must be added first, because the rows after them are taken to be the logical
 * ones.
 */
#include "MbrReader.h"

#include <algorithm>
#include <vector>

#include "disk/bytes/LittleEndian.h"
#include "PartitionReading.h"
#include "PartitionTypes.h"

namespace {

// Four entries of 16 bytes from 446 end at 510, just where the signature starts. The three field
// offsets below count from the start of an entry.
constexpr std::size_t kFirstEntry = 446;
constexpr std::size_t kEntryLength = 16;
constexpr std::size_t kType = 4;
constexpr std::size_t kFirstLba = 8;
constexpr std::size_t kSectorCount = 12;
constexpr int kPrimaryEntries = 4;
constexpr int kFirstLogicalNumber = 5;
constexpr std::uint16_t kSignature = 0xAA55;
constexpr std::size_t kSignatureAt = 510;
// A chain longer than any tool makes is hostile or broken; it ends here.
constexpr int kMostLinks = 128;

const std::uint8_t* Entry(const std::uint8_t* sector, int index)
{
    return sector + kFirstEntry + static_cast<std::size_t>(index) * kEntryLength;
}

// Leaves start and size unset: partition::AddRow works them out once the range has passed its
// bounds check.
void FillRow(PartitionRow& row, int number, std::uint8_t type, std::uint64_t firstLba)
{
    row.number = number;
    row.mbrType = type;
    row.typeName = MbrTypeName(type);
    row.firstLba = firstLba;
}

void AddChainFault(PartitionTable& table, PartitionFaultKind kind, std::uint64_t lba)
{
    PartitionFault fault;
    fault.kind = kind;
    fault.lba = static_cast<std::int64_t>(lba);
    partition::AddFault(table, fault);
}

// The logical partitions of the extended partition from `extendedLba`. Each
// extended boot record holds a logical partition, placed from the record
// itself, and the link to the next record, placed from the extended
// partition's start.
void FollowChain(CSectorSource& source, std::uint64_t extendedLba, PartitionTable& table)
{
    using Kind = PartitionFaultKind;
    std::vector<std::uint64_t> visited;
    std::vector<std::uint8_t> sector;
    std::uint64_t lba = extendedLba;
    // The number goes up with each record, even one without a logical partition: an empty second
    // record leaves 6 unused, and the third record gives 7.
    for (int number = kFirstLogicalNumber;; ++number) {
        if (std::find(visited.begin(), visited.end(), lba) != visited.end()) {
            AddChainFault(table, Kind::kChainLoop, lba);
            return;
        }
        // At most 128 records are read; a link to one more is reported. The cap also keeps the
        // linear search of `visited` short.
        if (visited.size() == kMostLinks) {
            AddChainFault(table, Kind::kChainTooLong, lba);
            return;
        }
        visited.push_back(lba);
        const partition::ReadResult read = partition::ReadSectors(source, lba, 1, sector);
        if (read != partition::ReadResult::kRead) {
            AddChainFault(table, read == partition::ReadResult::kOutsideDisk ? Kind::kChainLinkOutsideDisk
                                                                               : Kind::kChainLinkUnreadable, lba);
            return;
        }
        // Needs sectors of at least 512 bytes, which ReadPartitionTable makes sure of before it
        // calls ReadMbrTable.
        if (!HasPartitionSignature(sector.data(), static_cast<std::uint32_t>(sector.size()))) {
            AddChainFault(table, Kind::kChainLinkSignature, lba);
            return;
        }
        const std::uint8_t* logical = Entry(sector.data(), 0);
        if (logical[kType] != 0) {
            PartitionRow row;
            // With the extended partition at 10000 and this record at 30000, a stored 2048 gives
            // 32048, while a stored link of 50000 leads to 60000. Both sums are 64-bit, so they
            // cannot wrap.
            FillRow(row, number, logical[kType], lba + ReadLe32(logical + kFirstLba));
            // A rejected logical partition leaves a fault, and the chain goes on to the next link.
            partition::AddRow(table, source, std::move(row), ReadLe32(logical + kSectorCount));
        }
        const std::uint8_t* link = Entry(sector.data(), 1);
        if (!IsExtendedType(link[kType]))
            return;
        lba = extendedLba + ReadLe32(link + kFirstLba);
    }
}

}  // namespace

MbrEntry ReadMbrEntry(const std::uint8_t* sector, int index)
{
    const std::uint8_t* entry = Entry(sector, index);
    return {entry[kType], ReadLe32(entry + kFirstLba), ReadLe32(entry + kSectorCount)};
}

// With 512-byte sectors both tests read the same two bytes; with 4096 they read at 510 and at
// 4094.
bool HasPartitionSignature(const std::uint8_t* sector, std::uint32_t size)
{
    return ReadLe16(sector + kSignatureAt) == kSignature || ReadLe16(sector + size - 2) == kSignature;
}

void ReadMbrTable(CSectorSource& source, const std::uint8_t* sector0, PartitionTable& table)
{
    table.scheme = PartitionScheme::kMbr;
    std::vector<std::size_t> data;
    std::vector<std::size_t> containers;
    std::uint64_t extendedLba = 0;
    bool haveExtended = false;
    for (int i = 0; i < kPrimaryEntries; ++i) {
        const std::uint8_t* entry = Entry(sector0, i);
        const std::uint8_t type = entry[kType];
        // An unused entry gives neither row nor fault, but later entries keep the numbers of their
        // slots.
        if (type == 0)
            continue;
        PartitionRow row;
        FillRow(row, i + 1, type, ReadLe32(entry + kFirstLba));
        row.extended = IsExtendedType(type);
        // Copied out, with firstLba, because the row is moved away in the call below.
        const bool extended = row.extended;
        const std::uint64_t firstLba = row.firstLba;
        // A rejected entry is not followed either, so a later valid extended partition can still
        // be the one whose chain is read.
        if (!partition::AddRow(table, source, std::move(row), ReadLe32(entry + kSectorCount)))
            continue;
        (extended ? containers : data).push_back(table.rows.size() - 1);
        // One extended partition per disk is the rule; a second is shown as a
        // row but not followed.
        if (extended && !haveExtended) {
            haveExtended = true;
            extendedLba = firstLba;
        }
    }
    // A container may overlap its own logical partitions, but not a primary
    // partition nor another container.
    std::vector<std::size_t> primaries = data;
    primaries.insert(primaries.end(), containers.begin(), containers.end());
    partition::FlagOverlaps(table, primaries);
    if (!haveExtended)
        return;
    // Rows from here on are logical. They are checked together with `data`, which leaves out the
    // containers they lie in.
    const std::size_t firstLogical = table.rows.size();
    FollowChain(source, extendedLba, table);
    for (std::size_t i = firstLogical; i < table.rows.size(); ++i)
        data.push_back(i);
    // The pairs of primary partitions were flagged above.
    partition::FlagOverlaps(table, data, kFirstLogicalNumber);
}
