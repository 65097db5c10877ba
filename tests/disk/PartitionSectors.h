#pragma once

// Hand-made partition tables: master and extended boot records, GPT headers
// and entry arrays, with CRCs from a bitwise CRC-32 of the tests' own.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/disk/Sectors.h"

namespace partitionsectors {

using sectors::PutLe32;
using sectors::PutLe64;

// CRC-32 bit by bit, straight from the polynomial: the reference the table
// driven one is held to.
inline std::uint32_t BitwiseCrc32(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// A GUID's text as the on-disk bytes: the first three fields little-endian.
inline std::vector<std::uint8_t> Guid(const std::string& text)
{
    std::string hex;
    for (char c : text)
        if (c != '-')
            hex += c;
    std::vector<std::uint8_t> raw;
    for (std::size_t i = 0; i < 32; i += 2)
        raw.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return {raw[3], raw[2], raw[1], raw[0], raw[5], raw[4], raw[7], raw[6],
            raw[8], raw[9], raw[10], raw[11], raw[12], raw[13], raw[14], raw[15]};
}

inline const char* const kEfiSystem = "c12a7328-f81f-11d2-ba4b-00a0c93ec93b";
inline const char* const kBasicData = "ebd0a0a2-b9e5-4433-87c0-68b6b72699c7";
inline const char* const kMsReserved = "e3c9e316-0b5c-4db8-817d-f92df00215ae";
inline const char* const kLinuxFs = "0fc63daf-8483-4772-8e79-3d69d8477de4";

struct MbrEntry {
    std::uint8_t type = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// A master or extended boot record: entries from 446, 0x55 0xAA at 510.
inline std::vector<std::uint8_t> BootRecordWithEntries(std::vector<MbrEntry> entries, std::uint32_t sectorSize = 512,
                                                       std::uint8_t firstByte = 0xFA)
{
    std::vector<std::uint8_t> sector(sectorSize);
    sector[0] = firstByte;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sector[446 + 16 * i + 4] = entries[i].type;
        PutLe32(sector, 446 + 16 * i + 8, entries[i].first);
        PutLe32(sector, 446 + 16 * i + 12, entries[i].count);
    }
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

struct GptEntry {
    int index;  // place in the array, from 0
    const char* type;
    std::uint64_t first;
    std::uint64_t last;
    std::u16string name;
};

inline std::vector<std::uint8_t> EntryArray(const std::vector<GptEntry>& entries, std::uint32_t count,
                                            std::uint32_t entrySize = 128)
{
    std::vector<std::uint8_t> array(static_cast<std::size_t>(count) * entrySize);
    for (const GptEntry& e : entries) {
        const std::size_t at = static_cast<std::size_t>(e.index) * entrySize;
        const auto type = Guid(e.type);
        std::copy(type.begin(), type.end(), array.begin() + static_cast<std::ptrdiff_t>(at));
        PutLe64(array, at + 32, e.first);
        PutLe64(array, at + 40, e.last);
        for (std::size_t i = 0; i < e.name.size() && i < 36; ++i)
            sectors::PutLe16(array, at + 56 + 2 * i, e.name[i]);
    }
    return array;
}

struct GptHeader {
    std::string signature = "EFI PART";
    std::uint32_t headerSize = 92;
    std::uint64_t myLba = 1;
    std::uint64_t alternateLba = 0;
    std::uint64_t entryLba = 2;
    std::uint32_t entryCount = 128;
    std::uint32_t entrySize = 128;
    std::uint32_t arrayCrc = 0;
    bool breakCrc = false;
    // What every byte of the sector from 92 on holds: reserved, zero as
    // tools write it, but inside the CRC where `headerSize` reaches it.
    std::uint8_t tail = 0;
    // The bytes the CRC covers; 0: `headerSize`.
    std::uint32_t crcOver = 0;
};

// A header sector with its CRC over `headerSize` bytes, or `crcOver`.
inline std::vector<std::uint8_t> HeaderSector(const GptHeader& h, std::uint32_t sectorSize = 512)
{
    std::vector<std::uint8_t> sector(sectorSize);
    std::fill(sector.begin() + 92, sector.end(), h.tail);
    std::copy(h.signature.begin(), h.signature.end(), sector.begin());
    PutLe32(sector, 8, 0x00010000);
    PutLe32(sector, 12, h.headerSize);
    PutLe64(sector, 24, h.myLba);
    PutLe64(sector, 32, h.alternateLba);
    PutLe64(sector, 72, h.entryLba);
    PutLe32(sector, 80, h.entryCount);
    PutLe32(sector, 84, h.entrySize);
    PutLe32(sector, 88, h.arrayCrc);
    const std::size_t covered = std::min<std::size_t>(h.crcOver != 0 ? h.crcOver : h.headerSize, sectorSize);
    PutLe32(sector, 16, BitwiseCrc32(sector, covered) ^ (h.breakCrc ? 1U : 0U));
    return sector;
}

}  // namespace partitionsectors
