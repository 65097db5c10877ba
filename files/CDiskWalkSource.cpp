/*
 * Adapts the volume object to the walk's source interface, with the sizes taken once at
 * construction.
 */
#include "CDiskWalkSource.h"

#include "platform/devices/DeviceCallWait.h"

CDiskWalkSource::CDiskWalkSource(CFatDisk& disk) : m_disk(disk)
{
    // If this fails the sector size stays 0, and both read methods then refuse without reaching
    // the volume.
    DriveInfo info;
    if (m_disk.GetDriveInfo(info)) {
        m_bytesPerSector = info.bytesPerSector;
        m_driveBytes = info.diskSize;
    }
}

bool CDiskWalkSource::ReadSector(std::int64_t offset, std::uint8_t* destination)
{
    return m_bytesPerSector != 0 && m_disk.ReadSectorAt(offset, destination);
}

bool CDiskWalkSource::ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
{
    return m_bytesPerSector != 0 && m_disk.ReadSectorsAt(offset, count, destination);
}

bool CDiskWalkSource::IsStopping() const
{
    return AreDeviceCallsGivenUp();
}
