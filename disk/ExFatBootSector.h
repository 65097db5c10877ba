#pragma once

#include <cstdint>

#include "FatLayout.h"

// The exFAT boot sector: how the probe recognises it and the regions it
// describes. exFAT keeps bytes 11 to 63 zero, where the FAT boot record has
// its parameter block, so a sector is tried as exFAT only after the FAT test
// has refused it.

// True for a sector of `size` bytes that begins with the jump bytes 0xEB 0x76
// 0x90 and the name "EXFAT   ", carries 0x55 0xAA at byte 510 (also in a
// larger sector) and whose BytesPerSectorShift gives `size`.
bool IsExFatBootSector(const std::uint8_t* sector, std::uint32_t size);

// The regions of the exFAT volume whose boot sector `boot` (`bytesPerSector`
// bytes, accepted by IsExFatBootSector) lies at byte `volumeStart` of the
// drive. False, with `layout.valid` false, for a shift out of the format's
// range, a cluster heap that runs past the volume, a volume whose bytes do not
// fit a signed 64-bit address, or a root directory cluster outside the heap.
bool GetExFatLayout(const std::uint8_t* boot, std::uint32_t bytesPerSector, std::int64_t volumeStart,
                    FatLayout& layout);
