#pragma once

#include <cstdint>

#include "CSectorSource.h"
#include "PartitionTable.h"

// The four entries of the master boot record `sector0` (a sector of the
// source's size) and the logical partitions of its first extended partition,
// followed through the chain of extended boot records.
void ReadMbrTable(CSectorSource& source, const std::uint8_t* sector0, PartitionTable& table);

// True for a sector of `size` bytes, at least 512 (the callers check), that
// ends in 0x55 0xAA at byte 510, where every partitioning tool writes it, or
// at its own end.
bool HasPartitionSignature(const std::uint8_t* sector, std::uint32_t size);
