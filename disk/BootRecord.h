#pragma once

#include <cstddef>
#include <cstdint>

#include "FatLayout.h"

// The rules by which the probe reads sector 0 and a volume's first sector,
// and the FAT layout they give: pure functions over bytes, with no device
// behind them. Every sector handed in has `size` bytes, the drive's sector
// size, which need not be what the boot record states.

// The BIOS parameter block's reserved sector count, which no FAT boot record
// has as zero.
inline constexpr std::size_t kReservedSectors = 14;
// The probe reads fixed offsets up to byte 457, the FAT layout up to 47 and
// the exFAT test and layout up to 511: a sector smaller than this holds
// neither a master boot record nor a boot record, and is never read beyond
// its end.
inline constexpr std::uint32_t kSmallestRecordSector = 512;

// 0x55 0xAA in the last two bytes of the sector, wherever its size puts
// them (so a 4096-byte sector must carry them at 4094).
bool HasBootSignature(const std::uint8_t* sector, std::uint32_t size);
// A master boot record: signed, and not beginning with the short jump of a
// boot record.
bool IsMasterBootRecord(const std::uint8_t* sector, std::uint32_t size);
// A FAT boot record: signed, beginning with the short jump 0xEB (the only
// jump byte taken), with reserved sectors.
bool IsFatBootRecord(const std::uint8_t* sector, std::uint32_t size);
// A boot record that the probe takes: FAT's, or (`exFat`) exFAT's, which is
// tried only on what the FAT test refuses, so that every sector it takes
// stays a FAT boot record.
bool IsVolumeBootSector(const std::uint8_t* sector, std::uint32_t size, bool& exFat);

// The regions of the volume whose boot record `boot` lies at byte
// `volumeStart`, read in sectors of `bytesPerSector`. The sizes are the
// 32-bit products of the parameter block, as written; the FAT type goes by
// the whole volume's sectors in clusters. False, with `layout.valid` false,
// for a cluster of no bytes.
bool ComputeFatLayout(const std::uint8_t* boot, bool exFat, std::uint32_t bytesPerSector, std::int64_t volumeStart,
                      FatLayout& layout);
