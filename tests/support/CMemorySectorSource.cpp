/*
 * Serves sector reads from a sparse disk in memory: checks the range, then the failing sectors,
 * then copies the placed bytes over zeros.
 */
#include "CMemorySectorSource.h"

#include <algorithm>
#include <cstring>

bool CMemorySectorSource::Read(std::int64_t offset, std::uint8_t* destination, std::size_t count)
{
    ++m_reads;
    const auto size = static_cast<std::int64_t>(count);
    // Comparing with m_diskSize - size, once size is known to fit, avoids an overflow in offset +
    // size.
    if (m_bytesPerSector == 0 || offset < 0 || count == 0 || offset % m_bytesPerSector != 0 ||
        count % m_bytesPerSector != 0 || size > m_diskSize || offset > m_diskSize - size) {
        ++m_outOfRange;
        return false;
    }
    const std::uint64_t first = static_cast<std::uint64_t>(offset) / m_bytesPerSector;
    // The first failing sector at or after the start decides for the whole range.
    const auto failing = m_failing.lower_bound(first);
    if (failing != m_failing.end() && *failing < first + count / m_bytesPerSector)
        return false;
    std::memset(destination, 0, count);
    // Where placed ranges overlap, the one placed later wins.
    for (const auto& [at, bytes] : m_placed) {
        const std::int64_t from = std::max(at, offset);
        const std::int64_t to = std::min(at + static_cast<std::int64_t>(bytes.size()), offset + size);
        if (from < to)
            std::memcpy(destination + (from - offset), bytes.data() + (from - at), static_cast<std::size_t>(to - from));
    }
    return true;
}
