/*
 * Tells what kind of boot record a sector holds and turns a volume's boot sector into byte
 * positions on the drive. The recognisers share the signature test and then go by the first byte
 * and the reserved sectors. ComputeFatLayout does not repeat those tests; for FAT it lays out the
 * FATs, the fixed root and the data one after another, and exFAT goes to its own routine.
 */
#include "BootRecord.h"

#include "ExFatBootSector.h"
#include "bytes/LittleEndian.h"

namespace {

constexpr std::uint8_t kJumpShort = 0xEB;
constexpr std::uint16_t kSignature = 0xAA55;

// Offsets of the BIOS parameter block.
constexpr std::size_t kSectorsPerCluster = 13;
constexpr std::size_t kNumberOfFats = 16;
constexpr std::size_t kRootEntryCount = 17;
constexpr std::size_t kTotalSectors16 = 19;
constexpr std::size_t kSectorsPerFat16 = 22;
constexpr std::size_t kTotalSectors32 = 32;
constexpr std::size_t kSectorsPerFat32 = 36;
constexpr std::size_t kRootCluster = 44;

constexpr std::uint32_t kDirectoryEntrySize = 32;
// The highest counts of their types: 4084 is still FAT12, 4085 is FAT16 and 65525 is FAT32.
constexpr std::uint32_t kLastFat12Count = 4084;
constexpr std::uint32_t kLastFat16Count = 65524;

// Sizes are formed as 32-bit products, as the format's own fields are, and
// widened without sign. Sums run modulo 2^64 so that a hostile boot record
// gives odd numbers, never undefined arithmetic.
constexpr std::int64_t Widen(std::uint32_t value)
{
    return static_cast<std::int64_t>(value);
}

constexpr std::int64_t Add(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

constexpr std::int64_t Subtract(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

}  // namespace

bool HasBootSignature(const std::uint8_t* sector, std::uint32_t size)
{
    // The size is tested first so that the reads stay inside the sector. The signature is looked
    // for in the last two bytes of the given size, at 4094 in a sector of 4096.
    return size >= kSmallestRecordSector && ReadLe16(sector + size - 2) == kSignature;
}

bool IsMasterBootRecord(const std::uint8_t* sector, std::uint32_t size)
{
    // A volume's boot sector carries the same signature, so the jump in its first byte is what
    // separates the two.
    return HasBootSignature(sector, size) && sector[0] != kJumpShort;
}

bool IsFatBootRecord(const std::uint8_t* sector, std::uint32_t size)
{
    // A FAT volume reserves at least its boot sector, while exFAT keeps these bytes zero, so a
    // zero here rules out FAT.
    return HasBootSignature(sector, size) && ReadLe16(sector + kReservedSectors) != 0 && sector[0] == kJumpShort;
}

bool IsVolumeBootSector(const std::uint8_t* sector, std::uint32_t size, bool& exFat)
{
    const bool fat = IsFatBootRecord(sector, size);
    exFat = !fat && IsExFatBootSector(sector, size);
    return fat || exFat;
}

bool ComputeFatLayout(const std::uint8_t* boot, bool exFat, std::uint32_t bytesPerSector, std::int64_t volumeStart,
                      FatLayout& layout)
{
    if (exFat)
        return GetExFatLayout(boot, bytesPerSector, volumeStart, layout);
    const std::uint32_t sectorsPerCluster = boot[kSectorsPerCluster];
    const std::uint32_t clusterSize = sectorsPerCluster * bytesPerSector;
    // A cluster of no bytes would divide by zero below; such a boot record
    // describes no volume.
    if (clusterSize == 0) {
        layout.valid = false;
        return false;
    }

    layout.clusterSize = Widen(clusterSize);
    layout.fat1Start = Add(volumeStart, Widen(ReadLe16(boot + kReservedSectors) * bytesPerSector));
    std::uint32_t sectorsPerFat = ReadLe16(boot + kSectorsPerFat16);
    // FAT32 leaves the 16-bit field at 0 and keeps its count in the 32-bit one.
    if (sectorsPerFat == 0)
        sectorsPerFat = ReadLe32(boot + kSectorsPerFat32);
    const std::uint32_t fatSize = sectorsPerFat * bytesPerSector;
    layout.fatSize = Widen(fatSize);
    // Set whatever the number of FATs: with only one, it equals rootStart and no second copy lies
    // there.
    layout.fat2Start = Add(layout.fat1Start, layout.fatSize);
    layout.rootStart = Add(layout.fat1Start, Widen(boot[kNumberOfFats] * fatSize));
    layout.fatEnd = layout.rootStart;
    layout.rootSize = Widen(ReadLe16(boot + kRootEntryCount) * kDirectoryEntrySize);
    layout.dataStart = Add(layout.rootStart, layout.rootSize);

    std::uint32_t totalSectors = ReadLe32(boot + kTotalSectors32);
    if (totalSectors == 0)
        totalSectors = ReadLe16(boot + kTotalSectors16);
    const auto volumeBytes = static_cast<std::int64_t>(static_cast<std::uint64_t>(totalSectors) * bytesPerSector);
    const std::int64_t remaining = Subtract(Add(volumeStart, volumeBytes), layout.dataStart);
    // Only whole clusters count as data and the rest is slack: 10000 bytes left with clusters of
    // 4096 give 8192 of data and 1808 of slack.
    layout.dataSize = (remaining / layout.clusterSize) * layout.clusterSize;
    layout.tailSlack = remaining % layout.clusterSize;

    // The type goes by the whole volume's sectors in clusters, not by the
    // number of data clusters.
    const std::uint32_t count = totalSectors / sectorsPerCluster;
    // For example, 200000 sectors at 4 per cluster count as 50000, which is FAT16. The division is
    // sound because a zero sectorsPerCluster has already returned above.
    if (count <= kLastFat12Count) {
        layout.fatType = kFatType12;
    } else if (count <= kLastFat16Count) {
        layout.fatType = kFatType16;
    } else {
        layout.fatType = kFatType32;
        // A FAT32 root is an ordinary cluster chain, so the data begins right after the FATs and
        // the root is found by its cluster number.
        layout.dataStart = layout.rootStart;
        layout.rootSize = 0;
        layout.rootCluster = Widen(ReadLe32(boot + kRootCluster));
    }
    layout.valid = true;
    return true;
}
