#pragma once

#include <cstdint>

#include "CRawDisk.h"
#include "partitions/CSectorSource.h"

// The sectors of an open drive for the partition table reader, read one at a
// time through CRawDisk like every other read, with the sector size and disk
// size the probe learnt.
class CRawDiskSource final : public CSectorSource {
public:
    CRawDiskSource(CRawDisk& rawDisk, DeviceHandle handle, std::uint32_t bytesPerSector, std::int64_t diskSize)
        : m_rawDisk(rawDisk), m_handle(handle), m_bytesPerSector(bytesPerSector), m_diskSize(diskSize)
    {
    }

    std::uint32_t GetBytesPerSector() const override { return m_bytesPerSector; }
    std::int64_t GetDiskSize() const override { return m_diskSize; }
    bool Read(std::int64_t offset, std::uint8_t* destination, std::size_t count) override;

private:
    CRawDisk& m_rawDisk;
    DeviceHandle m_handle;
    std::uint32_t m_bytesPerSector;
    std::int64_t m_diskSize;
};
