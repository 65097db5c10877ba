#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CMatcher.h"
#include "CSearchSource.h"
#include "SearchPattern.h"

enum class SearchDirection { Forward, Backward };

// Bytes begin to end - 1 of the drive.
struct SearchArea {
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

enum class SearchState {
    Running,        // call Step again
    Found,          // GetHit gives the hit's first byte
    NotFound,       // the range ended without a hit
    MediumChanged,  // another medium is in the drive: the search ended there
    MediumGone,     // the drive is gone: the search ended there
    DriveHeld,      // another program kept the drive locked: the search ended there
    Stopped,        // Stop was called, or a read was given up
};

// Walks a byte range of a source for a pattern, one large aligned chunk per
// Step, so that its caller can show progress and stop between chunks. Hits
// that straddle chunks are found: each chunk is searched together with the
// pattern length - 1 bytes of the one before.
//
// `start` is the first address at which a hit may begin in the direction of
// travel: forward, the hits that begin at or after it; backward, those that
// begin at or before it. A caller that goes on from a hit passes the hit + 1
// forward and the hit - 1 backward, so that no hit is found twice in a row.
// Hits lie wholly within [begin, end); the range covers whole sectors only,
// since a sector that ends past the drive's end cannot be read.
//
// While it looks through one chunk, the source already reads the next into
// a second block (CSearchSource::ReadAhead), so that a search takes about
// as long as reading the range.
//
// A chunk that fails to read is read again sector by sector, once, a few
// sectors per Step; the sectors that fail again are skipped, counted and the
// first of them listed, and no hit is taken across them.
class CSearcher {
public:
    static constexpr std::uint32_t kDefaultChunkSize = 4U << 20;
    static constexpr std::size_t kBadSectorsKept = 100;
    static constexpr std::uint32_t kRetriesPerStep = 64;

    // `pattern` must be valid; `chunkSize` is rounded up to whole sectors.
    CSearcher(CSearchSource& source, const SearchPattern& pattern, std::int64_t begin, std::int64_t end, SearchDirection direction,
              std::int64_t start, std::uint32_t chunkSize = kDefaultChunkSize);
    CSearcher(const CSearcher&) = delete;
    CSearcher& operator=(const CSearcher&) = delete;

    // Areas never to read, such as those a ddrescue mapfile marks bad:
    // before the first Step, in any order. Each is widened to whole sectors;
    // no hit is taken across one, as across a sector that fails to read.
    void SkipAreas(std::vector<SearchArea> areas);
    // Reads and searches the next chunk; the state after it.
    SearchState Step();
    // Ends a running search; its progress stays readable.
    void Stop();

    SearchState GetState() const { return m_state; }
    // The first byte of the hit while the state is Found, else -1.
    std::int64_t GetHit() const { return m_hit; }
    // How far the search has come: forward the address up to which it has
    // searched, backward the address down to which it has.
    std::int64_t GetAddressReached() const;
    std::int64_t GetBytesDone() const;
    std::int64_t GetBytesTotal() const { return m_total; }
    std::int64_t GetBadSectorCount() const { return m_badCount; }
    // Bytes of the range that lay in the areas to skip and were not read.
    std::int64_t GetSkippedBytes() const { return m_skipped; }
    // The first kBadSectorsKept unreadable sectors' addresses, in the order
    // the search met them.
    const std::vector<std::int64_t>& GetBadSectors() const { return m_badSectors; }

private:
    struct Run {
        std::size_t begin;  // offsets in the chunk
        std::size_t end;
    };

    struct Span {
        std::int64_t address = 0;
        std::uint32_t count = 0;  // 0: the range is done
    };

    std::shared_ptr<std::uint8_t> Region(std::size_t offset) const;
    std::shared_ptr<std::uint8_t> OtherRegion() const;
    // Where the reads go on from `next` (forward their start, backward
    // their end): past the area to skip that they would begin in, within
    // the range.
    std::int64_t PastSkipped(std::int64_t next) const;
    // Moves m_next past such an area, counting its bytes as skipped and
    // dropping the carry, so that no hit joins the bytes on either side.
    void SkipFromNext();
    Span ChunkFrom(std::int64_t next) const;
    void ReadNextAhead();
    void NextChunk();
    void RetrySectors();
    void SearchChunk();
    void SearchForward(const std::vector<Run>& runs);
    void SearchBackward(const std::vector<Run>& runs);
    std::vector<Run> ReadableRuns() const;
    void End(SpanRead read);

    CSearchSource& m_source;
    CMatcher m_matcher;
    SearchDirection m_direction;
    SearchState m_state = SearchState::Running;
    std::uint32_t m_sectorSize = 0;
    std::uint32_t m_chunkSize = 0;
    std::size_t m_length = 0;
    // Hits begin within [m_first, m_lastStart].
    std::int64_t m_first = 0;
    std::int64_t m_lastStart = 0;
    // The next read starts (forward) or ends (backward) at m_next, and the
    // reads stop at m_limit.
    std::int64_t m_next = 0;
    std::int64_t m_limit = 0;
    // The chunk being read, at m_head in its block: forward, the carry from
    // the chunk before goes just before it; backward, just after it. The
    // chunks take the two blocks in turn, the next read ahead into the other.
    std::shared_ptr<std::uint8_t> m_blocks[2];
    int m_current = 0;
    std::size_t m_head = 0;
    std::vector<std::uint8_t> m_carry;
    std::int64_t m_chunkAddress = 0;
    std::uint32_t m_chunkCount = 0;
    bool m_retrying = false;
    std::uint32_t m_retryOffset = 0;
    std::vector<std::uint32_t> m_badOffsets;  // in the chunk being retried
    std::int64_t m_total = 0;
    std::int64_t m_done = 0;
    std::int64_t m_hit = -1;
    std::int64_t m_badCount = 0;
    std::vector<std::int64_t> m_badSectors;
    // Sorted, apart and whole sectors.
    std::vector<SearchArea> m_skipAreas;
    std::int64_t m_skipped = 0;
};
