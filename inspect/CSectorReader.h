#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "files/CVolumeReader.h"
#include "files/CWalkSource.h"

// The bytes the decoders need beyond the sector shown: the sectors around
// it, a boot record, a GPT entry array, a FAT. Short reads are kept in a
// small cache of whole sectors, so that the entries of a directory read back
// and forth cost each sector once; long ones (a whole FAT or bitmap) go
// straight to the source. Nothing outside the drive is ever asked for.
class CSectorReader {
public:
    explicit CSectorReader(CWalkSource& source);

    std::uint32_t GetBytesPerSector() const { return m_bytesPerSector; }
    std::int64_t GetDriveBytes() const { return m_driveBytes; }
    // Takes the sector at `address` as read, so that it is not read again.
    void Remember(std::int64_t address, const std::uint8_t* sector);
    // Reads `length` bytes (a few sectors' worth: longer ranges go through
    // ReadLong) at drive byte `address`; false when any of them lies outside
    // the drive or in a sector that cannot be read.
    bool Read(std::int64_t address, std::size_t length, std::uint8_t* destination);
    // As Read, for a range of any length, through the source without the
    // cache; `destination` is resized to `length`.
    bool ReadLong(std::int64_t address, std::size_t length, std::vector<std::uint8_t>& destination);

private:
    struct Cached {
        std::int64_t address;
        std::vector<std::uint8_t> bytes;
        bool readable;
    };
    const Cached& Sector(std::int64_t address);
    bool Inside(std::int64_t address, std::size_t length) const;

    CWalkSource& m_source;
    CVolumeReader m_volumeReader;
    std::uint32_t m_bytesPerSector;
    std::int64_t m_driveBytes;
    std::list<Cached> m_cache;  // most recent first
};
