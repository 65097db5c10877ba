#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An exFAT volume's up-case table, which NameHash is computed with. The
// table on the disk is a list of UTF-16 units, the up-case form of each
// character from U+0000 on; a 0xFFFF followed by a count stands for that
// many characters that are their own up-case form.
class CUpCaseTable {
public:
    // Reads the table as stored; characters it does not reach map to
    // themselves. A table is data: any bytes give some map.
    void Load(const std::uint8_t* bytes, std::size_t length);
    bool IsLoaded() const { return !m_map.empty(); }
    char16_t Map(char16_t unit) const;

    // The NameHash of `count` UTF-16 units with this table (the identity
    // when none is loaded).
    std::uint16_t NameHash(const char16_t* units, std::size_t count) const;

private:
    std::vector<char16_t> m_map;
};
