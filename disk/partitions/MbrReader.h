#pragma once

#include <cstdint>

#include "CSectorSource.h"
#include "PartitionTable.h"

// One of the four entries of a master boot record: its type, its first
// sector and its number of sectors, as stored.
struct MbrEntry {
    std::uint8_t type = 0;
    std::uint32_t firstLba = 0;
    std::uint32_t sectorCount = 0;
};
// Entry `index` (0 to 3) of the master boot record `sector`, at least 512 bytes.
MbrEntry ReadMbrEntry(const std::uint8_t* sector, int index);

// The four entries of the master boot record `sector0` (a sector of the
// source's size) and the logical partitions of its first extended partition,
// followed through the chain of extended boot records.
void ReadMbrTable(CSectorSource& source, const std::uint8_t* sector0, PartitionTable& table);

// True for a sector of `size` bytes, at least 512 (the callers check), that
// ends in 0x55 0xAA at byte 510, where every partitioning tool writes it, or
// at its own end.
bool HasPartitionSignature(const std::uint8_t* sector, std::uint32_t size);
