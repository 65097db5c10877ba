/*
 * Gives the table readers bounds-checked sector reads and one way to add rows and faults. Ranges
 * are checked in whole sectors against SectorCount before they are turned into bytes, so an
 * unknown disk size, which counts as 0 sectors, puts every range outside the disk. Rows stay in
 * the order they were added, since FlagOverlaps sorts only indices.
 */
#include "PartitionReading.h"

#include <algorithm>

namespace partition {

// A partial sector at the end is not counted: 1,000,000 bytes in sectors of 512 give 1953.
std::uint64_t SectorCount(const CSectorSource& source)
{
    const std::uint32_t bytesPerSector = source.GetBytesPerSector();
    const std::int64_t diskSize = source.GetDiskSize();
    if (bytesPerSector == 0 || diskSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(diskSize) / bytesPerSector;
}

ReadResult ReadSectors(CSectorSource& source, std::uint64_t lba, std::uint64_t count, std::vector<std::uint8_t>& bytes)
{
    const std::uint64_t sectors = SectorCount(source);
    // The subtraction cannot wrap, as `lba + count` could. On 100 sectors, a read of 3 from 98
    // fails because only 2 are left; `bytes` is then untouched.
    if (lba >= sectors || count > sectors - lba)
        return ReadResult::kOutsideDisk;
    // Inside the disk, so neither product passes its size in bytes.
    const std::uint32_t bytesPerSector = source.GetBytesPerSector();
    bytes.assign(static_cast<std::size_t>(count * bytesPerSector), 0);
    return source.Read(static_cast<std::int64_t>(lba * bytesPerSector), bytes.data(), bytes.size()) ? ReadResult::kRead
                                                                                                      : ReadResult::kFailed;
}

bool AddRow(PartitionTable& table, const CSectorSource& source, PartitionRow row, std::uint64_t count)
{
    PartitionFault fault;
    fault.gpt = row.gpt;
    fault.number = row.number;
    const std::uint64_t sectors = SectorCount(source);
    // Tested before the range, so an empty entry that also starts outside the disk is reported
    // once, as empty.
    if (count == 0) {
        fault.kind = PartitionFaultKind::kEntryEmpty;
        AddFault(table, fault);
        return false;
    }
    if (row.firstLba >= sectors || count > sectors - row.firstLba) {
        fault.kind = PartitionFaultKind::kEntryOutsideDisk;
        AddFault(table, fault);
        return false;
    }
    const std::uint32_t bytesPerSector = source.GetBytesPerSector();
    row.start = static_cast<std::int64_t>(row.firstLba * bytesPerSector);
    row.size = static_cast<std::int64_t>(count * bytesPerSector);
    table.rows.push_back(std::move(row));
    return true;
}

void AddFault(PartitionTable& table, PartitionFault fault)
{
    // The text is made from the other fields, so they must be set before the call.
    fault.text = DescribeFault(fault);
    table.faults.push_back(std::move(fault));
}

void FlagOverlaps(PartitionTable& table, std::vector<std::size_t> rows, int fromNumber)
{
    const auto& all = table.rows;
    // By start, then by number: each row is checked against the farthest
    // reaching row before it, which takes n log n for a megabyte of entries.
    std::sort(rows.begin(), rows.end(), [&all](std::size_t a, std::size_t b) {
        return all[a].start != all[b].start ? all[a].start < all[b].start : all[a].number < all[b].number;
    });
    // Points into table.rows, which does not move because the loop adds to table.faults only.
    const PartitionRow* reach = nullptr;
    for (const std::size_t index : rows) {
        const PartitionRow& row = all[index];
        // Partitions that merely touch do not overlap. With rows at 0 to 100, 10 to 20 and 50 to
        // 60, the third is checked against the first, which still reaches farthest.
        if (reach != nullptr && row.start < reach->start + reach->size && std::max(row.number, reach->number) >= fromNumber) {
            PartitionFault fault;
            fault.kind = PartitionFaultKind::kEntryOverlaps;
            fault.gpt = row.gpt;
            fault.number = std::max(row.number, reach->number);
            fault.other = std::min(row.number, reach->number);
            AddFault(table, fault);
        }
        if (reach == nullptr || row.start + row.size > reach->start + reach->size)
            reach = &row;
    }
}

}  // namespace partition
