/*
 * Forwards sector reads and keeps the byte range of each failed one, so that FailedWithin can
 * later match a place on the drive against them.
 */
#include "CLoggedWalkSource.h"

#include <algorithm>

bool CLoggedWalkSource::ReadSector(std::int64_t offset, std::uint8_t* destination)
{
    if (m_source.ReadSector(offset, destination))
        return true;
    m_failed.emplace_back(offset, GetBytesPerSector());
    return false;
}

bool CLoggedWalkSource::ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
{
    if (m_source.ReadSectors(offset, count, destination))
        return true;
    m_failed.emplace_back(offset, static_cast<std::int64_t>(count) * GetBytesPerSector());
    return false;
}

bool CLoggedWalkSource::FailedWithin(std::int64_t offset, std::int64_t length) const
{
    // Both ranges exclude their end: a failure over 512 to 1024 touches offset 1023 but not 1024.
    const std::int64_t end = offset + std::max<std::int64_t>(length, 1);
    return std::any_of(m_failed.begin(), m_failed.end(), [&](const std::pair<std::int64_t, std::int64_t>& read) {
        return read.first < end && offset < read.first + read.second;
    });
}
