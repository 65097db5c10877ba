/*
 * Expands the compressed on-disk table into one entry per UTF-16 unit, so that a lookup is a
 * single index and the name hash can fold each unit as it goes.
 */
#include "CUpCaseTable.h"

#include <utility>

#include "ExFatChecksum.h"
#include "disk/bytes/LittleEndian.h"

namespace {

constexpr std::size_t kUnits = 0x10000;
constexpr char16_t kIdentityRun = 0xFFFF;

}  // namespace

void CUpCaseTable::Load(const std::uint8_t* bytes, std::size_t length)
{
    m_map.clear();
    std::vector<char16_t> map(kUnits);
    for (std::size_t i = 0; i < kUnits; ++i)
        map[i] = static_cast<char16_t>(i);
    std::size_t next = 0;
    bool run = false;
    // A run may carry `next` past the end; this test then stops the loop before anything is
    // written outside the map.
    for (std::size_t at = 0; at + 2 <= length && next < kUnits; at += 2) {
        const auto unit = static_cast<char16_t>(ReadLe16(bytes + at));
        if (run) {
            // Skipped entries keep the identity filled in above: from 0, FFFF 0061 moves `next` to
            // 0x61.
            next += unit;
            run = false;
        } else if (unit == next) {
            // A character that is its own up-case form: U+FFFF among them,
            // which is no run then.
            ++next;
        } else if (unit == kIdentityRun) {
            run = true;
        } else {
            map[next++] = unit;
        }
    }
    m_map = std::move(map);
}

char16_t CUpCaseTable::Map(char16_t unit) const
{
    return m_map.empty() ? unit : m_map[unit];
}

std::uint16_t CUpCaseTable::NameHash(const char16_t* units, std::size_t count) const
{
    std::uint16_t hash = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t up = Map(units[i]);
        // Low byte first, as the unit is stored on disk.
        hash = exfatsum::Step16(hash, static_cast<std::uint8_t>(up & 0xFF));
        hash = exfatsum::Step16(hash, static_cast<std::uint8_t>(up >> 8));
    }
    return hash;
}
