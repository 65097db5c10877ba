#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SearchPattern.h"

// Finds a pattern in a buffer, forward or backward. Two positions of the
// pattern, those with the bytes least common on disks, filter 16 candidate
// starts at a time; only where both agree is the whole pattern compared.
// Zero bytes, 0xFF and spaces fill most of a disk, so anchoring on them
// would make nearly every position a candidate.
class CMatcher {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The pattern must be valid (ParsePattern said so).
    explicit CMatcher(const SearchPattern& pattern);

    std::size_t GetLength() const { return m_values.size(); }
    // The first hit that starts at or after `from` and lies wholly within
    // the `size` bytes; kNone when there is none.
    std::size_t FindForward(const std::uint8_t* data, std::size_t size, std::size_t from) const;
    // The last hit that starts at or before `last` and lies wholly within
    // the `size` bytes; kNone when there is none.
    std::size_t FindBackward(const std::uint8_t* data, std::size_t size, std::size_t last) const;

private:
    bool AnchorsAgree(const std::uint8_t* at) const;
    bool Verify(const std::uint8_t* at) const;

    std::vector<std::uint8_t> m_values;
    std::vector<std::uint8_t> m_masks;
    bool m_exact = true;      // every position exact: a plain memcmp verifies
    bool m_anchored = false;  // some position is not "any byte"
    // Anchor k matches a byte b when (b | m_foldK) == m_valueK: a letter
    // anchor of a pattern that ignores case sets the case bit of both.
    std::size_t m_anchor1 = 0;
    std::size_t m_anchor2 = 0;
    std::uint8_t m_value1 = 0;
    std::uint8_t m_value2 = 0;
    std::uint8_t m_fold1 = 0;
    std::uint8_t m_fold2 = 0;
};
