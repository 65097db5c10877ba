#pragma once

#include "CWalkSource.h"
#include "disk/CFatDisk.h"

// The volume shown: every read goes through the volume object, and so
// through the device worker while the calling thread waits. A run of
// sectors costs one opening of the drive.
class CDiskWalkSource final : public CWalkSource {
public:
    explicit CDiskWalkSource(CFatDisk& disk);

    std::uint32_t GetBytesPerSector() const override { return m_bytesPerSector; }
    std::int64_t GetDriveBytes() const override { return m_driveBytes; }
    bool ReadSector(std::int64_t offset, std::uint8_t* destination) override;
    bool ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination) override;
    // The device worker gives up every call while the window stops the work.
    bool IsStopping() const override;

private:
    CFatDisk& m_disk;
    std::uint32_t m_bytesPerSector = 0;
    std::int64_t m_driveBytes = 0;
};
