#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "files/CWalkSource.h"

// A source that passes every read on to another and notes the reads that
// failed since it was last cleared. A stop during a wait gives the read up,
// and the read then fails although the sector may be sound: the check
// window tells those from the sectors that are unreadable.
class CLoggedWalkSource final : public CWalkSource {
public:
    explicit CLoggedWalkSource(CWalkSource& source) : m_source(source) {}

    std::uint32_t GetBytesPerSector() const override { return m_source.GetBytesPerSector(); }
    std::int64_t GetDriveBytes() const override { return m_source.GetDriveBytes(); }
    bool ReadSector(std::int64_t offset, std::uint8_t* destination) override;
    bool ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination) override;

    void ClearFailures() { m_failed.clear(); }
    // Whether a read that failed since the last clear touched any of the
    // `length` bytes at `offset` (one byte when `length` is 0).
    bool FailedWithin(std::int64_t offset, std::int64_t length) const;

private:
    CWalkSource& m_source;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_failed;  // offset and bytes of each failed read
};
