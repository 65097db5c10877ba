#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "disk/FatLayout.h"

// A FAT12 volume made by hand in memory, small enough that one byte shows a
// fault: 512-byte sectors, one sector a cluster, one reserved sector, one FAT
// of one sector, a root of 16 entries in one sector, 64 sectors; cluster 2
// begins at byte 1536 and clusters 2 to 62 exist.
struct TinyVolume {
    static constexpr std::uint32_t kSector = 512;
    static constexpr std::int64_t kFat = 512;
    static constexpr std::int64_t kRoot = 1024;
    static constexpr std::int64_t kData = 1536;

    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(64 * kSector);
    int rootSlot = 0;

    TinyVolume()
    {
        bytes[0] = 0xEB;
        bytes[13] = 1;   // sectors per cluster
        bytes[14] = 1;   // reserved sectors
        bytes[16] = 1;   // FATs
        bytes[17] = 16;  // root entries
        bytes[19] = 64;  // total sectors
        bytes[22] = 1;   // sectors per FAT
        bytes[510] = 0x55;
        bytes[511] = 0xAA;
        SetFat(0, 0xFF8);
        SetFat(1, 0xFFF);
    }

    static FatLayout Layout()
    {
        FatLayout l;
        l.valid = true;
        l.fat1Start = kFat;
        l.fatSize = kSector;
        l.fat2Start = kFat + kSector;
        l.fatEnd = l.rootStart = kRoot;
        l.rootSize = 16 * 32;
        l.dataStart = kData;
        l.clusterSize = kSector;
        l.dataSize = 61 * kSector;
        l.fatType = kFatType12;
        return l;
    }

    // AB CD EF -> [D AB] [E FC]
    void SetFat(std::uint32_t n, std::uint32_t value)
    {
        std::uint8_t* p = bytes.data() + kFat + n * 3 / 2;
        if (n & 1) {
            p[0] = static_cast<std::uint8_t>((p[0] & 0x0F) | ((value & 0x0F) << 4));
            p[1] = static_cast<std::uint8_t>(value >> 4);
        } else {
            p[0] = static_cast<std::uint8_t>(value);
            p[1] = static_cast<std::uint8_t>((p[1] & 0xF0) | ((value >> 8) & 0x0F));
        }
    }
    void Chain(std::initializer_list<std::uint32_t> clusters)
    {
        const std::uint32_t* c = clusters.begin();
        for (std::size_t i = 0; i < clusters.size(); ++i)
            SetFat(c[i], i + 1 < clusters.size() ? c[i + 1] : 0xFFF);
    }
    // An 8.3 entry ("NAME    EXT") at byte `at`.
    void Entry(std::int64_t at, const char* name83, std::uint8_t attributes, std::uint16_t cluster, std::uint32_t size)
    {
        std::uint8_t* e = bytes.data() + at;
        std::memcpy(e, name83, 11);
        e[11] = attributes;
        e[26] = static_cast<std::uint8_t>(cluster);
        e[27] = static_cast<std::uint8_t>(cluster >> 8);
        for (int i = 0; i < 4; ++i)
            e[28 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    void RootEntry(const char* name83, std::uint8_t attributes, std::uint16_t cluster, std::uint32_t size)
    {
        Entry(kRoot + 32 * rootSlot++, name83, attributes, cluster, size);
    }
    static std::int64_t ClusterAt(std::uint32_t n) { return kData + (n - 2) * kSector; }
};

// A tiny volume with a file whose chain loops, two whose chains meet, and
// one whose entry states the largest size FAT allows.
inline std::vector<std::uint8_t> FaultyTinyVolume()
{
    TinyVolume v;
    v.RootEntry("LOOP    TXT", 0x20, 2, 1536);
    v.Chain({2, 3, 4});
    v.SetFat(4, 3);
    v.RootEntry("A       TXT", 0x20, 5, 1024);
    v.Chain({5, 6});
    v.RootEntry("B       TXT", 0x20, 7, 1024);
    v.SetFat(7, 6);
    v.RootEntry("BIG     BIN", 0x20, 8, 0xFFFFFFFF);
    v.Chain({8});
    return v.bytes;
}
