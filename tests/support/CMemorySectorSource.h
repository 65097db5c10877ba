#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "disk/partitions/CSectorSource.h"

// A disk in memory for the partition table reader: zeros but for the bytes
// placed, so that a backup header at the end of a large disk costs nothing.
// A read outside the disk, or not of whole sectors, is counted and refused:
// the reader promises never to ask for one, and tests and the fuzzer check
// that count.
class CMemorySectorSource final : public CSectorSource {
public:
    CMemorySectorSource(std::uint32_t bytesPerSector, std::int64_t diskSize)
        : m_bytesPerSector(bytesPerSector), m_diskSize(diskSize)
    {
    }

    void Place(std::int64_t offset, std::vector<std::uint8_t> bytes) { m_placed.emplace_back(offset, std::move(bytes)); }
    void FailSector(std::uint64_t lba) { m_failing.insert(lba); }

    std::uint32_t GetBytesPerSector() const override { return m_bytesPerSector; }
    std::int64_t GetDiskSize() const override { return m_diskSize; }
    bool Read(std::int64_t offset, std::uint8_t* destination, std::size_t count) override;

    int OutOfRangeReads() const { return m_outOfRange; }
    int Reads() const { return m_reads; }

private:
    std::uint32_t m_bytesPerSector;
    std::int64_t m_diskSize;
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> m_placed;
    std::set<std::uint64_t> m_failing;
    int m_outOfRange = 0;
    int m_reads = 0;
};
