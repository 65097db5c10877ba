#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "CVolumeReader.h"

// A folder's bytes, read piece by piece, as 32-byte entries: an entry split
// between two pieces (a cluster size that is no multiple of 32 bytes) is
// carried over and given whole, readable only when all of its bytes were.
class CEntryStream {
public:
    static constexpr std::size_t kEntrySize = 32;

    void Reset()
    {
        m_carryLength = 0;
        m_carryReadable = true;
    }

    // Gives each whole entry of `piece` (the bytes of `reader`'s last Read)
    // to `feed(entry, readable)` until it returns false; false then.
    template <class Feed>
    bool Take(const std::uint8_t* piece, std::size_t length, const CVolumeReader& reader, Feed&& feed)
    {
        bool more = true;
        std::size_t at = 0;
        if (m_carryLength > 0) {
            const std::size_t take = std::min(kEntrySize - m_carryLength, length);
            std::copy_n(piece, take, m_carry + m_carryLength);
            m_carryReadable = m_carryReadable && reader.WasReadable(0, take);
            m_carryLength += take;
            at = take;
            if (m_carryLength == kEntrySize) {
                more = feed(static_cast<const std::uint8_t*>(m_carry), m_carryReadable);
                Reset();
            }
        }
        for (; more && at + kEntrySize <= length; at += kEntrySize)
            more = feed(piece + at, reader.WasReadable(at, kEntrySize));
        if (more && at < length) {
            m_carryLength = length - at;
            std::copy_n(piece + at, m_carryLength, m_carry);
            m_carryReadable = reader.WasReadable(at, m_carryLength);
        }
        return more;
    }

private:
    std::uint8_t m_carry[kEntrySize] = {};
    std::size_t m_carryLength = 0;
    bool m_carryReadable = true;
};
