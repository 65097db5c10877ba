#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "files/CWalkSource.h"

// The check's one way to the drive: every sector it or the walk inside it
// asks for is read from the device once and kept, so that the boot region,
// FAT1, the bitmap and every folder cost one pass whatever the number of
// checks that look at them. A sector that fails is remembered as failed and
// not asked for again. Ranges read with `keep` false (the copies of the FAT,
// which only one check compares) are passed through and not kept.
class CCheckSource final : public CWalkSource {
public:
    explicit CCheckSource(CWalkSource& source);

    std::uint32_t GetBytesPerSector() const override { return m_bytesPerSector; }
    std::int64_t GetDriveBytes() const override { return m_driveBytes; }
    bool ReadSector(std::int64_t offset, std::uint8_t* destination) override;
    bool ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination) override;

    // Reads `length` bytes at drive byte `offset`, of any alignment; bytes of
    // sectors that fail or lie past the drive read as zeros. False when any
    // of them did (IsReadable then tells which part).
    bool Read(std::int64_t offset, std::size_t length, std::uint8_t* destination, bool keep = true);
    // Whether every sector of the range was read and could be.
    bool IsReadable(std::int64_t offset, std::size_t length) const;
    // Whether a sector of the range failed or lies past the drive.
    bool HasFailed(std::int64_t offset, std::size_t length) const;
    // Keeps the sectors of [offset, offset + length) in one block, for FAT1,
    // which is looked at entry by entry.
    void KeepBlock(std::int64_t offset, std::int64_t length);
    // The block's bytes once read, null before; unread or failed sectors zero.
    const std::uint8_t* GetBlock() const { return m_block.empty() ? nullptr : m_block.data(); }
    // Its bytes from its first sector's start: fewer than asked for when the
    // range runs past the drive's end.
    std::size_t GetBlockBytes() const { return m_block.size(); }

    std::uint64_t GetSectorsRead() const { return m_sectorsRead; }
    // The sectors inside the drive that could not be read, sorted.
    std::vector<std::int64_t> GetFailedSectors() const;
    std::uint64_t GetFailedCount() const { return m_failedCount; }
    // The kept bytes of sector number `sector`, read first if need be; null
    // when it failed or lies past the drive.
    const std::uint8_t* GetSector(std::int64_t sector);
    std::size_t GetMemoryBytes() const;

private:
    enum : std::uint8_t { kUnread, kRead, kFailed };

    std::uint8_t* Slot(std::int64_t sector);
    std::uint8_t State(std::int64_t sector) const;
    void Store(std::int64_t sector, const std::uint8_t* bytes, bool read, bool keep);
    // Reads sectors [first, first + count) that are not kept yet from the
    // device, a run at a time, the failing run sector by sector.
    void Fetch(std::int64_t first, std::uint32_t count, bool keep);

    CWalkSource& m_source;
    std::uint32_t m_bytesPerSector;
    std::int64_t m_driveBytes;
    std::int64_t m_sectorCount;
    static constexpr std::uint32_t kFailedSlot = 0xFFFFFFFF;
    static constexpr std::uint32_t kChunkSectors = 256;
    // Sector to its place in the pool, or kFailedSlot. The pool grows by
    // chunks, so that nothing kept is ever copied again.
    std::unordered_map<std::int64_t, std::uint32_t> m_slots;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
    std::uint32_t m_slotCount = 0;
    std::uint64_t m_failedCount = 0;
    std::int64_t m_blockFirst = 0;  // in sectors
    std::int64_t m_blockCount = 0;
    std::vector<std::uint8_t> m_block;
    std::vector<std::uint8_t> m_blockState;
    // What a range read with keep false fetched, for the copy out.
    std::vector<std::uint8_t> m_passed;
    std::int64_t m_passedFirst = 0;
    std::vector<std::uint8_t> m_scratch;
    std::uint64_t m_sectorsRead = 0;
};
