#pragma once

// Whole small disks in memory whose partition tables have more faults than
// a window shows at once, hand-made from the formats' definitions.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/disk/PartitionSectors.h"

namespace faultydisks {

inline void PlaceSector(std::vector<std::uint8_t>& disk, std::uint64_t lba, const std::vector<std::uint8_t>& bytes)
{
    std::copy(bytes.begin(), bytes.end(), disk.begin() + static_cast<std::ptrdiff_t>(lba * 512));
}

// 8192 sectors of 512 bytes, MBR:
//   1  0x06  2048, 2048 sectors
//   2  0x05  4096, 4096 sectors: four extended boot records 100 sectors
//            apart, each with a logical partition of 150 sectors from the
//            record's next sector; the last links back to the first
//   3  0x83  3000, 2000 sectors: over 1, 2 and the logical partitions
//   4  0x07  100000, 10 sectors: past the end of the disk
inline std::vector<std::uint8_t> MbrLoopOutsideAndOverlaps()
{
    using partitionsectors::BootRecordWithEntries;
    std::vector<std::uint8_t> disk(std::size_t{8192} * 512);
    PlaceSector(disk, 0, BootRecordWithEntries({{0x06, 2048, 2048}, {0x05, 4096, 4096}, {0x83, 3000, 2000},
                                                {0x07, 100000, 10}}));
    constexpr std::uint32_t kRecords = 4;
    for (std::uint32_t k = 0; k < kRecords; ++k) {
        const std::uint32_t next = (k + 1) % kRecords * 100;
        PlaceSector(disk, 4096 + 100 * k, BootRecordWithEntries({{0x06, 1, 150}, {0x05, next, 100}}, 512, 0));
    }
    return disk;
}

// 16384 sectors of 512 bytes, GPT with both headers and 8192 entries (the
// largest array the reader takes): entry i from LBA 4096 + i, 101 sectors
// long, so that each overlaps the one before it: 8191 faults.
inline std::vector<std::uint8_t> GptEveryEntryOverlapping()
{
    using namespace partitionsectors;
    constexpr std::uint32_t kEntries = 8192;
    constexpr std::uint64_t kSectors = 16384;
    std::vector<std::uint8_t> disk(kSectors * 512);
    PlaceSector(disk, 0, BootRecordWithEntries({{0xEE, 1, kSectors - 1}}));
    std::vector<GptEntry> entries;
    for (std::uint32_t i = 0; i < kEntries; ++i)
        entries.push_back({static_cast<int>(i), kLinuxFs, 4096 + i, 4096 + i + 100, u""});
    const std::vector<std::uint8_t> array = EntryArray(entries, kEntries);
    const std::uint64_t arraySectors = array.size() / 512;
    GptHeader primary{.entryLba = 2, .entryCount = kEntries};
    primary.arrayCrc = BitwiseCrc32(array, array.size());
    GptHeader backup = primary;
    backup.myLba = kSectors - 1;
    backup.entryLba = kSectors - 1 - arraySectors;
    for (const GptHeader& header : {primary, backup}) {
        PlaceSector(disk, header.myLba, HeaderSector(header));
        PlaceSector(disk, header.entryLba, array);
    }
    return disk;
}

}  // namespace faultydisks
