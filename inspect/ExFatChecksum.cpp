/*
 * Computes exFAT's boot, entry-set and table checksums by feeding bytes in stored order, from a
 * sum of 0, through Step16 or Step32.
 */
#include "ExFatChecksum.h"

namespace exfatsum {

namespace {

constexpr std::size_t kVolumeFlags = 106;  // 2 bytes
constexpr std::size_t kPercentInUse = 112;
constexpr std::size_t kSetChecksum = 2;    // 2 bytes
constexpr std::size_t kEntrySize = 32;
constexpr std::uint8_t kInUse = 0x80;
constexpr std::uint32_t kChecksummedSectors = 11;

}  // namespace

std::uint32_t BootChecksum(const std::uint8_t* region, std::uint32_t bytesPerSector)
{
    std::uint32_t sum = 0;
    const std::size_t length = std::size_t{kChecksummedSectors} * bytesPerSector;
    for (std::size_t i = 0; i < length; ++i) {
        // Skipped, not summed as 0: even a zero byte rotates the sum, turning 3 into 0x80000001.
        if (i == kVolumeFlags || i == kVolumeFlags + 1 || i == kPercentInUse)
            continue;
        sum = Step32(sum, region[i]);
    }
    return sum;
}

std::uint16_t SetChecksum(const std::uint8_t* set, std::size_t entries, bool deleted)
{
    std::uint16_t sum = 0;
    // Zero entries give 0; otherwise `set` must hold entries * 32 contiguous bytes.
    for (std::size_t i = 0; i < entries * kEntrySize; ++i) {
        if (i == kSetChecksum || i == kSetChecksum + 1)
            continue;
        std::uint8_t byte = set[i];
        // Only the first byte of an entry holds its type: a deleted 0x05 is summed as 0x85.
        if (deleted && i % kEntrySize == 0)
            byte |= kInUse;
        sum = Step16(sum, byte);
    }
    return sum;
}

std::uint32_t TableChecksum(const std::uint8_t* bytes, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum = Step32(sum, bytes[i]);
    return sum;
}

}  // namespace exfatsum
