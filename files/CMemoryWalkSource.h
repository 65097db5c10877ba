#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "CWalkSource.h"

// A drive held in memory: the bytes from drive offset 0, in sectors of a
// given size. A sector that does not lie whole in the bytes, or that was
// marked unreadable, fails to read.
class CMemoryWalkSource final : public CWalkSource {
public:
    CMemoryWalkSource(std::vector<std::uint8_t> bytes, std::uint32_t bytesPerSector);

    void MarkUnreadable(std::int64_t offset) { m_unreadable.insert(offset); }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    // How many sector reads were asked for, a run counting once.
    std::uint64_t GetReadCount() const { return m_reads; }

    std::uint32_t GetBytesPerSector() const override { return m_bytesPerSector; }
    std::int64_t GetDriveBytes() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    bool ReadSector(std::int64_t offset, std::uint8_t* destination) override;
    bool ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination) override;

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_bytesPerSector;
    std::set<std::int64_t> m_unreadable;
    std::uint64_t m_reads = 0;
};
