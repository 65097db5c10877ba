#include "CDiskSearchSource.h"

CDiskSearchSource::CDiskSearchSource(CFatDisk& disk)
    : m_disk(disk)
{
    DriveInfo info;
    if (m_disk.GetDriveInfo(info)) {
        m_sectorSize = info.bytesPerSector;
        m_size = info.diskSize;
    }
}

SpanRead CDiskSearchSource::Read(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination)
{
    return m_disk.ReadSpanAt(offset, count, destination);
}
