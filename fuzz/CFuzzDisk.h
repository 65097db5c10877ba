#pragma once

#include <cstddef>
#include <cstdint>

#include "disk/CFatDisk.h"
#include "tests/support/CTestDeviceLayer.h"

// The drive that a fuzz input describes, laid out so that mutations land on
// the fields the probe and the layout read:
//
//     [drive byte] [the target's own header] [the disk from byte 0 ...]
//
// The drive byte picks the sector size from a short table of common and odd
// sizes, one of them smaller than a row (bits 0-2), the media type (bits 3-4)
// and a condition of the drive (bits 5-7). The disk's first sector stays at
// byte 0; the rest of it begins where the first partition entry of that
// sector says, when that lies within a few megabytes, so that a master boot
// record with its volume at sector 2048 needs no megabyte of zeros in the
// input, and a mutated entry moves the volume.
class CFuzzDisk {
public:
    static constexpr std::uint32_t kSectorSizes[] = {512, 4096, 1024, 2048, 256, 520, 8, 24};

    // False when the input is too short to hold the drive byte and header.
    bool Load(const std::uint8_t* data, std::size_t size, std::size_t headerSize);
    const std::uint8_t* Header() const { return m_header; }

    // Probes PHYSICALDRIVE0; after it, a drive of the "medium changed"
    // condition reports another sector size.
    bool Probe();
    CFatDisk& Disk() { return m_disk; }
    bool MediumChanged() const { return m_changeMedium; }

private:
    // One device layer for the whole process: its drive keeps the capacity
    // of the largest disk so far, so that a volume far from sector 0 costs
    // a fill of zeros, not fresh pages, on every run.
    static CTestDeviceLayer& Devices();

    CFatDisk m_disk;
    const std::uint8_t* m_header = nullptr;
    bool m_changeMedium = false;
};
