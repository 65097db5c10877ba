#pragma once

// What the MBR and GPT readers share: bounded reads and the faults they add.

#include <cstdint>
#include <vector>

#include "CSectorSource.h"
#include "PartitionTable.h"

namespace partition {

// The whole sectors of the disk; 0 when its size is unknown.
std::uint64_t SectorCount(const CSectorSource& source);

enum class ReadResult : std::uint8_t { kRead, kOutsideDisk, kFailed };

// Reads `count` sectors (at least one) from `lba` into `bytes`, only when all
// of them lie inside the disk: the one bounds check before every read.
ReadResult ReadSectors(CSectorSource& source, std::uint64_t lba, std::uint64_t count, std::vector<std::uint8_t>& bytes);

// The row of a partition of `count` sectors from `lba`, or a fault when it
// has no sectors or does not lie inside the disk. True when a row was added.
bool AddRow(PartitionTable& table, const CSectorSource& source, PartitionRow row, std::uint64_t count);

void AddFault(PartitionTable& table, PartitionFault fault);

// Adds a fault for each row among `rows` (indices into table.rows) that
// begins before an earlier one ends, when the higher of the two numbers is
// at least `fromNumber`.
void FlagOverlaps(PartitionTable& table, std::vector<std::size_t> rows, int fromNumber = 0);

}  // namespace partition
