#pragma once

#include <cstddef>
#include <cstdint>

// Where the partition table reader gets its bytes: a drive through CRawDisk,
// or memory in tests and the fuzzer. The reader asks only for whole sectors
// that lie inside the disk, and checks that itself before it asks.
class CSectorSource {
public:
    virtual ~CSectorSource() = default;
    virtual std::uint32_t GetBytesPerSector() const = 0;
    // 0 when the drive did not tell: then nothing lies inside it.
    virtual std::int64_t GetDiskSize() const = 0;
    // Reads `count` bytes (whole sectors) at byte `offset` (a sector boundary).
    virtual bool Read(std::int64_t offset, std::uint8_t* destination, std::size_t count) = 0;
};
