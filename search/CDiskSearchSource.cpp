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
    if (m_ahead && m_ahead->offset == offset && m_ahead->count == count && m_ahead->destination == destination.get()) {
        const SpanRead read = m_disk.FinishSpanRead(m_ahead->read);
        m_ahead.reset();
        return read;
    }
    return m_disk.ReadSpanAt(offset, count, destination);
}

void CDiskSearchSource::ReadAhead(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination)
{
    // One read ahead at a time: one that was never taken is waited for
    // first, so that no two reads into the same block can overtake each
    // other on different workers.
    if (m_ahead)
        m_disk.FinishSpanRead(m_ahead->read);
    m_ahead = Ahead{offset, count, destination.get(), m_disk.StartSpanRead(offset, count, destination)};
}
