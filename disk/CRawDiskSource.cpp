#include "CRawDiskSource.h"

#include <cstring>

bool CRawDiskSource::Read(std::int64_t offset, std::uint8_t* destination, std::size_t count)
{
    if (m_bytesPerSector == 0 || offset < 0 || count % m_bytesPerSector != 0)
        return false;
    for (std::size_t done = 0; done < count; done += m_bytesPerSector) {
        const std::uint8_t* sector = nullptr;
        // A medium of another sector size since the probe would leave the
        // buffer shorter than the copy.
        if (!m_rawDisk.ReadSector(m_handle, offset + static_cast<std::int64_t>(done), sector) ||
            m_rawDisk.GetBufferSize() != m_bytesPerSector)
            return false;
        std::memcpy(destination + done, sector, m_bytesPerSector);
    }
    return true;
}
