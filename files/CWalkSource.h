#pragma once

#include <cstdint>

// Where the file walk reads its sectors: the volume shown through its device
// worker, or bytes in memory for tests and fuzzers. Offsets are bytes from
// the start of the drive and multiples of the sector size.
class CWalkSource {
public:
    virtual ~CWalkSource() = default;

    virtual std::uint32_t GetBytesPerSector() const = 0;
    // The drive's size in bytes; no sector at or past it is asked for, since
    // none can be read. A boot record may claim far more than a partial dump
    // holds.
    virtual std::int64_t GetDriveBytes() const = 0;
    // Reads the sector at `offset` into `destination` (one sector's bytes).
    virtual bool ReadSector(std::int64_t offset, std::uint8_t* destination) = 0;
    // Reads `count` sectors from `offset`; false when any of them failed, and
    // `destination` then holds unspecified bytes. The walk then reads the run
    // again sector by sector to learn which ones failed. A source whose reads
    // cost a fixed price each (a device opened per read) reads the run at once.
    virtual bool ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
    {
        const std::uint32_t size = GetBytesPerSector();
        for (std::uint32_t i = 0; i < count; ++i)
            if (!ReadSector(offset + static_cast<std::int64_t>(i) * size, destination + std::size_t{i} * size))
                return false;
        return true;
    }
    // True while reads fail because the work is being stopped (中止 during a
    // read gives up the calls in flight), not because the medium failed: a
    // read that failed meanwhile says nothing about its sectors.
    virtual bool IsStopping() const { return false; }
};
