#pragma once

// Hand-made sectors for the cases that a formatter cannot make.

#include <cstdint>
#include <vector>

namespace sectors {

inline void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void Sign(std::vector<std::uint8_t>& sector)
{
    PutLe16(sector, sector.size() - 2, 0xAA55);
}

// The BIOS parameter block fields that the layout reads.
struct Bpb {
    std::uint8_t sectorsPerCluster = 1;
    std::uint16_t reservedSectors = 1;
    std::uint8_t numberOfFats = 2;
    std::uint16_t rootEntries = 224;
    std::uint16_t totalSectors16 = 2880;
    std::uint16_t sectorsPerFat16 = 9;
    std::uint32_t totalSectors32 = 0;
    std::uint32_t sectorsPerFat32 = 0;
    std::uint32_t rootCluster = 0;
};

// A boot record that passes the probe: jump byte 0xEB, a non-zero reserved
// sector count and the signature at the end of the sector.
inline std::vector<std::uint8_t> BootRecord(const Bpb& bpb, std::uint32_t sectorSize = 512)
{
    std::vector<std::uint8_t> sector(sectorSize);
    sector[0] = 0xEB;
    sector[1] = 0x3C;
    sector[2] = 0x90;
    sector[13] = bpb.sectorsPerCluster;
    PutLe16(sector, 14, bpb.reservedSectors);
    sector[16] = bpb.numberOfFats;
    PutLe16(sector, 17, bpb.rootEntries);
    PutLe16(sector, 19, bpb.totalSectors16);
    PutLe16(sector, 22, bpb.sectorsPerFat16);
    PutLe32(sector, 32, bpb.totalSectors32);
    PutLe32(sector, 36, bpb.sectorsPerFat32);
    PutLe32(sector, 44, bpb.rootCluster);
    Sign(sector);
    return sector;
}

// A master boot record whose first partition entry starts at `firstLba`.
inline std::vector<std::uint8_t> MasterBootRecord(std::uint32_t firstLba, std::uint32_t sectorSize = 512)
{
    std::vector<std::uint8_t> sector(sectorSize);
    sector[0] = 0xFA;  // boot code, not a jump
    sector[446 + 4] = 0x06;
    PutLe32(sector, 454, firstLba);
    Sign(sector);
    return sector;
}

// A disk of `sectorCount` sectors with the given sectors placed at their
// sector numbers.
inline std::vector<std::uint8_t> Disk(std::uint32_t sectorSize, std::uint32_t sectorCount,
                                      std::initializer_list<std::pair<std::uint32_t, std::vector<std::uint8_t>>> placed)
{
    std::vector<std::uint8_t> disk(static_cast<std::size_t>(sectorSize) * sectorCount);
    for (const auto& [number, sector] : placed)
        std::copy(sector.begin(), sector.end(), disk.begin() + static_cast<std::ptrdiff_t>(number) * sectorSize);
    return disk;
}

}  // namespace sectors
