#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "CWalkSource.h"

// Byte ranges of the drive over a sector source, in runs of sectors. A run
// that fails is read again sector by sector; a sector that still fails reads
// as zeros, is remembered as unreadable for the last read, and is counted
// once however often it is met. Sectors past the drive's end are not asked
// for: they read as zeros and fail, but are not counted, since the drive
// has no such sectors. Counting stops at
// kMostUnreadableCounted sectors, so that a boot record claiming a terabyte
// of FAT on a partial dump costs no more memory than a good card.
class CVolumeReader {
public:
    explicit CVolumeReader(CWalkSource& source);

    std::uint32_t GetBytesPerSector() const { return m_bytesPerSector; }
    std::int64_t GetDriveBytes() const { return m_source.GetDriveBytes(); }
    // Reads `length` bytes from `offset` into `destination`. False only when
    // no sector of the range could be read.
    bool Read(std::int64_t offset, std::size_t length, std::uint8_t* destination);
    // True when the bytes [`index`, `index` + `length`) of the last Read came
    // from sectors that were read.
    bool WasReadable(std::size_t index, std::size_t length) const;

    static constexpr std::size_t kMostUnreadableCounted = std::size_t{1} << 16;

    std::uint64_t GetUnreadableSectorCount() const { return m_unreadable.size(); }
    // True once more sectors failed than are counted: the count is a floor.
    bool IsUnreadableCountCut() const { return m_unreadableCut; }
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
    void CountUnreadable(std::int64_t sectorAt);

    std::unordered_set<std::int64_t> m_unreadable;
    bool m_unreadableCut = false;
    std::uint64_t m_bytesRead = 0;
    std::uint64_t m_sectorReads = 0;
};
