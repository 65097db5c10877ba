#pragma once

// Hand-made sectors for the cases that a formatter cannot make.

#include <algorithm>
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

inline void PutLe64(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The exFAT boot sector fields that the probe and the layout read; the
// defaults are those mkfs.exfat gives a 64 MiB image with 4 KiB clusters.
struct ExFatBoot {
    std::uint64_t volumeLength = 131072;
    std::uint32_t fatOffset = 2048;
    std::uint32_t fatLength = 128;
    std::uint32_t clusterHeapOffset = 4096;
    std::uint32_t clusterCount = 15872;
    std::uint32_t rootCluster = 5;
    std::uint8_t bytesPerSectorShift = 9;
    std::uint8_t sectorsPerClusterShift = 3;
    std::uint8_t numberOfFats = 1;
};

// An exFAT boot sector: jump bytes 0xEB 0x76 0x90, "EXFAT   ", bytes 11 to 63
// zero, and the signature at byte 510 (not at the end of a larger sector).
inline std::vector<std::uint8_t> ExFatBootSector(const ExFatBoot& boot, std::uint32_t sectorSize = 512)
{
    std::vector<std::uint8_t> sector(sectorSize);
    const char name[] = "\xEB\x76\x90" "EXFAT   ";
    std::copy(name, name + 11, sector.begin());
    PutLe64(sector, 72, boot.volumeLength);
    PutLe32(sector, 80, boot.fatOffset);
    PutLe32(sector, 84, boot.fatLength);
    PutLe32(sector, 88, boot.clusterHeapOffset);
    PutLe32(sector, 92, boot.clusterCount);
    PutLe32(sector, 96, boot.rootCluster);
    sector[108] = boot.bytesPerSectorShift;
    sector[109] = boot.sectorsPerClusterShift;
    sector[110] = boot.numberOfFats;
    PutLe16(sector, 510, 0xAA55);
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
