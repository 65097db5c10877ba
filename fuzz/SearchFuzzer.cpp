// The pattern parser, the matcher and the searcher against the naive
// reference: any text in any encoding, a drive of the input's bytes with a
// copy of the pattern planted where the input says, sectors that fail, and
// chunks and a range of any size. Every hit, forward and backward, must be
// the reference's.
//
// Input: 9 header bytes, the pattern text, 2 bytes of plant position, then
// the drive.
//   0  bits 0-1 encoding, bit 2 plant a copy, bit 3 end early, bits 4-5
//      sector size, bits 6-7 how it ends: medium changed, gone, read given
//      up, or Stop called
//   1  bits 0-3 chunk size in sectors less 1, bits 4-7 reads (or Steps)
//      before the early end
//   2  start (16 bits, little-endian), taken modulo the drive size + 2, less 1
//   4  range begin / 61,  5  range end before the drive's end / 61
//   6  unreadable sectors: bit i makes sector i * spacing unreadable
//   7  bits 0-2 spacing - 1, bits 3-7 pattern text length
//   8  bit 0 the search cut short runs backward, bits 1-2 chunk size times
//      1, 4, 16 or 64, bit 3 the unreadable sectors of byte 6 repeat every
//      8 * spacing sectors to the drive's end, bits 4-7 zeros after the
//      drive's bytes, in 4 KiB (so that chunks of more sectors than one step
//      retries, and more unreadable sectors than the searcher lists, fit)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "search/CMatcher.h"
#include "search/CSearcher.h"
#include "search/SearchPattern.h"
#include "tests/support/NaiveSearch.h"

namespace {

constexpr std::size_t kHeader = 9;
constexpr std::size_t kLargestDrive = 16 * 1024;
constexpr std::uint32_t kSectorSizes[] = {512, 256, 1024, 4096};
constexpr int kHitsWalked = 6;
constexpr std::uint32_t kChunkTimes[] = {1, 4, 16, 64};
constexpr std::size_t kZerosUnit = 4096;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckParse(const SearchPattern& pattern, std::string_view text, PatternEncoding encoding)
{
    if (!pattern.valid) {
        Check(*pattern.reason != '\0' && (text.empty() || pattern.errorAt < text.size()));
        return;
    }
    Check(pattern.Length() > 0 && pattern.masks.size() == pattern.Length());
    for (std::size_t i = 0; i < pattern.Length(); ++i)
        Check((pattern.values[i] & pattern.masks[i]) == pattern.values[i]);
    switch (encoding) {
    case PatternEncoding::HexBytes:
        Check(2 * pattern.Length() <= text.size());
        break;
    case PatternEncoding::CodePage932:
    case PatternEncoding::AsciiIgnoringCase:
        Check(pattern.Length() == text.size());
        break;
    case PatternEncoding::Utf16Le:
        Check(pattern.Length() % 2 == 0 && pattern.Length() <= 2 * text.size());
        break;
    }
}

// A refused pattern matches nothing, and a searcher built on it ends at once.
void CheckRefused(const SearchPattern& pattern, const std::vector<std::uint8_t>& drive, std::uint32_t sectorSize)
{
    const CMatcher matcher(pattern);
    Check(matcher.FindForward(drive.data(), drive.size(), 0) == CMatcher::kNone);
    Check(matcher.FindBackward(drive.data(), drive.size(), drive.size()) == CMatcher::kNone);
    naivesearch::CMemorySource source(drive, sectorSize);
    CSearcher searcher(source, pattern, 0, static_cast<std::int64_t>(drive.size()), SearchDirection::Forward, 0, sectorSize);
    Check(searcher.GetState() == SearchState::NotFound && searcher.Step() == SearchState::NotFound);
    Check(searcher.GetHit() == -1 && source.reads.empty());
}

// Once ended, a search stays as it ended: stepping reads nothing more, and
// Stop changes nothing.
void CheckEnded(CSearcher& searcher, naivesearch::CMemorySource& source)
{
    const SearchState state = searcher.GetState();
    const std::int64_t hit = searcher.GetHit();
    const std::size_t reads = source.reads.size();
    Check(searcher.Step() == state);
    searcher.Stop();
    Check(searcher.GetState() == state && searcher.GetHit() == hit && source.reads.size() == reads);
}

void CheckMatcher(const SearchPattern& pattern, const std::vector<std::uint8_t>& drive, std::size_t from)
{
    const CMatcher matcher(pattern);
    const std::size_t size = drive.size();
    from %= size + 2;
    std::size_t expected = CMatcher::kNone;
    for (std::size_t at = from; at < size && expected == CMatcher::kNone; ++at)
        if (naivesearch::MatchesAt(pattern, drive.data(), size, at))
            expected = at;
    Check(matcher.FindForward(drive.data(), size, from) == expected);
    expected = CMatcher::kNone;
    for (std::size_t at = std::min(from, size) + 1; at-- > 0 && expected == CMatcher::kNone;)
        if (naivesearch::MatchesAt(pattern, drive.data(), size, at))
            expected = at;
    Check(matcher.FindBackward(drive.data(), size, from) == expected);
}

struct EarlyEnd {
    bool on = false;
    SearchDirection direction = SearchDirection::Forward;
    int how = 0;  // SpanRead's MediumChanged, MediumGone, GivenUp, or Stop
    int after = 0;
};

constexpr SpanRead kEndReads[] = {SpanRead::MediumChanged, SpanRead::MediumGone, SpanRead::GivenUp};
constexpr SearchState kEndStates[] = {SearchState::MediumChanged, SearchState::MediumGone, SearchState::Stopped, SearchState::Stopped};

// A search cut short ends in its state without a hit, unless it ended on
// its own before.
void CheckEarlyEnd(const SearchPattern& pattern, naivesearch::CMemorySource& source, const std::vector<std::uint8_t>& drive,
                   std::uint32_t sectorSize, std::uint32_t chunk, std::int64_t begin, std::int64_t end, std::int64_t start, const EarlyEnd& early)
{
    const std::int64_t expected = naivesearch::Find(pattern, drive, sectorSize, source.badSectors, begin, end, early.direction, start);
    source.reads.clear();
    if (early.how < 3) {
        source.endAfterReads = early.after;
        source.endWith = kEndReads[early.how];
    }
    CSearcher searcher(source, pattern, begin, end, early.direction, start, chunk);
    SearchState state = searcher.GetState();
    for (int steps = 0; state == SearchState::Running; ++steps) {
        if (early.how == 3 && steps == early.after)
            searcher.Stop();
        else
            searcher.Step();
        state = searcher.GetState();
        Check(searcher.GetAddressReached() >= 0 && searcher.GetAddressReached() <= static_cast<std::int64_t>(drive.size()));
        Check(searcher.GetBytesDone() <= searcher.GetBytesTotal());
    }
    CheckEnded(searcher, source);
    source.endAfterReads = -1;
    Check(!source.misread);
    if (state == SearchState::Found || state == SearchState::NotFound)
        Check(searcher.GetHit() == expected);
    else
        Check(state == kEndStates[early.how] && searcher.GetHit() == -1);
}

void CheckSearcher(const SearchPattern& pattern, naivesearch::CMemorySource& source, const std::vector<std::uint8_t>& drive,
                   std::uint32_t sectorSize, std::uint32_t chunk, std::int64_t begin, std::int64_t end, std::int64_t start)
{
    for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
        std::int64_t from = start;
        for (int walked = 0; walked < kHitsWalked; ++walked) {
            // Every other search reads each next chunk ahead, as the window's
            // source does: the same hits either way.
            source.readsAhead = walked % 2 == 1;
            const std::int64_t expected = naivesearch::Find(pattern, drive, sectorSize, source.badSectors, begin, end, direction, from);
            CSearcher searcher(source, pattern, begin, end, direction, from, chunk);
            const SearchState state = naivesearch::RunToEnd(searcher);
            Check(!source.misread);
            Check(state == (expected < 0 ? SearchState::NotFound : SearchState::Found));
            Check(searcher.GetHit() == expected);
            Check(searcher.GetBytesDone() <= searcher.GetBytesTotal());
            Check(expected >= 0 || searcher.GetBytesDone() == searcher.GetBytesTotal());
            Check(searcher.GetBadSectorCount() <= static_cast<std::int64_t>(source.badSectors.size()));
            Check(searcher.GetBadSectors().size() == std::min<std::size_t>(searcher.GetBadSectorCount(), CSearcher::kBadSectorsKept));
            for (const std::int64_t bad : searcher.GetBadSectors())
                Check(source.badSectors.count(bad) != 0);
            CheckEnded(searcher, source);
            if (expected < 0)
                break;
            from = direction == SearchDirection::Forward ? expected + 1 : expected - 1;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeader)
        return 0;
    const auto encoding = static_cast<PatternEncoding>(data[0] & 3);
    const bool plant = (data[0] & 4) != 0;
    const std::uint32_t sectorSize = kSectorSizes[(data[0] >> 4) & 3];
    const std::uint32_t chunk = ((data[1] & 15) + 1U) * kChunkTimes[(data[8] >> 1) & 3] * sectorSize;
    const std::size_t startBits = data[2] | (data[3] << 8);
    const std::size_t textLength = std::min<std::size_t>(data[7] >> 3, size - kHeader);
    const std::string_view text(reinterpret_cast<const char*>(data + kHeader), textLength);
    std::size_t rest = kHeader + textLength;
    std::size_t plantAt = 0;
    if (size - rest >= 2) {
        plantAt = data[rest] | (data[rest + 1] << 8);
        rest += 2;
    }
    std::vector<std::uint8_t> drive(data + rest, data + rest + std::min(size - rest, kLargestDrive));
    drive.resize(drive.size() + (data[8] >> 4) * kZerosUnit);

    const SearchPattern pattern = ParsePattern(text, encoding);
    CheckParse(pattern, text, encoding);
    if (!pattern.valid) {
        CheckRefused(pattern, drive, sectorSize);
        return 0;
    }
    if (plant && drive.size() >= pattern.Length()) {
        const std::size_t at = plantAt % (drive.size() - pattern.Length() + 1);
        for (std::size_t i = 0; i < pattern.Length(); ++i)
            drive[at + i] = static_cast<std::uint8_t>(pattern.values[i] | (drive[at + i] & ~pattern.masks[i]));
    }
    CheckMatcher(pattern, drive, startBits);
    {
        // A source of no sector size (no drive probed) is searched for nothing.
        naivesearch::CMemorySource unsized(drive, 0);
        CSearcher searcher(unsized, pattern, 0, static_cast<std::int64_t>(drive.size()), SearchDirection::Forward, 0, chunk);
        Check(searcher.GetState() == SearchState::NotFound && unsized.reads.empty());
    }

    naivesearch::CMemorySource source(drive, sectorSize);
    const std::int64_t spacing = (data[7] & 7) + 1;
    const auto driveSize = static_cast<std::int64_t>(drive.size());
    const std::int64_t period = (data[8] & 8) != 0 ? 8 * spacing * sectorSize : driveSize + 1;
    std::int64_t base = 0;
    do {
        for (int i = 0; i < 8; ++i)
            if ((data[6] >> i) & 1)
                source.badSectors.insert(base + i * spacing * sectorSize);
    } while ((base += period) < driveSize);
    const std::int64_t begin = data[4] * 61;
    const std::int64_t end = driveSize - data[5] * 61;
    const std::int64_t start = static_cast<std::int64_t>(startBits % (drive.size() + 2)) - 1;
    const SearchDirection earlyDirection = (data[8] & 1) != 0 ? SearchDirection::Backward : SearchDirection::Forward;
    const EarlyEnd early{(data[0] & 8) != 0, earlyDirection, data[0] >> 6, data[1] >> 4};
    if (early.on)
        CheckEarlyEnd(pattern, source, drive, sectorSize, chunk, begin, end, start, early);
    else
        CheckSearcher(pattern, source, drive, sectorSize, chunk, begin, end, start);
    return 0;
}
