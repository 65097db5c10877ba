/*
 * Serves byte ranges of the drive from a list of whole sectors kept in order of last use. Read
 * walks a range sector by sector through Sector, which finds a sector in the list or fetches it;
 * Remember puts in one the caller already holds. ReadLong bypasses the list, so bytes given to
 * Remember do not show up there.
 */
#include "CSectorReader.h"

#include <algorithm>
#include <cstring>

namespace {

// A directory entry set reads at most a few sectors each way; a few dozen
// sectors hold what one sector's decoding asks for.
constexpr std::size_t kCachedSectors = 64;

}  // namespace

CSectorReader::CSectorReader(CWalkSource& source)
    : m_source(source), m_volumeReader(source), m_bytesPerSector(source.GetBytesPerSector()),
      m_driveBytes(source.GetDriveBytes())
{
}

bool CSectorReader::Inside(std::int64_t address, std::size_t length) const
{
    // Compares the length with what is left after the address instead of adding the two, which
    // could overflow. A sector size of 0 puts every range outside.
    return m_bytesPerSector > 0 && address >= 0 && address <= m_driveBytes &&
           length <= static_cast<std::uint64_t>(m_driveBytes - address);
}

void CSectorReader::Remember(std::int64_t address, const std::uint8_t* sector)
{
    if (!Inside(address, m_bytesPerSector) || address % m_bytesPerSector != 0)
        return;
    // An older copy, even one marked unreadable, gives way to the bytes handed in.
    m_cache.remove_if([address](const Cached& cached) { return cached.address == address; });
    m_cache.push_front({address, std::vector<std::uint8_t>(sector, sector + m_bytesPerSector), true});
    if (m_cache.size() > kCachedSectors)
        m_cache.pop_back();
}

const CSectorReader::Cached& CSectorReader::Sector(std::int64_t address)
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->address == address) {
            // Moves the node to the front without copying its bytes. The reference returned holds
            // until a later call pushes the sector out.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front();
        }
    }
    Cached cached{address, std::vector<std::uint8_t>(m_bytesPerSector), false};
    // A failed read is kept too, so a bad sector is not tried again while it stays in the list.
    cached.readable = m_source.ReadSector(address, cached.bytes.data());
    m_cache.push_front(std::move(cached));
    if (m_cache.size() > kCachedSectors)
        m_cache.pop_back();
    return m_cache.front();
}

bool CSectorReader::Read(std::int64_t address, std::size_t length, std::uint8_t* destination)
{
    if (!Inside(address, length))
        return false;
    const std::int64_t size = m_bytesPerSector;
    std::size_t done = 0;
    // With 512-byte sectors, 20 bytes at 500 take 12 from the sector at 0 and then 8 from the one
    // at 512. If a later sector fails, the bytes already copied stay in the destination.
    while (done < length) {
        const std::int64_t at = address + static_cast<std::int64_t>(done);
        const std::int64_t sectorAt = at - at % size;
        // The sector must lie whole inside the drive to be read at all.
        if (!Inside(sectorAt, m_bytesPerSector))
            return false;
        const Cached& sector = Sector(sectorAt);
        if (!sector.readable)
            return false;
        const auto lead = static_cast<std::size_t>(at - sectorAt);
        const std::size_t take = std::min(m_bytesPerSector - lead, length - done);
        std::memcpy(destination + done, sector.bytes.data() + lead, take);
        done += take;
    }
    return true;
}

bool CSectorReader::ReadLong(std::int64_t address, std::size_t length, std::vector<std::uint8_t>& destination)
{
    // Sized and zeroed before any check, so the caller has `length` bytes even when the result is
    // false.
    destination.assign(length, 0);
    if (!Inside(address, length))
        return false;
    return length == 0 || (m_volumeReader.Read(address, length, destination.data()) && m_volumeReader.WasReadable(0, length));
}
