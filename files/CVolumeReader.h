#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "CWalkSource.h"

// Byte ranges of the drive over a sector source, in runs of sectors. A run
// that fails is read again sector by sector; a sector that still fails reads
// as zeros, is remembered as unreadable for the last read, and is counted
// once however often it is met.
class CVolumeReader {
public:
    explicit CVolumeReader(CWalkSource& source);

    std::uint32_t GetBytesPerSector() const { return m_bytesPerSector; }
    // Reads `length` bytes from `offset` into `destination`. False only when
    // no sector of the range could be read.
    bool Read(std::int64_t offset, std::size_t length, std::uint8_t* destination);
    // True when the bytes [`index`, `index` + `length`) of the last Read came
    // from sectors that were read.
    bool WasReadable(std::size_t index, std::size_t length) const;

    std::uint64_t GetUnreadableSectorCount() const { return m_unreadable.size(); }
    std::uint64_t GetBytesRead() const { return m_bytesRead; }
    std::uint64_t GetSectorReads() const { return m_sectorReads; }

private:
    bool ReadRun(std::int64_t sectorOffset, std::uint32_t count, std::uint8_t* destination);

    CWalkSource& m_source;
    std::uint32_t m_bytesPerSector;
    std::vector<std::uint8_t> m_scratch;
    // The last read: its first byte's offset into its first sector, and
    // which of its sectors failed.
    std::size_t m_lead = 0;
    std::vector<bool> m_failed;
    bool m_anyFailed = false;
    std::unordered_set<std::int64_t> m_unreadable;
    std::uint64_t m_bytesRead = 0;
    std::uint64_t m_sectorReads = 0;
};
