#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "search/CSearchSource.h"
#include "search/CSearcher.h"
#include "search/SearchPattern.h"

// The obvious search, position by position, that the matcher and the
// searcher are held to; and a source in memory whose sectors can fail.
namespace naivesearch {

inline bool MatchesAt(const SearchPattern& pattern, const std::uint8_t* data, std::size_t size, std::size_t at)
{
    if (at > size || size - at < pattern.Length())
        return false;
    for (std::size_t i = 0; i < pattern.Length(); ++i)
        if ((data[at + i] & pattern.masks[i]) != pattern.values[i])
            return false;
    return true;
}

// What CSearcher should find on `bytes`: whole sectors only, nothing that
// touches an unreadable sector.
inline std::int64_t Find(const SearchPattern& pattern, const std::vector<std::uint8_t>& bytes, std::uint32_t sectorSize,
                         const std::set<std::int64_t>& badSectors, std::int64_t begin, std::int64_t end, SearchDirection direction,
                         std::int64_t start)
{
    const auto length = static_cast<std::int64_t>(pattern.Length());
    end = std::min<std::int64_t>(end, static_cast<std::int64_t>(bytes.size()));
    end -= end % sectorSize;
    begin = std::max<std::int64_t>(begin, 0);
    const auto readable = [&](std::int64_t at) {
        for (std::int64_t s = at / sectorSize; s <= (at + length - 1) / sectorSize; ++s)
            if (badSectors.count(s * sectorSize) != 0)
                return false;
        return true;
    };
    const auto hitAt = [&](std::int64_t at) {
        return readable(at) && MatchesAt(pattern, bytes.data(), static_cast<std::size_t>(end), static_cast<std::size_t>(at));
    };
    if (length == 0)
        return -1;
    if (direction == SearchDirection::Forward) {
        for (std::int64_t at = std::max(start, begin); at + length <= end; ++at)
            if (hitAt(at))
                return at;
    } else {
        for (std::int64_t at = std::min(start, end - length); at >= begin; --at)
            if (hitAt(at))
                return at;
    }
    return -1;
}

// Bytes in memory as a drive. Reads of a span that holds a bad sector fail;
// from a chosen read on, the medium is another or gone.
class CMemorySource final : public CSearchSource {
public:
    CMemorySource(std::vector<std::uint8_t> bytes, std::uint32_t sectorSize)
        : m_bytes(std::move(bytes)), m_sectorSize(sectorSize)
    {
    }

    std::uint32_t GetSectorSize() const override { return m_sectorSize; }
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    SpanRead Read(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination) override
    {
        reads.emplace_back(offset, count);
        if (m_ahead.count == count && m_ahead.offset == offset && m_ahead.destination == destination.get()) {
            m_ahead.count = 0;
            ++readsTakenAhead;
            return m_ahead.result;
        }
        return ReadNow(offset, count, destination.get());
    }

    // With `readsAhead`, the read is done at once, as if the drive had been
    // quick: a searcher that still looked at the block it reads ahead into,
    // or at the other block than the one the next Read names, finds wrong.
    void ReadAhead(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination) override
    {
        if (!readsAhead)
            return;
        aheadReads.emplace_back(offset, count);
        m_ahead = {offset, count, destination.get(), SpanRead::Read};
        // Counted as the Read that takes it, so that the reads listed are
        // those the drive saw, in order.
        const auto before = reads.size();
        reads.emplace_back(offset, count);
        m_ahead.result = ReadNow(offset, count, destination.get());
        reads.resize(before);
    }

    std::set<std::int64_t> badSectors;  // sector addresses
    bool readsAhead = false;
    int readsTakenAhead = 0;
    std::int64_t endAfterReads = -1;    // reads after this many give endWith
    SpanRead endWith = SpanRead::MediumChanged;
    std::vector<std::pair<std::int64_t, std::uint32_t>> reads;
    // Every read started ahead, taken or not.
    std::vector<std::pair<std::int64_t, std::uint32_t>> aheadReads;
    bool misread = false;  // a read that was not of whole sectors within the drive

private:
    struct Ahead {
        std::int64_t offset = 0;
        std::uint32_t count = 0;  // 0: none
        const std::uint8_t* destination = nullptr;
        SpanRead result = SpanRead::Read;
    };

    SpanRead ReadNow(std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
    {
        if (endAfterReads >= 0 && static_cast<std::int64_t>(reads.size()) > endAfterReads)
            return endWith;
        // The searcher asks for whole sectors at sector addresses within the
        // drive, into memory of the size asked for: anything else is its fault.
        if (offset < 0 || offset % m_sectorSize != 0 || count % m_sectorSize != 0 || count == 0 ||
            offset + count > static_cast<std::int64_t>(m_bytes.size()) - static_cast<std::int64_t>(m_bytes.size() % m_sectorSize)) {
            misread = true;
            return SpanRead::Failed;
        }
        for (std::int64_t s = offset; s < offset + count; s += m_sectorSize)
            if (badSectors.count(s) != 0)
                return SpanRead::Failed;
        std::memcpy(destination, m_bytes.data() + offset, count);
        return SpanRead::Read;
    }

    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_sectorSize;
    Ahead m_ahead;
};

// Steps a searcher to its end.
inline SearchState RunToEnd(CSearcher& searcher)
{
    SearchState state = searcher.GetState();
    while (state == SearchState::Running)
        state = searcher.Step();
    return state;
}

}  // namespace naivesearch
