#pragma once

#include <cstdint>

// The sector size a drive is read in against the one its volume's boot
// record states. The layout always uses the drive's size (the boot record
// may say anything); where the two differ, every address and size on the
// screen is scaled by their ratio, so the difference is told to the user: at
// start-up on stderr, and wherever the volume's structure is shown.
struct SectorSizeCheck {
    bool valid = false;            // there was a boot record to compare with
    std::uint32_t driveBytes = 0;  // the size the drive is read in
    std::uint32_t statedBytes = 0; // the boot record's bytes per sector
    bool differs = false;
};

// Compares for the boot record `boot` of `size` bytes (FAT's, or exFAT's with
// `exFat`, as the probe took it) on a drive read in sectors of `driveBytes`.
// Not valid for a record too short to hold the field.
SectorSizeCheck CheckSectorSize(const std::uint8_t* boot, std::uint32_t size, bool exFat, std::uint32_t driveBytes);
