#include "ExFatBootSector.h"

#include <cstring>
#include <limits>

#include "bytes/LittleEndian.h"

namespace {

// Boot sector fields, offsets from the start of the boot sector.
constexpr std::size_t kJumpBoot = 0;
constexpr std::uint8_t kJumpBootBytes[] = {0xEB, 0x76, 0x90};
constexpr std::size_t kFileSystemName = 3;
constexpr char kFileSystemNameText[] = "EXFAT   ";
constexpr std::size_t kFileSystemNameLength = 8;
constexpr std::size_t kVolumeLength = 72;             // 8 bytes, in sectors
constexpr std::size_t kFatOffset = 80;                // sectors from the volume start
constexpr std::size_t kFatLength = 84;                // sectors of one FAT
constexpr std::size_t kClusterHeapOffset = 88;        // sectors from the volume start
constexpr std::size_t kClusterCount = 92;
constexpr std::size_t kFirstClusterOfRootDirectory = 96;
constexpr std::size_t kBytesPerSectorShift = 108;
constexpr std::size_t kSectorsPerClusterShift = 109;
constexpr std::size_t kNumberOfFats = 110;
// The signature stands at 510 whatever the sector size: the boot code area
// ends there and a larger sector's rest is excess space.
constexpr std::size_t kBootSignature = 510;
constexpr std::uint16_t kSignature = 0xAA55;
constexpr std::uint32_t kBootSectorSize = 512;

// The format allows sectors of 512 to 4096 bytes and clusters of at most
// 32 MiB; anything else is no exFAT volume.
constexpr unsigned kSmallestSectorShift = 9;
constexpr unsigned kLargestSectorShift = 12;
constexpr unsigned kLargestClusterShift = 25;

constexpr std::uint64_t kFirstCluster = 2;

constexpr std::int64_t Add(std::int64_t a, std::uint64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + b);
}

bool Refuse(FatLayout& layout)
{
    layout.valid = false;
    return false;
}

}  // namespace

bool IsExFatBootSector(const std::uint8_t* sector, std::uint32_t size)
{
    if (size < kBootSectorSize)
        return false;
    if (std::memcmp(sector + kJumpBoot, kJumpBootBytes, sizeof kJumpBootBytes) != 0 ||
        std::memcmp(sector + kFileSystemName, kFileSystemNameText, kFileSystemNameLength) != 0 ||
        ReadLe16(sector + kBootSignature) != kSignature)
        return false;
    const unsigned shift = sector[kBytesPerSectorShift];
    return shift < 32 && (std::uint32_t{1} << shift) == size;
}

bool GetExFatLayout(const std::uint8_t* boot, std::uint32_t bytesPerSector, std::int64_t volumeStart,
                    FatLayout& layout)
{
    const unsigned sectorShift = boot[kBytesPerSectorShift];
    const unsigned clusterShift = sectorShift + boot[kSectorsPerClusterShift];
    if (sectorShift < kSmallestSectorShift || sectorShift > kLargestSectorShift ||
        (std::uint32_t{1} << sectorShift) != bytesPerSector || clusterShift > kLargestClusterShift)
        return Refuse(layout);

    // Sector counts: 32-bit fields and a cluster of at most 2^16 sectors, so
    // the heap's end fits 64 bits without overflow.
    const std::uint64_t volumeLength = ReadLe64(boot + kVolumeLength);
    const std::uint64_t heapOffset = ReadLe32(boot + kClusterHeapOffset);
    const std::uint64_t clusterCount = ReadLe32(boot + kClusterCount);
    const std::uint64_t heapEnd = heapOffset + (clusterCount << (clusterShift - sectorShift));
    if (heapEnd > volumeLength ||
        volumeLength > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) >> sectorShift)
        return Refuse(layout);
    const std::uint64_t rootCluster = ReadLe32(boot + kFirstClusterOfRootDirectory);
    if (rootCluster < kFirstCluster || rootCluster - kFirstCluster >= clusterCount)
        return Refuse(layout);

    const std::uint64_t clusterSize = std::uint64_t{1} << clusterShift;
    const std::uint64_t fatSize = static_cast<std::uint64_t>(ReadLe32(boot + kFatLength)) << sectorShift;
    layout.clusterSize = static_cast<std::int64_t>(clusterSize);
    layout.fat1Start = Add(volumeStart, static_cast<std::uint64_t>(ReadLe32(boot + kFatOffset)) << sectorShift);
    layout.fatSize = static_cast<std::int64_t>(fatSize);
    layout.fat2Start = Add(layout.fat1Start, fatSize);
    layout.fatEnd = Add(layout.fat1Start, boot[kNumberOfFats] * fatSize);
    layout.dataStart = Add(volumeStart, heapOffset << sectorShift);
    layout.dataSize = static_cast<std::int64_t>(clusterCount * clusterSize);
    layout.rootCluster = static_cast<std::int64_t>(rootCluster);
    layout.rootStart = Add(layout.dataStart, (rootCluster - kFirstCluster) * clusterSize);
    layout.rootSize = 0;
    layout.tailSlack = static_cast<std::int64_t>((volumeLength - heapEnd) << sectorShift);
    layout.fatType = kFatTypeExFat;
    layout.valid = true;
    return true;
}
