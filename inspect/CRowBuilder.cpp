/*
 * Turns fields given by drive address into rows with offsets inside one sector. Field and Note
 * append rows in call order, Structure puts its row in front of them, and Take hands over the lot.
 * The sector's bytes are not copied, so they must outlive the calls to Field.
 */
#include "CRowBuilder.h"

#include <algorithm>
#include <utility>

#include "FieldText.h"

CRowBuilder::CRowBuilder(std::int64_t sectorAddress, const std::uint8_t* sector, std::uint32_t size)
    : m_sectorAddress(sectorAddress), m_sector(sector), m_size(size)
{
}

bool CRowBuilder::Touches(std::int64_t address, std::uint64_t length) const
{
    if (length == 0)
        return false;
    // In unsigned offsets from the sector, so that no sum can overflow.
    const auto start = static_cast<std::uint64_t>(address) - static_cast<std::uint64_t>(m_sectorAddress);
    // A field that starts in or after the sector touches it when its start does; one that starts
    // earlier must be longer than the gap.
    if (address >= m_sectorAddress)
        return start < m_size;
    const std::uint64_t before = static_cast<std::uint64_t>(m_sectorAddress) - static_cast<std::uint64_t>(address);
    return length > before;
}

StructureRow* CRowBuilder::Field(std::int64_t address, std::uint64_t length, const CString& name, const CString& value,
                                 const CString& meaning, const CString& problem)
{
    if (!Touches(address, length))
        return nullptr;
    std::uint64_t first = 0;
    std::uint64_t skipped = 0;
    if (address >= m_sectorAddress)
        first = static_cast<std::uint64_t>(address - m_sectorAddress);
    else
        skipped = static_cast<std::uint64_t>(m_sectorAddress - address);
    // With a 512-byte sector at 1024, a field of 8 bytes at 1020 has skipped 4 and becomes offset
    // 0, length 4. At 1530 it has first 506 and is cut to length 6.
    const std::uint64_t remaining = length - skipped;
    const std::uint64_t last = first + std::min<std::uint64_t>(remaining, m_size - first);
    StructureRow row;
    row.offset = static_cast<std::uint32_t>(first);
    row.length = static_cast<std::uint32_t>(last - first);
    row.name = name;
    row.bytes = fieldtext::Bytes(m_sector + first, row.length);
    row.value = value;
    row.meaning = meaning;
    // A field cut by the sector's edge says so: its value is of the whole field.
    if (skipped > 0)
        row.meaning = fieldtext::Join(row.meaning, fieldtext::Jp(u"前のセクタから続く"));
    if (remaining > m_size - first)
        row.meaning = fieldtext::Join(row.meaning, fieldtext::Jp(u"次のセクタへ続く"));
    row.problem = problem;
    m_rows.push_back(std::move(row));
    // The pointer is good only until the next row is added, since the vector may then move its
    // rows.
    return &m_rows.back();
}

StructureRow* CRowBuilder::Note(std::int64_t address, const CString& name, const CString& value, const CString& meaning,
                                const CString& problem)
{
    if (address < m_sectorAddress || static_cast<std::uint64_t>(address - m_sectorAddress) >= m_size)
        return nullptr;
    StructureRow row;
    row.offset = static_cast<std::uint32_t>(address - m_sectorAddress);
    row.name = name;
    row.value = value;
    row.meaning = meaning;
    row.problem = problem;
    m_rows.push_back(std::move(row));
    return &m_rows.back();
}

void CRowBuilder::Structure(const CString& name, const CString& meaning, const CString& problem)
{
    StructureRow row;
    row.name = "Structure";
    row.value = name;
    row.meaning = meaning;
    row.problem = problem;
    // Inserting at the front lets a caller name the structure after its fields are in, but it
    // shifts the rows and so invalidates pointers returned earlier.
    m_rows.insert(m_rows.begin(), std::move(row));
}

std::vector<StructureRow> CRowBuilder::Take()
{
    // Leaves the builder without rows.
    return std::move(m_rows);
}
