#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// One 16-byte row of a sector page, seen in place inside the whole sector.
// The interpretations read around their row (the FAT12 column the byte after
// it, the directory head the rest of its 32-byte entry, the directory tail the
// attribute byte before it), so a view carries the sector's bounds and every
// read outside the row asks Holds first.
class RowView {
public:
    static constexpr std::size_t kRowSize = 16;

    constexpr RowView() = default;
    // The row that begins `offset` bytes into a sector of `sectorSize` bytes;
    // an offset beyond the sector is taken as its end (a row of no bytes).
    constexpr RowView(const std::uint8_t* sector, std::size_t sectorSize, std::size_t offset)
        : m_sector(sector), m_sectorSize(sector != nullptr ? sectorSize : 0), m_offset(std::min(offset, m_sectorSize))
    {
    }

    // The row's first byte.
    constexpr const std::uint8_t* Data() const { return m_sector + m_offset; }
    // The row's own bytes: 16, or fewer in a final partial row.
    constexpr std::size_t Size() const { return std::min(kRowSize, BytesLeft()); }
    // From the row's first byte to the end of the sector.
    constexpr std::size_t BytesLeft() const { return m_sectorSize - m_offset; }
    // The row's offset in its sector: the bytes before it.
    constexpr std::size_t Offset() const { return m_offset; }

    // True when the `count` bytes that begin `from` bytes after the row's first
    // byte (before it when negative) all lie inside the sector.
    constexpr bool Holds(std::ptrdiff_t from, std::size_t count) const
    {
        if (from < 0) {
            const auto before = static_cast<std::size_t>(-from);
            return before <= m_offset && count <= before + BytesLeft();
        }
        const auto after = static_cast<std::size_t>(from);
        return after <= BytesLeft() && count <= BytesLeft() - after;
    }

private:
    const std::uint8_t* m_sector = nullptr;
    std::size_t m_sectorSize = 0;
    std::size_t m_offset = 0;
};
