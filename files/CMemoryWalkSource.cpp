/*
 * Answers sector reads from a byte vector, failing those that leave the vector or touch a marked
 * offset. Single reads go through the run read, so both share its checks and count.
 */
#include "CMemoryWalkSource.h"

#include <cstring>

CMemoryWalkSource::CMemoryWalkSource(std::vector<std::uint8_t> bytes, std::uint32_t bytesPerSector)
    : m_bytes(std::move(bytes)), m_bytesPerSector(bytesPerSector)
{
}

bool CMemoryWalkSource::ReadSector(std::int64_t offset, std::uint8_t* destination)
{
    return ReadSectors(offset, 1, destination);
}

bool CMemoryWalkSource::ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
{
    ++m_reads;
    const std::uint64_t length = std::uint64_t{count} * m_bytesPerSector;
    // The offset is checked first, so the subtraction cannot wrap.
    if (offset < 0 || m_bytesPerSector == 0 || static_cast<std::uint64_t>(offset) > m_bytes.size() ||
        length > m_bytes.size() - static_cast<std::uint64_t>(offset))
        return false;
    // The set is sorted, so the first mark at or after the offset decides. Reading 1024 bytes at
    // 1024 fails for a mark at 1536.
    const auto bad = m_unreadable.lower_bound(offset);
    if (bad != m_unreadable.end() && static_cast<std::uint64_t>(*bad - offset) < length)
        return false;
    std::memcpy(destination, m_bytes.data() + offset, length);
    return true;
}
