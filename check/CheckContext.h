#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CCheckSource.h"
#include "CFindingList.h"
#include "disk/VolumeFacts.h"
#include "files/VolumeGeometry.h"

// What the parts of one check share: the drive through the one source that
// reads each sector once, the volume as the volume object and the walk see
// it, its boot sector, and the list the findings go to.
struct CheckContext {
    CheckContext(CCheckSource& s, CFindingList& f) : source(s), findings(f) {}

    CCheckSource& source;
    CFindingList& findings;
    VolumeFacts facts;
    VolumeGeometry geometry;
    std::int64_t volumeStart = 0;
    std::uint32_t bytesPerSector = 0;
    std::vector<std::uint8_t> boot;  // the boot sector, one drive sector
    bool bootReadable = false;
    unsigned fatCount = 1;  // FAT1 and its copies that the layout has room for
    // FAT32: BPB_ExtFlags says that only `activeFat` (from 0) is kept.
    bool mirrored = true;
    // The layout the check reads by: the volume object's, or where its FAT
    // type (from the volume's whole sectors) is not the one drivers take,
    // the drivers' reading of the same boot sector.
    FatLayout layout;
    unsigned activeFat = 0;

    bool IsExFat() const { return geometry.IsExFat(); }
    std::int64_t FatStart(unsigned copy) const { return geometry.fat1Start + static_cast<std::int64_t>(copy) * geometry.fatSize; }
    // The byte of FAT copy `copy` where entry `n` begins, and the bytes it
    // touches: a FAT12 entry shares a byte with its neighbour.
    std::int64_t EntryAddress(unsigned copy, std::uint32_t n) const;
    std::int64_t EntryLength() const;
    // Entry `n` of FAT1 as stored (FAT32's top four bits masked off) from
    // the block the source keeps; false when its bytes were not read.
    bool ReadEntry(std::uint32_t n, std::uint32_t& value) const;
    // The same from a copy's bytes `fat`, which begin at the copy's start.
    std::uint32_t EntryIn(const std::uint8_t* fat, std::uint32_t n) const;
    // The same from the entry's own first byte.
    std::uint32_t EntryAt(const std::uint8_t* entry, std::uint32_t n) const;
    // The first byte of cluster `n`, or where a finding about it is shown
    // when the drive does not reach it: its FAT1 entry.
    std::int64_t ClusterPlace(std::uint32_t n, CheckFinding::Shown& shown) const;
};

// What a FAT entry's value stands for.
enum class EntryClass : std::uint8_t { kFree, kNext, kEnd, kBad, kReserved, kOutside };
EntryClass ClassifyEntry(const VolumeGeometry& geometry, std::uint32_t value);

// UTF-8 of a code page 932 text.
std::string Utf8(const std::string& multiByte);
