/*
 * Answers byte-range reads of a drive from sectors held in memory, going to the device just for
 * those it does not hold yet. A sector lives either in the block set up by KeepBlock or in a pool
 * of chunks found through m_slots, and State, Slot and Store look at the block first. Read sends
 * its range through Fetch, which loads unread sectors and files them with Store, then copies the
 * bytes out according to each sector's state. KeepBlock belongs before the reads of its range,
 * because sectors already in the pool are not moved over.
 */
#include "CCheckSource.h"

#include <algorithm>
#include <cstring>

namespace {

// Sectors asked for in one read of the device.
constexpr std::uint32_t kRunSectors = 128;

}  // namespace

// m_sectorCount is worked out from the two members before it, so their order of declaration
// matters. It is 0 for a zero sector size or an empty drive, and a partial sector at the drive's
// end is not counted.
CCheckSource::CCheckSource(CWalkSource& source)
    : m_source(source),
      m_bytesPerSector(source.GetBytesPerSector()),
      m_driveBytes(source.GetDriveBytes()),
      m_sectorCount(m_bytesPerSector == 0 || m_driveBytes <= 0 ? 0 : m_driveBytes / m_bytesPerSector)
{
}

void CCheckSource::KeepBlock(std::int64_t offset, std::int64_t length)
{
    // Once a block exists, a further call changes nothing, so pointers into m_block stay good.
    if (m_bytesPerSector == 0 || offset < 0 || length <= 0 || !m_block.empty())
        return;
    const std::int64_t first = offset / m_bytesPerSector;
    // Offset 16384 and length 1000 with 512-byte sectors give first 32 and last 17383 / 512 = 33,
    // so two sectors. The end is clipped to the drive, and a range wholly past it leaves no block.
    const std::int64_t last = std::min((offset + length - 1) / m_bytesPerSector, m_sectorCount - 1);
    if (last < first)
        return;
    m_blockFirst = first;
    m_blockCount = last - first + 1;
    m_block.assign(static_cast<std::size_t>(m_blockCount) * m_bytesPerSector, 0);
    m_blockState.assign(static_cast<std::size_t>(m_blockCount), kUnread);
}

std::uint8_t CCheckSource::State(std::int64_t sector) const
{
    if (sector - m_blockFirst >= 0 && sector - m_blockFirst < m_blockCount)
        return m_blockState[static_cast<std::size_t>(sector - m_blockFirst)];
    const auto found = m_slots.find(sector);
    if (found == m_slots.end())
        return kUnread;
    return found->second == kFailedSlot ? kFailed : kRead;
}

std::uint8_t* CCheckSource::Slot(std::int64_t sector)
{
    // The block's sectors have their place from the start, which lets Store copy into it before
    // marking the sector read.
    if (sector - m_blockFirst >= 0 && sector - m_blockFirst < m_blockCount)
        return m_block.data() + static_cast<std::size_t>(sector - m_blockFirst) * m_bytesPerSector;
    const auto found = m_slots.find(sector);
    if (found == m_slots.end() || found->second == kFailedSlot)
        return nullptr;
    const std::uint32_t slot = found->second;
    return m_chunks[slot / kChunkSectors].get() + std::size_t{slot % kChunkSectors} * m_bytesPerSector;
}

void CCheckSource::Store(std::int64_t sector, const std::uint8_t* bytes, bool read, bool keep)
{
    const bool inBlock = sector - m_blockFirst >= 0 && sector - m_blockFirst < m_blockCount;
    // A failure is recorded even with keep false: the sector is then no longer kUnread, so later
    // calls of Fetch skip it.
    if (!read) {
        ++m_failedCount;
        if (inBlock)
            m_blockState[static_cast<std::size_t>(sector - m_blockFirst)] = kFailed;
        else
            m_slots[sector] = kFailedSlot;
        return;
    }
    if (inBlock) {
        std::memcpy(Slot(sector), bytes, m_bytesPerSector);
        m_blockState[static_cast<std::size_t>(sector - m_blockFirst)] = kRead;
        return;
    }
    // Outside the block, good sectors that are not kept stay kUnread. Read must have sized
    // m_passed and set m_passedFirst beforehand, as this position depends on both.
    if (!keep) {
        const auto at = static_cast<std::size_t>(sector - m_passedFirst) * m_bytesPerSector;
        std::memcpy(m_passed.data() + at, bytes, m_bytesPerSector);
        return;
    }
    // Slots are handed out in order: slot 300 is sector 44 of chunk 1. Growth moves just the chunk
    // pointers, so addresses of stored sectors stay valid.
    const std::uint32_t slot = m_slotCount++;
    if (slot / kChunkSectors >= m_chunks.size())
        m_chunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{kChunkSectors} * m_bytesPerSector));
    std::memcpy(m_chunks[slot / kChunkSectors].get() + std::size_t{slot % kChunkSectors} * m_bytesPerSector, bytes,
                m_bytesPerSector);
    m_slots.emplace(sector, slot);
}

const std::uint8_t* CCheckSource::GetSector(std::int64_t sector)
{
    if (sector < 0 || sector >= m_sectorCount)
        return nullptr;
    // keep has to be true here, since the caller gets a pointer into kept memory.
    if (State(sector) == kUnread)
        Fetch(sector, 1, true);
    return Slot(sector);
}

void CCheckSource::Fetch(std::int64_t first, std::uint32_t count, bool keep)
{
    const std::int64_t end = std::min(first + count, m_sectorCount);
    for (std::int64_t s = std::max<std::int64_t>(first, 0); s < end;) {
        if (State(s) != kUnread) {
            ++s;
            continue;
        }
        std::int64_t runEnd = s + 1;
        // A run ends before a sector whose state is known: asked for 10 to 19 with 14 held, it
        // reads 10 to 13, then 15 to 19.
        while (runEnd < end && runEnd - s < kRunSectors && State(runEnd) == kUnread)
            ++runEnd;
        const auto run = static_cast<std::uint32_t>(runEnd - s);
        m_scratch.resize(std::size_t{run} * m_bytesPerSector);
        m_sectorsRead += run;
        const std::int64_t offset = s * m_bytesPerSector;
        const bool read = run == 1 ? m_source.ReadSector(offset, m_scratch.data())
                                   : m_source.ReadSectors(offset, run, m_scratch.data());
        for (std::uint32_t i = 0; i < run; ++i) {
            std::uint8_t* sector = m_scratch.data() + std::size_t{i} * m_bytesPerSector;
            bool ok = read;
            // When a run of several sectors fails, each is tried alone, so that one bad sector
            // does not cost its neighbours. A run of one has just been tried and is not repeated.
            // These retries do not add to m_sectorsRead.
            if (!read)
                ok = run > 1 && m_source.ReadSector(offset + std::int64_t{i} * m_bytesPerSector, sector);
            Store(s + i, sector, ok, keep);
        }
        s = runEnd;
    }
}

bool CCheckSource::Read(std::int64_t offset, std::size_t length, std::uint8_t* destination, bool keep)
{
    if (length == 0)
        return true;
    if (m_bytesPerSector == 0 || offset < 0) {
        std::memset(destination, 0, length);
        return false;
    }
    const std::int64_t size = m_bytesPerSector;
    const std::int64_t first = offset / size;
    const std::int64_t last = (offset + static_cast<std::int64_t>(length) - 1) / size;
    if (!keep) {
        m_passedFirst = first;
        m_passed.assign(static_cast<std::size_t>(last - first + 1) * m_bytesPerSector, 0);
    }
    for (std::int64_t s = first; s <= last; s += kRunSectors)
        Fetch(s, static_cast<std::uint32_t>(std::min<std::int64_t>(kRunSectors, last - s + 1)), keep);
    bool whole = true;
    std::size_t written = 0;
    for (std::int64_t s = first; s <= last; ++s) {
        // Offset 700 and length 1000 with 512-byte sectors cover sectors 1 to 3: 324 bytes after a
        // skip of 188, then 512, then the last 164.
        const std::size_t skip = s == first ? static_cast<std::size_t>(offset % size) : 0;
        const std::size_t take = std::min(static_cast<std::size_t>(size) - skip, length - written);
        const std::uint8_t state = s < m_sectorCount ? State(s) : std::uint8_t{kFailed};
        const std::uint8_t* from = nullptr;
        // After Fetch, a sector inside the drive that is still kUnread can only be one passed
        // through with keep false, so its bytes are in m_passed.
        if (state == kRead)
            from = Slot(s);
        else if (state == kUnread && !keep)
            from = m_passed.data() + static_cast<std::size_t>(s - first) * m_bytesPerSector;
        if (from != nullptr) {
            std::memcpy(destination + written, from + skip, take);
        } else {
            std::memset(destination + written, 0, take);
            whole = false;
        }
        written += take;
    }
    return whole;
}

bool CCheckSource::ReadSector(std::int64_t offset, std::uint8_t* destination)
{
    return Read(offset, m_bytesPerSector, destination);
}

bool CCheckSource::ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
{
    return Read(offset, std::size_t{count} * m_bytesPerSector, destination);
}

// Sectors passed through and not kept still count as unread, so the answer for them is false even
// after a good read.
bool CCheckSource::IsReadable(std::int64_t offset, std::size_t length) const
{
    if (m_bytesPerSector == 0 || offset < 0)
        return false;
    if (length == 0)
        return true;
    const std::int64_t first = offset / m_bytesPerSector;
    const std::int64_t last = (offset + static_cast<std::int64_t>(length) - 1) / m_bytesPerSector;
    for (std::int64_t s = first; s <= last; ++s)
        if (s >= m_sectorCount || State(s) != kRead)
            return false;
    return true;
}

// Unread sectors do not count as failed, so false does not mean that the range was read.
bool CCheckSource::HasFailed(std::int64_t offset, std::size_t length) const
{
    if (m_bytesPerSector == 0 || offset < 0 || length == 0)
        return false;
    const std::int64_t first = offset / m_bytesPerSector;
    const std::int64_t last = (offset + static_cast<std::int64_t>(length) - 1) / m_bytesPerSector;
    for (std::int64_t s = first; s <= last; ++s)
        if (s >= m_sectorCount || State(s) == kFailed)
            return true;
    return false;
}

std::vector<std::int64_t> CCheckSource::GetFailedSectors() const
{
    std::vector<std::int64_t> sectors;
    for (const auto& [sector, slot] : m_slots)
        if (slot == kFailedSlot)
            sectors.push_back(sector);
    for (std::int64_t i = 0; i < m_blockCount; ++i)
        if (m_blockState[static_cast<std::size_t>(i)] == kFailed)
            sectors.push_back(m_blockFirst + i);
    // The hash map gives its sectors in no set order, and the block's come after them.
    std::sort(sectors.begin(), sectors.end());
    return sectors;
}

std::size_t CCheckSource::GetMemoryBytes() const
{
    // An estimate: chunks count in full even when partly filled, each map node is taken as its
    // pair plus two pointers, and the working buffers m_passed and m_scratch are left out.
    return m_chunks.size() * std::size_t{kChunkSectors} * m_bytesPerSector + m_block.capacity() + m_blockState.capacity() +
           m_slots.size() * (sizeof(std::int64_t) + sizeof(std::uint32_t) + 2 * sizeof(void*)) +
           m_slots.bucket_count() * sizeof(void*);
}
