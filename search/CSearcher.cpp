/*
 * Searches a byte range for a pattern as a state machine: the constructor fixes the range, and
 * each Step either reads and searches one chunk or, after a failed read, retries a batch of its
 * sectors. The two search directions share the flow from NextChunk through ReadableRuns to
 * SearchChunk, and differ in where the carry is placed and which end of the chunk m_next moves to.
 * PastSkipped and ChunkFrom alone decide what is read next, both for the actual read and for the
 * one started ahead. Once m_state leaves Running, Step does no more work.
 */
#include "CSearcher.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "disk/CRawDisk.h"

namespace {

// Unbuffered reads want their destination aligned like this; the carry in
// front of a forward chunk takes whole pages so that the chunk stays aligned.
constexpr std::size_t kAlignment = 4096;

// The remainder takes the sign of the value, so this rounds down only for values of zero or more;
// a negative one moves towards zero.
constexpr std::int64_t AlignDown(std::int64_t value, std::int64_t unit)
{
    return value - value % unit;
}

constexpr std::int64_t AlignUp(std::int64_t value, std::int64_t unit)
{
    return AlignDown(value + unit - 1, unit);
}

}  // namespace

CSearcher::CSearcher(CSearchSource& source, const SearchPattern& pattern, std::int64_t begin, std::int64_t end, SearchDirection direction,
                     std::int64_t start, std::uint32_t chunkSize)
    : m_source(source), m_matcher(pattern), m_direction(direction), m_sectorSize(source.GetSectorSize()), m_length(pattern.Length())
{
    const auto length = static_cast<std::int64_t>(m_length);
    // The totals and blocks stay empty here, and the first Step returns NotFound without reading.
    // The sector size must not be zero below, where it is a divisor.
    if (!pattern.valid || m_length == 0 || m_sectorSize == 0) {
        m_state = SearchState::NotFound;
        return;
    }
    const std::int64_t sector = m_sectorSize;
    begin = std::max<std::int64_t>(begin, 0);
    end = AlignDown(std::min(end, source.GetSize()), sector);
    if (end - begin < length) {
        m_state = SearchState::NotFound;
        return;
    }
    // Reads cover whole sectors while hits may begin at any byte, so the two bounds are kept
    // apart. With 512-byte sectors, a range of 0 to 4096, a pattern of 4 bytes and a start of
    // 1000, forward reads run from 512 to 4096 and hits begin in 1000 to 4092. Backward, hits
    // begin in 0 to 1000 and reads run from 1024 down to 0, since a hit at 1000 ends at 1004.
    if (direction == SearchDirection::Forward) {
        m_first = std::max(start, begin);
        m_lastStart = end - length;
        m_next = AlignDown(m_first, sector);
        m_limit = end;
        m_total = m_limit - m_next;
    } else {
        m_first = begin;
        m_lastStart = std::min(start, end - length);
        m_next = AlignUp(m_lastStart + length, sector);
        m_limit = AlignDown(begin, sector);
        m_total = m_next - m_limit;
    }
    // Reached when a caller goes on past the last possible hit, for example backward from a hit at
    // 0 with a start of -1.
    if (m_first > m_lastStart) {
        m_state = SearchState::NotFound;
        m_total = 0;
        return;
    }
    // A chunk size of 0 becomes one sector. The upper cap is the largest whole number of sectors
    // that the 32-bit count can hold.
    const std::int64_t chunk = AlignUp(std::max<std::int64_t>(chunkSize, 1), sector);
    m_chunkSize = static_cast<std::uint32_t>(std::min<std::int64_t>(chunk, AlignDown(UINT32_MAX, sector)));
    // The head has room for the forward carry of up to length - 1 bytes, and the extra length - 1
    // bytes at the block's end hold the backward one. A pattern of 5 bytes gives a head of 4096,
    // one of a single byte a head of 0.
    m_head = static_cast<std::size_t>(AlignUp(length - 1, kAlignment));
    for (auto& block : m_blocks)
        block = CRawDisk::AllocateSpan(m_head + m_chunkSize + m_length - 1);
}

std::shared_ptr<std::uint8_t> CSearcher::Region(std::size_t offset) const
{
    // Shares the block's ownership, so that a read given up keeps it alive.
    const auto& block = m_blocks[m_current];
    return {block, block.get() + m_head + offset};
}

std::shared_ptr<std::uint8_t> CSearcher::OtherRegion() const
{
    const auto& block = m_blocks[1 - m_current];
    return {block, block.get() + m_head};
}

void CSearcher::SkipAreas(std::vector<SearchArea> areas)
{
    const std::int64_t sector = m_sectorSize;
    m_skipAreas.clear();
    if (sector == 0)
        return;
    // Sorting by begin lets one pass merge areas that overlap or touch. With 512-byte sectors, 100
    // to 200 and 600 to 700 widen to 0 to 512 and 512 to 1024, and become one area. The binary
    // searches below rely on both begins and ends rising, and a single jump in PastSkipped relies
    // on no area starting where another ends.
    std::sort(areas.begin(), areas.end(), [](const SearchArea& a, const SearchArea& b) { return a.begin < b.begin; });
    for (SearchArea area : areas) {
        if (area.end <= area.begin)
            continue;
        area.begin = AlignDown(std::max<std::int64_t>(area.begin, 0), sector);
        area.end = AlignUp(area.end, sector);
        if (!m_skipAreas.empty() && area.begin <= m_skipAreas.back().end)
            m_skipAreas.back().end = std::max(m_skipAreas.back().end, area.end);
        else
            m_skipAreas.push_back(area);
    }
}

std::int64_t CSearcher::PastSkipped(std::int64_t next) const
{
    if (m_direction == SearchDirection::Forward) {
        // The first area that ends after `next`; the reads begin at `next`.
        const auto area = std::upper_bound(m_skipAreas.begin(), m_skipAreas.end(), next,
                                           [](std::int64_t at, const SearchArea& a) { return at < a.end; });
        // For an area of 512 to 2048 and `next` at 1024, the result is 2048, or the limit if that
        // comes first. The inner max keeps a position already beyond the limit from moving back.
        if (area != m_skipAreas.end() && area->begin <= next)
            return std::min(area->end, std::max(m_limit, next));
        return next;
    }
    // Backward the reads end at `next`: the byte before it decides.
    const auto area = std::upper_bound(m_skipAreas.begin(), m_skipAreas.end(), next - 1,
                                       [](std::int64_t at, const SearchArea& a) { return at < a.end; });
    // With the same area, `next` at 2048 moves down to 512, because byte 2047 lies inside. At 512
    // it stays, because byte 511 does not.
    if (area != m_skipAreas.end() && area->begin <= next - 1)
        return std::max(area->begin, std::min(m_limit, next));
    return next;
}

void CSearcher::SkipFromNext()
{
    const std::int64_t past = PastSkipped(m_next);
    if (past == m_next)
        return;
    // Skipped bytes count as done too, since m_total was taken over the whole range with the areas
    // in it.
    const std::int64_t bytes = past > m_next ? past - m_next : m_next - past;
    m_skipped += bytes;
    m_done += bytes;
    m_next = past;
    // What lies across the area is no neighbour of what follows it.
    m_carry.clear();
}

CSearcher::Span CSearcher::ChunkFrom(std::int64_t next) const
{
    next = PastSkipped(next);
    // Chunks end at multiples of the chunk size, so that every read after
    // the first is a whole, aligned chunk.
    const std::int64_t chunk = m_chunkSize;
    Span span;
    if (m_direction == SearchDirection::Forward) {
        if (next >= m_limit)
            return span;
        // Only the first chunk is cut short by its start: with chunks of 4 MiB and `next` at 512
        // it ends at 4 MiB, and the following one is whole.
        std::int64_t end = std::min(AlignDown(next, chunk) + chunk, m_limit);
        // A chunk stops where the next area to skip begins.
        const auto area = std::upper_bound(m_skipAreas.begin(), m_skipAreas.end(), next,
                                           [](std::int64_t at, const SearchArea& a) { return at < a.begin; });
        if (area != m_skipAreas.end())
            end = std::min(end, area->begin);
        span.address = next;
        span.count = static_cast<std::uint32_t>(end - next);
    } else {
        if (next <= m_limit)
            return span;
        // The - 1 makes a position on a chunk boundary take the whole chunk below it: from 8 MiB
        // the chunk begins at 4 MiB, where 8 MiB itself would give an empty one.
        std::int64_t begin = std::max(AlignDown(next - 1, chunk), m_limit);
        // ... and backward where the area before it ends.
        auto area = std::upper_bound(m_skipAreas.begin(), m_skipAreas.end(), next - 1,
                                     [](std::int64_t at, const SearchArea& a) { return at < a.end; });
        if (area != m_skipAreas.begin())
            begin = std::max(begin, std::prev(area)->end);
        span.address = begin;
        span.count = static_cast<std::uint32_t>(next - span.address);
    }
    return span;
}

void CSearcher::ReadNextAhead()
{
    // m_next still stands at the current chunk, so the position after it is worked out here. It
    // must lead ChunkFrom to the same span that NextChunk will ask for, because a disk source
    // hands over its read ahead only if offset, count and destination all match.
    const Span next = ChunkFrom(m_direction == SearchDirection::Forward ? m_chunkAddress + m_chunkCount : m_chunkAddress);
    if (next.count > 0)
        m_source.ReadAhead(next.address, next.count, OtherRegion());
}

std::int64_t CSearcher::GetAddressReached() const
{
    // Sectors are retried from low to high addresses in both directions. Backward, that leaves no
    // finished stretch at the upper end, so the address stays at the chunk's top until the chunk
    // has been searched.
    if (m_retrying && m_direction == SearchDirection::Forward)
        return m_chunkAddress + m_retryOffset;
    return m_next;
}

std::int64_t CSearcher::GetBytesDone() const
{
    return m_done + (m_retrying ? m_retryOffset : 0);
}

void CSearcher::Stop()
{
    // A search that already ended keeps its result.
    if (m_state == SearchState::Running)
        m_state = SearchState::Stopped;
    m_retrying = false;
}

SearchState CSearcher::Step()
{
    if (m_state != SearchState::Running)
        return m_state;
    if (m_retrying)
        RetrySectors();
    else
        NextChunk();
    return m_state;
}

// Takes the outcomes other than Read and Failed, which the callers handle themselves; whatever has
// no state of its own ends as Stopped.
void CSearcher::End(SpanRead read)
{
    m_retrying = false;
    switch (read) {
    case SpanRead::MediumChanged:
        m_state = SearchState::MediumChanged;
        break;
    case SpanRead::MediumGone:
        m_state = SearchState::MediumGone;
        break;
    case SpanRead::Held:
        m_state = SearchState::DriveHeld;
        break;
    default:
        m_state = SearchState::Stopped;
        break;
    }
}

void CSearcher::NextChunk()
{
    SkipFromNext();
    // Checked after the skip, since an area may reach to the limit and leave nothing to read.
    if (m_direction == SearchDirection::Forward ? m_next >= m_limit : m_next <= m_limit) {
        m_state = SearchState::NotFound;
        return;
    }
    const Span span = ChunkFrom(m_next);
    m_chunkAddress = span.address;
    m_chunkCount = span.count;
    // The block that the chunk before read this one ahead into.
    m_current = 1 - m_current;
    const SpanRead read = m_source.Read(m_chunkAddress, m_chunkCount, Region(0));
    // Nothing is searched yet, and m_next and the carry stay as they are; the following Steps fill
    // the same block sector by sector.
    if (read == SpanRead::Failed) {
        m_retrying = true;
        m_retryOffset = 0;
        m_badOffsets.clear();
        return;
    }
    if (read != SpanRead::Read)
        return End(read);
    ReadNextAhead();
    SearchChunk();
}

void CSearcher::RetrySectors()
{
    // Each sector lands where the whole read would have put it, so good neighbours join up again.
    // A 4 MiB chunk of 512-byte sectors has 8192 of them and takes 128 Steps.
    for (std::uint32_t i = 0; i < kRetriesPerStep && m_retryOffset < m_chunkCount; ++i, m_retryOffset += m_sectorSize) {
        const SpanRead read = m_source.Read(m_chunkAddress + m_retryOffset, m_sectorSize, Region(m_retryOffset));
        if (read == SpanRead::Failed) {
            m_badOffsets.push_back(m_retryOffset);
            ++m_badCount;
            if (m_badSectors.size() < kBadSectorsKept)
                m_badSectors.push_back(m_chunkAddress + m_retryOffset);
        } else if (read != SpanRead::Read) {
            return End(read);
        }
    }
    if (m_retryOffset < m_chunkCount)
        return;
    m_retrying = false;
    ReadNextAhead();
    SearchChunk();
}

// Relies on m_badOffsets rising, as the retry fills it. In a chunk of 2048 bytes with bad sectors
// at 512 and 1024, the runs are 0 to 512 and 1536 to 2048; without bad sectors the chunk is one
// run.
std::vector<CSearcher::Run> CSearcher::ReadableRuns() const
{
    std::vector<Run> runs;
    std::size_t from = 0;
    for (const std::uint32_t bad : m_badOffsets) {
        if (bad > from)
            runs.push_back({from, bad});
        from = bad + m_sectorSize;
    }
    if (from < m_chunkCount)
        runs.push_back({from, m_chunkCount});
    return runs;
}

void CSearcher::SearchChunk()
{
    const std::vector<Run> runs = ReadableRuns();
    // Cleared once the runs are built, or the next chunk that reads at the first try would inherit
    // these gaps.
    m_badOffsets.clear();
    if (m_direction == SearchDirection::Forward)
        SearchForward(runs);
    else
        SearchBackward(runs);
    m_done += m_chunkCount;
    if (m_state == SearchState::Found)
        return;
    if (m_direction == SearchDirection::Forward ? m_next >= m_limit : m_next <= m_limit)
        m_state = SearchState::NotFound;
}

void CSearcher::SearchForward(const std::vector<Run>& runs)
{
    std::uint8_t* const chunk = m_blocks[m_current].get() + m_head;
    const std::size_t carry = m_carry.size();
    if (carry > 0)
        std::memcpy(chunk - carry, m_carry.data(), carry);
    std::size_t tail = 0;  // readable bytes that end at the chunk's end
    for (const Run& run : runs) {
        // The run at the chunk's start goes on from the carry.
        const std::size_t before = run.begin == 0 ? carry : 0;
        const std::uint8_t* data = chunk + run.begin - before;
        const std::size_t size = run.end - run.begin + before;
        const std::int64_t address = m_chunkAddress + static_cast<std::int64_t>(run.begin) - static_cast<std::int64_t>(before);
        // Keeps out hits before the start in the first, rounded-down chunk: with m_first at 1000
        // and the data at 512, the search begins at 488. No upper check is needed, as the data
        // ends at m_limit.
        const std::size_t from = m_first > address ? static_cast<std::size_t>(m_first - address) : 0;
        const std::size_t hit = m_matcher.FindForward(data, size, from);
        if (hit != CMatcher::kNone) {
            m_hit = address + static_cast<std::int64_t>(hit);
            m_state = SearchState::Found;
            return;
        }
        if (run.end == m_chunkCount)
            tail = size;
    }
    // The tail includes the old carry, so a pattern longer than a chunk gathers its bytes over
    // several. If the chunk's last sector is bad, the tail is 0 and the carry becomes empty.
    const std::size_t keep = std::min(tail, m_length - 1);
    m_carry.assign(chunk + m_chunkCount - keep, chunk + m_chunkCount);
    m_next = m_chunkAddress + m_chunkCount;
}

void CSearcher::SearchBackward(const std::vector<Run>& runs)
{
    std::uint8_t* const chunk = m_blocks[m_current].get() + m_head;
    const std::size_t carry = m_carry.size();
    if (carry > 0)
        std::memcpy(chunk + m_chunkCount, m_carry.data(), carry);
    std::size_t lead = 0;  // readable bytes that begin at the chunk's start
    // Runs are taken from the highest down, so that the hit nearest the start is found first.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        // The run at the chunk's end goes on into the carry.
        const std::size_t after = run->end == m_chunkCount ? carry : 0;
        const std::uint8_t* data = chunk + run->begin;
        const std::size_t size = run->end - run->begin + after;
        const std::int64_t address = m_chunkAddress + static_cast<std::int64_t>(run->begin);
        if (run->begin == 0)
            lead = size;
        // No hit may begin in this run, and the difference below would be negative. Its first
        // bytes still count through `lead`: with 512-byte chunks, a 4-byte pattern and m_lastStart
        // at 1022, the chunk at 1024 only supplies the end of a hit at 1022.
        if (m_lastStart < address)
            continue;
        const std::size_t hit = m_matcher.FindBackward(data, size, static_cast<std::size_t>(m_lastStart - address));
        // The lowest chunk may begin below m_first because m_limit is rounded down; a last hit
        // down there means that this run has none in range.
        if (hit != CMatcher::kNone && address + static_cast<std::int64_t>(hit) >= m_first) {
            m_hit = address + static_cast<std::int64_t>(hit);
            m_state = SearchState::Found;
            return;
        }
    }
    const std::size_t keep = std::min(lead, m_length - 1);
    m_carry.assign(chunk, chunk + keep);
    m_next = m_chunkAddress;
}
