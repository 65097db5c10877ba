/*
 * Turns a byte range at any offset into whole-sector reads and copies out the bytes asked for.
 * Read works through the range in runs, using a scratch buffer for the partial sectors at either
 * end. When a run fails it retries the sectors singly, zeroing those that still fail. It also
 * records a failure flag per sector, which WasReadable consults until the next Read replaces it.
 */
#include "CVolumeReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Sectors asked for in one read: 32 KiB of 512-byte sectors, few enough that
// a run read again sector by sector after a failure stays short.
constexpr std::uint32_t kRunSectors = 64;

}  // namespace

CVolumeReader::CVolumeReader(CWalkSource& source) : m_source(source), m_bytesPerSector(source.GetBytesPerSector())
{
}

bool CVolumeReader::ReadRun(std::int64_t sectorOffset, std::uint32_t count, std::uint8_t* destination)
{
    // Counts calls to the source, failed ones included, and a run counts once; bytes are added
    // only on success.
    ++m_sectorReads;
    const bool read = count == 1 ? m_source.ReadSector(sectorOffset, destination)
                                 : m_source.ReadSectors(sectorOffset, count, destination);
    if (read) {
        m_bytesRead += std::uint64_t{count} * m_bytesPerSector;
        return true;
    }
    return false;
}

bool CVolumeReader::Read(std::int64_t offset, std::size_t length, std::uint8_t* destination)
{
    m_failed.clear();
    m_anyFailed = false;
    m_lead = 0;
    if (m_bytesPerSector == 0 || offset < 0)
        return false;
    const std::uint64_t size = m_bytesPerSector;
    const std::uint64_t first = static_cast<std::uint64_t>(offset) / size;
    m_lead = static_cast<std::size_t>(static_cast<std::uint64_t>(offset) % size);
    // Rounds up to whole sectors: with 512-byte sectors, offset 700 and length 1000 give first 1,
    // lead 188 and 3 sectors.
    const std::uint64_t sectors = (m_lead + length + size - 1) / size;
    m_failed.assign(sectors, false);
    bool anyRead = false;
    std::size_t written = 0;
    const std::int64_t driveBytes = m_source.GetDriveBytes();
    for (std::uint64_t done = 0; done < sectors;) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kRunSectors, sectors - done));
        m_scratch.resize(std::size_t{count} * size);
        const auto at = static_cast<std::int64_t>((first + done) * size);
        // The run's sectors that the drive has; the rest fail unasked.
        std::uint32_t present = count;
        // A drive size of 0 or less sets no limit. Otherwise the division drops a partial last
        // sector, so it counts as absent.
        if (driveBytes > 0)
            present = at >= driveBytes ? 0
                                       : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                             count, static_cast<std::uint64_t>(driveBytes - at) / size));
        if (present > 0 && ReadRun(at, present, m_scratch.data())) {
            anyRead = true;
        } else {
            for (std::uint32_t i = 0; i < present; ++i) {
                std::uint8_t* sector = m_scratch.data() + std::size_t{i} * size;
                const std::int64_t sectorAt = at + static_cast<std::int64_t>(i * size);
                // A run of one sector has just failed by itself, so it is not asked for again.
                if (present > 1 && ReadRun(sectorAt, 1, sector)) {
                    anyRead = true;
                    continue;
                }
                // A failed read may leave anything in the buffer, so the sector is cleared before
                // it is copied out.
                std::memset(sector, 0, size);
                m_failed[done + i] = true;
                m_anyFailed = true;
                CountUnreadable(sectorAt);
            }
        }
        // Past the drive's end: no sector to fail, so none is counted.
        for (std::uint32_t i = present; i < count; ++i) {
            std::memset(m_scratch.data() + std::size_t{i} * size, 0, size);
            m_failed[done + i] = true;
            m_anyFailed = true;
        }
        // Copy the part of the run that the range covers.
        const std::size_t skip = done == 0 ? m_lead : 0;
        // The lead is skipped in the first run only, and the second bound drops the tail of the
        // last sector. In the example above, 1536 bytes less 188 leave 1348, of which 1000 are
        // taken.
        const std::size_t take = std::min(m_scratch.size() - skip, length - written);
        std::memcpy(destination + written, m_scratch.data() + skip, take);
        written += take;
        done += count;
    }
    return anyRead;
}

void CVolumeReader::CountUnreadable(std::int64_t sectorAt)
{
    // At the cap, a sector already in the set changes nothing; only a new one marks the count as
    // cut.
    if (m_unreadable.size() < kMostUnreadableCounted)
        m_unreadable.insert(sectorAt);
    else if (!m_unreadable.contains(sectorAt))
        m_unreadableCut = true;
}

bool CVolumeReader::WasReadable(std::size_t index, std::size_t length) const
{
    if (!m_anyFailed)
        return true;
    const std::size_t size = m_bytesPerSector;
    // The index counts from the start of the last Read, so the lead is added to find the sector.
    // With lead 188, index 300 and length 100, bytes 488 to 587 touch sectors 0 and 1, and both
    // must have been read.
    const std::size_t from = (m_lead + index) / size;
    const std::size_t to = (m_lead + index + length - 1) / size;
    for (std::size_t s = from; s <= to && s < m_failed.size(); ++s)
        if (m_failed[s])
            return false;
    return true;
}
