/*
 * Decides from sector 0 which kind of partition table a drive has, and hands the table to the MBR
 * or the GPT reader. The sector size is tested before the signature, because that test reads at
 * byte 510.
 */
#include "PartitionTableReader.h"

#include <vector>

#include "GptReader.h"
#include "MbrReader.h"
#include "PartitionReading.h"

namespace {

constexpr std::uint8_t kJumpShort = 0xEB;
constexpr std::size_t kFirstEntryType = 450;
constexpr std::uint8_t kProtectiveType = 0xEE;
constexpr std::uint32_t kSmallestSector = 512;

}  // namespace

bool ReadPartitionTable(CSectorSource& source, PartitionTable& table, bool checkBackup)
{
    table = PartitionTable{};
    const std::uint32_t bytesPerSector = source.GetBytesPerSector();
    std::vector<std::uint8_t> sector0;
    const partition::ReadResult read = partition::ReadSectors(source, 0, 1, sector0);
    // Sector 0 is outside only when the disk has no whole sector, as with an unknown size.
    if (read == partition::ReadResult::kOutsideDisk) {
        PartitionFault fault;
        fault.kind = PartitionFaultKind::kDiskSizeUnknown;
        partition::AddFault(table, fault);
    }
    // A failed read adds no fault; `valid` stays false.
    if (read != partition::ReadResult::kRead)
        return false;
    table.valid = true;
    // A sector too small for the four entries holds no table.
    if (bytesPerSector < kSmallestSector || !HasPartitionSignature(sector0.data(), bytesPerSector) ||
        sector0[0] == kJumpShort)
        return true;
    if (sector0[kFirstEntryType] == kProtectiveType)
        ReadGptTable(source, table, checkBackup);
    else
        ReadMbrTable(source, sector0.data(), table);
    // Also true when no table was found: it means sector 0 was read.
    return true;
}
