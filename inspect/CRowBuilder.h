#pragma once

#include <cstdint>
#include <vector>

#include "StructureView.h"

// Collects the rows of the sector shown. Decoders place each field at its
// byte address on the drive, whether or not it lies in the sector: a
// structure often begins before it (an entry set, a FAT12 pair, a GPT entry
// larger than a sector) or goes on after it. Each field is cut to the part
// that lies in the sector, and one that lies wholly outside is dropped, so
// that the rows never reach beyond the sector's bytes.
class CRowBuilder {
public:
    CRowBuilder(std::int64_t sectorAddress, const std::uint8_t* sector, std::uint32_t size);

    std::int64_t SectorAddress() const { return m_sectorAddress; }
    std::uint32_t SectorSize() const { return m_size; }
    // The bytes of the sector shown.
    const std::uint8_t* SectorBytes() const { return m_sector; }
    // True when any byte of [address, address + length) lies in the sector.
    bool Touches(std::int64_t address, std::uint64_t length) const;

    // A field of `length` bytes at `address`. Returns the row, or null when
    // no byte of it lies in the sector.
    StructureRow* Field(std::int64_t address, std::uint64_t length, const CString& name, const CString& value,
                        const CString& meaning, const CString& problem = {});
    // A row that owns no bytes, shown where `address` lies; null when that is
    // outside the sector.
    StructureRow* Note(std::int64_t address, const CString& name, const CString& value, const CString& meaning,
                       const CString& problem = {});
    // The first row, the structure itself, which owns no bytes.
    void Structure(const CString& name, const CString& meaning, const CString& problem = {});

    std::vector<StructureRow>& Rows() { return m_rows; }
    std::vector<StructureRow> Take();

private:
    std::int64_t m_sectorAddress;
    const std::uint8_t* m_sector;
    std::uint32_t m_size;
    std::vector<StructureRow> m_rows;
};
