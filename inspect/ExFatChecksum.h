#pragma once

#include <cstddef>
#include <cstdint>

// exFAT's checksums, each a rotate right by one bit and an add per byte.
namespace exfatsum {

constexpr std::uint16_t Step16(std::uint16_t sum, std::uint8_t byte)
{
    return static_cast<std::uint16_t>(((sum & 1) != 0 ? 0x8000 : 0) + (sum >> 1) + byte);
}

constexpr std::uint32_t Step32(std::uint32_t sum, std::uint8_t byte)
{
    return ((sum & 1) != 0 ? 0x80000000U : 0) + (sum >> 1) + byte;
}

// The BootChecksum of a boot region: its first 11 sectors of
// `bytesPerSector` bytes, without VolumeFlags and PercentInUse of the boot
// sector, which change as the volume is used.
std::uint32_t BootChecksum(const std::uint8_t* region, std::uint32_t bytesPerSector);

// The SetChecksum of an entry set of `entries` entries of 32 bytes, without
// the first entry's own SetChecksum field. A deleted set is summed with
// each entry's in-use bit set again, as it was when the sum was written.
std::uint16_t SetChecksum(const std::uint8_t* set, std::size_t entries, bool deleted);

// The TableChecksum of an up-case table as stored.
std::uint32_t TableChecksum(const std::uint8_t* bytes, std::size_t length);

}  // namespace exfatsum
