// The searcher over a drive in memory, with small chunks so that every chunk
// boundary is met, against the position-by-position reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "search/CSearcher.h"
#include "tests/support/NaiveSearch.h"

namespace {

using naivesearch::CMemorySource;
using naivesearch::RunToEnd;

constexpr std::uint32_t kSector = 512;

// EXPECT rather than ASSERT, since ASSERT needs a function that returns void. A pattern that does
// not parse is reported with its text and still returned.
SearchPattern Hex(const char* text)
{
    SearchPattern pattern = ParsePattern(text, PatternEncoding::HexBytes);
    EXPECT_TRUE(pattern.valid) << text;
    return pattern;
}

// About three bytes in four are 0 and the rest come from a second draw. The generator's sequence
// is fixed by the C++ standard, so a seed gives the same drive on each run.
std::vector<std::uint8_t> RandomDrive(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0);
    return bytes;
}

// Overwrites in place and does not grow the drive: at + bytes.size() must not pass its end, which
// nothing checks. Later calls win where two overlap.
void Plant(std::vector<std::uint8_t>& drive, std::size_t at, const std::vector<std::uint8_t>& bytes)
{
    std::copy(bytes.begin(), bytes.end(), drive.begin() + static_cast<std::ptrdiff_t>(at));
}

// Runs a fresh searcher to its end and turns the result into one number: the hit's address, or -1,
// which no address can be. An end other than Found or NotFound is reported as a failure and also
// comes back as -1. The default range runs to the end of the drive.
std::int64_t SearchOnce(CMemorySource& source, const SearchPattern& pattern, SearchDirection direction, std::int64_t start,
                        std::uint32_t chunk, std::int64_t begin = 0, std::int64_t end = INT64_MAX)
{
    CSearcher searcher(source, pattern, begin, end, direction, start, chunk);
    const SearchState state = RunToEnd(searcher);
    EXPECT_FALSE(source.misread);
    EXPECT_TRUE(state == SearchState::Found || state == SearchState::NotFound);
    return state == SearchState::Found ? searcher.GetHit() : -1;
}

// A hit that begins anywhere from pattern length before a chunk boundary to
// just after it, with every chunk size that splits the drive differently.
TEST(Searcher, FindsHitsAcrossEveryChunkBoundary)
{
    const std::vector<std::uint8_t> mark{0x4D, 0x4F, 0x52, 0x56, 0x41};
    const SearchPattern pattern = Hex("4D 4F 52 56 41");
    constexpr std::size_t kDrive = 8 * 1024;
    for (const std::uint32_t chunk : {512U, 1024U, 1536U, 4096U}) {
        for (std::size_t boundary = chunk; boundary < kDrive; boundary += chunk) {
            // With a 512-byte chunk and the 5-byte mark, the first boundary gives 507 to 513: at
            // 507 the mark ends on the chunk's last byte, from 508 to 511 it is split between two
            // chunks, and at 512 and 513 it lies in the next one.
            for (std::size_t at = boundary - mark.size(); at <= boundary + 1; ++at) {
                std::vector<std::uint8_t> drive(kDrive);
                Plant(drive, at, mark);
                CMemorySource source(drive, kSector);
                const auto hit = static_cast<std::int64_t>(at);
                for (const bool ahead : {false, true}) {
                    source.readsAhead = ahead;
                    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Forward, 0, chunk), hit) << "chunk " << chunk << " at " << at;
                    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Backward, kDrive, chunk), hit) << "chunk " << chunk << " at " << at;
                }
            }
        }
    }
}

struct EdgeCase {
    const char* name;
    const char* pattern;
    std::int64_t plantAt;  // from the end when negative
};

constexpr EdgeCase kEdgeCases[] = {
    {"OneByteAtTheFirstByte", "A5", 0},
    {"OneByteAtTheLastByte", "A5", -1},
    {"PatternAtTheStart", "A5 5A C3 3C", 0},
    {"PatternEndingAtTheLastByte", "A5 5A C3 3C", -4},
    {"WildcardsAtTheEnds", "?? A5 ?? 3C ??", -5},
};

class SearcherEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(SearcherEdge, FindsTheDrivesFirstAndLastBytes)
{
    const EdgeCase& c = GetParam();
    const SearchPattern pattern = Hex(c.pattern);
    std::vector<std::uint8_t> drive(4 * kSector + 3 * kSector);
    // The drive is 7 sectors, 3584 bytes, so a plantAt of -4 becomes 3580 and a 4-byte pattern
    // ends on byte 3583, the last.
    const std::size_t at = c.plantAt >= 0 ? static_cast<std::size_t>(c.plantAt) : drive.size() - static_cast<std::size_t>(-c.plantAt);
    std::mt19937 random(5);
    // Bits fixed by the mask take the pattern's value and the free ones are random. A full
    // wildcard also gets its lowest bit set, so that it is never 0 like the bytes around it.
    for (std::size_t i = 0; i < pattern.Length(); ++i)
        drive[at + i] = static_cast<std::uint8_t>(pattern.values[i] | (random() & ~pattern.masks[i]) | (pattern.masks[i] == 0 ? 1 : 0));
    CMemorySource source(drive, kSector);
    const auto hit = static_cast<std::int64_t>(at);
    const auto size = static_cast<std::int64_t>(drive.size());
    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Forward, 0, 1024), hit);
    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Backward, size - 1, 1024), hit);
    // The start is inclusive, so one step past the hit in the direction of the search leaves
    // nothing to find. For a hit at 0 the backward start is -1, before the drive; for a hit on the
    // last byte the forward start is the drive's size.
    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Forward, hit + 1, 1024), -1);
    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Backward, hit - 1, 1024), -1);
}

INSTANTIATE_TEST_SUITE_P(Table, SearcherEdge, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

struct WalkCase {
    const char* name;
    const char* text;
    PatternEncoding encoding;
    std::uint32_t chunk;
    // The range that a hit must lie in, with an exclusive end; INT64_MAX runs to the end of the
    // drive.
    std::int64_t begin;
    std::int64_t end;
};

constexpr WalkCase kWalkCases[] = {
    {"OverlappingHits", "AA AA", PatternEncoding::HexBytes, 1024, 0, INT64_MAX},
    {"Wildcards", "01 ?? ?? 02", PatternEncoding::HexBytes, 1536, 0, INT64_MAX},
    {"AnyCase", "Fat", PatternEncoding::AsciiIgnoringCase, 512, 0, INT64_MAX},
    {"Utf16Text", "\x83\x65\x83\x58", PatternEncoding::Utf16Le, 2048, 0, INT64_MAX},
    {"WithinAVolume", "01 ?? ?? 02", PatternEncoding::HexBytes, 1024, 1000, 6000},
    {"LongRunOfOneByte", "AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA "
                         "AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA",
     PatternEncoding::HexBytes, 512, 0, INT64_MAX},
};

// Every hit in turn, going on from just past the last, both ways: the same
// list as the reference's, each hit once.
class SearcherWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(SearcherWalk, MeetsEveryHitOnceInEachDirection)
{
    const WalkCase& c = GetParam();
    const SearchPattern pattern = ParsePattern(c.text, c.encoding);
    ASSERT_TRUE(pattern.valid);
    std::mt19937 random(11);
    // A drive of a few bytes, so that partial and whole hits abound; a run
    // of 0xAA long enough for the long pattern to hit many times.
    std::vector<std::uint8_t> drive(16 * kSector + 100);
    const std::uint8_t alphabet[] = {0x00, 0x01, 0x02, 0xAA, 'F', 'f', 'a', 'T', 't', 0x65, 0x30, 0x58};
    for (auto& byte : drive)
        byte = alphabet[random() % sizeof alphabet];
    // Bytes 3000 to 3299. For AA AA that makes 299 overlapping hits, at 3000 to 3298, which a
    // search that went on by the pattern's length would not all meet.
    std::fill(drive.begin() + 3000, drive.begin() + 3300, 0xAA);
    // Copies at both ends, across chunk boundaries and the volume's ends.
    for (const std::size_t at : {std::size_t{0}, std::size_t{c.chunk} * 2 - 1, std::size_t{995}, std::size_t{5998}, drive.size() - pattern.Length()}) {
        // The copies come after the random fill and the run, so that neither overwrites them. In
        // the volume case 995 lies before the begin at 1000, and the four bytes from 5998 reach
        // past the end at 6000, so neither may count. The last copy sits in the 100 bytes that
        // make no whole sector and so are not searched.
        std::vector<std::uint8_t> copy(pattern.values);
        // Only bits that the mask leaves free are changed, so the copy still matches while its
        // wildcards vary.
        for (std::size_t i = 0; i < copy.size(); ++i)
            copy[i] |= static_cast<std::uint8_t>(random() & ~pattern.masks[i]);
        Plant(drive, at, copy);
    }
    CMemorySource source(drive, kSector);
    for (const bool ahead : {false, true}) {
        source.readsAhead = ahead;
        for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
            const bool forward = direction == SearchDirection::Forward;
            std::int64_t start = forward ? 0 : INT64_MAX;
            for (int found = 0;; ++found) {
                const std::int64_t expected = naivesearch::Find(pattern, drive, kSector, {}, c.begin, c.end, direction, start);
                const std::int64_t hit = SearchOnce(source, pattern, direction, start, c.chunk, c.begin, c.end);
                ASSERT_EQ(hit, expected) << (forward ? "forward" : "backward") << " from " << start << (ahead ? ", reading ahead" : "");
                if (hit < 0) {
                    // found is the number of hits before the first miss. A case with fewer than
                    // two would say little about going on from a hit, so it fails.
                    EXPECT_GT(found, 1);
                    break;
                }
                // One byte on, not a pattern length, so that overlapping hits are met one by one.
                start = forward ? hit + 1 : hit - 1;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SearcherWalk, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// One read a Step, each a whole chunk after the first, and the progress
// adds up to the range.
TEST(Searcher, ReadsOneAlignedChunkAStepAndCountsProgress)
{
    CMemorySource source(std::vector<std::uint8_t>(10 * kSector + 7), kSector);
    // Start 700 is in the sector at 512 and reading begins there, so the total is 5120 - 512 =
    // 4608 bytes. The first read is cut to 1536 to end on the chunk boundary at 2048; the later
    // ones are aligned, and the last stops at 5120, the end of the whole sectors.
    CSearcher searcher(source, Hex("12 34"), 0, INT64_MAX, SearchDirection::Forward, 700, 2048);
    EXPECT_EQ(searcher.GetBytesTotal(), 10 * 512 - 512);
    std::vector<std::int64_t> reached;
    while (searcher.Step() == SearchState::Running)
        reached.push_back(searcher.GetAddressReached());
    EXPECT_EQ(searcher.GetState(), SearchState::NotFound);
    // The Step that ends the search does not return Running and adds no entry, so three reads
    // leave two addresses.
    EXPECT_EQ(reached, (std::vector<std::int64_t>{2048, 4096}));
    EXPECT_EQ(searcher.GetBytesDone(), searcher.GetBytesTotal());
    // The trailing 7 bytes make no whole sector: never read.
    EXPECT_EQ(source.reads, (std::vector<std::pair<std::int64_t, std::uint32_t>>{{512, 1536}, {2048, 2048}, {4096, 1024}}));

    // Going backward, 3000 lies in the sector that ends at 3072, so the first read covers 2048 to
    // 3071 and the second the whole chunk below it: 3072 bytes together.
    CSearcher backward(source, Hex("12 34"), 0, INT64_MAX, SearchDirection::Backward, 3000, 2048);
    source.reads.clear();
    EXPECT_EQ(RunToEnd(backward), SearchState::NotFound);
    EXPECT_EQ(source.reads, (std::vector<std::pair<std::int64_t, std::uint32_t>>{{2048, 1024}, {0, 2048}}));
    EXPECT_EQ(backward.GetBytesDone(), 3072);
}

// Every chunk after the first is read ahead while the one before is
// searched, and is the one the next Step takes, both ways.
TEST(Searcher, ReadsEachNextChunkAheadWhileSearchingOne)
{
    CMemorySource source(std::vector<std::uint8_t>(40 * kSector), kSector);
    source.readsAhead = true;
    for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
        source.reads.clear();
        source.readsTakenAhead = 0;
        CSearcher searcher(source, Hex("12 34"), 0, INT64_MAX, direction, direction == SearchDirection::Forward ? 0 : INT64_MAX, 4096);
        EXPECT_EQ(RunToEnd(searcher), SearchState::NotFound);
        // 40 sectors are 20480 bytes, five chunks of 4096. The first cannot be read ahead, as no
        // chunk before it is being searched, hence four.
        EXPECT_EQ(source.reads.size(), 5U);
        EXPECT_EQ(source.readsTakenAhead, 4);
    }
}

// A pattern longer than a chunk spans three chunks; each window holds the
// pattern length - 1 bytes before it.
TEST(Searcher, FindsAPatternLongerThanAChunk)
{
    std::vector<std::uint8_t> drive = RandomDrive(20 * kSector, 9);
    std::vector<std::uint8_t> mark(1300);
    std::mt19937 random(4);
    for (auto& byte : mark)
        byte = static_cast<std::uint8_t>(random());
    Plant(drive, 3000, mark);
    std::string text;
    for (const std::uint8_t byte : mark)
        text += "0123456789abcdef"[byte >> 4], text += "0123456789abcdef"[byte & 15];
    const SearchPattern pattern = Hex(text.c_str());
    CMemorySource source(drive, kSector);
    // The mark fills bytes 3000 to 4299, so with 512-byte chunks it touches those from 2560 to
    // 4607 and no single one holds it. Forward from 3001 its first byte is already behind the
    // start.
    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Forward, 0, 512), 3000);
    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Backward, INT64_MAX, 512), 3000);
    EXPECT_EQ(SearchOnce(source, pattern, SearchDirection::Forward, 3001, 512), -1);
}

TEST(Searcher, NothingToSearchEndsAtOnce)
{
    CMemorySource source(std::vector<std::uint8_t>(4 * kSector), kSector);
    const SearchPattern pattern = Hex("00 00");
    // These searchers are NotFound from construction on, before a Step, and Step leaves them so
    // without a read. The drive's last byte is 2047, where a two-byte pattern no longer fits, and
    // the range from 100 to 101 holds a single byte.
    CSearcher pastTheEnd(source, pattern, 0, INT64_MAX, SearchDirection::Forward, 4 * kSector - 1);
    CSearcher beforeTheStart(source, pattern, 0, INT64_MAX, SearchDirection::Backward, -1);
    CSearcher narrowerThanThePattern(source, pattern, 100, 101, SearchDirection::Forward, 0);
    CSearcher refused(source, ParsePattern("", PatternEncoding::HexBytes), 0, INT64_MAX, SearchDirection::Forward, 0);
    for (CSearcher* searcher : {&pastTheEnd, &beforeTheStart, &narrowerThanThePattern, &refused}) {
        EXPECT_EQ(searcher->GetState(), SearchState::NotFound);
        EXPECT_EQ(searcher->Step(), SearchState::NotFound);
    }
    EXPECT_TRUE(source.reads.empty());
}

// Unreadable sectors: skipped after one more read each, counted, the first
// hundred listed; hits in readable sectors on either side are found, none
// that would need an unreadable byte.
TEST(Searcher, SkipsCountsAndListsUnreadableSectors)
{
    std::vector<std::uint8_t> drive(300 * kSector);
    const std::vector<std::uint8_t> mark{0xC0, 0xFF, 0xEE};
    Plant(drive, 10 * kSector - 1, mark);     // touches bad sector 10
    Plant(drive, 32 * 4096 - 1, mark);        // straddles two readable chunks after the bad ones
    CMemorySource source(drive, kSector);
    std::set<std::int64_t> bad;
    for (std::int64_t s = 10; s < 160; ++s)
        bad.insert(s * kSector);
    source.badSectors = bad;
    const SearchPattern pattern = Hex("C0 FF EE");

    CSearcher searcher(source, pattern, 0, INT64_MAX, SearchDirection::Forward, 0, 4096);
    EXPECT_EQ(RunToEnd(searcher), SearchState::Found);
    EXPECT_EQ(searcher.GetHit(), naivesearch::Find(pattern, drive, kSector, bad, 0, INT64_MAX, SearchDirection::Forward, 0));
    // The mark at 5119 has only its first byte in a readable sector, so the first hit is the one
    // at 131071, split between the two chunks that meet at 131072.
    EXPECT_EQ(searcher.GetHit(), 32 * 4096 - 1);
    EXPECT_EQ(searcher.GetBadSectorCount(), 150);
    ASSERT_EQ(searcher.GetBadSectors().size(), CSearcher::kBadSectorsKept);
    EXPECT_EQ(searcher.GetBadSectors().front(), 10 * 512);
    EXPECT_EQ(searcher.GetBadSectors().back(), 109 * 512);
    // Each bad sector read twice: in its chunk, then alone.
    EXPECT_EQ(std::count(source.reads.begin(), source.reads.end(), std::pair<std::int64_t, std::uint32_t>{10 * 512, 512}), 1);

    source.reads.clear();
    // 249 * 512 is 127488, below the mark at 131071, so only the mark that reaches into sector 10
    // is left and nothing is found. Unreadable bytes still count as done.
    CSearcher backward(source, pattern, 0, INT64_MAX, SearchDirection::Backward, 249 * kSector, 4096);
    EXPECT_EQ(RunToEnd(backward), SearchState::NotFound);
    EXPECT_EQ(backward.GetBadSectorCount(), 150);
    EXPECT_EQ(backward.GetBytesDone(), backward.GetBytesTotal());
}

// Bad sectors in a drive of mixed hits, against the reference, with chunks
// of every size the table walks.
TEST(Searcher, HitsBesideBadSectorsMatchTheReference)
{
    std::vector<std::uint8_t> drive = RandomDrive(40 * kSector, 3);
    for (std::size_t at = 100; at + 2 < drive.size(); at += 411)
        Plant(drive, at, {0x5A, 0x00, 0xA5});
    const SearchPattern pattern = Hex("5A ?? A5");
    CMemorySource source(drive, kSector);
    source.badSectors = {3 * 512, 4 * 512, 9 * 512, 17 * 512, 39 * 512};
    for (const bool ahead : {false, true}) {
        source.readsAhead = ahead;
        for (const std::uint32_t chunk : {512U, 2048U, 3584U}) {
            for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
                std::int64_t start = direction == SearchDirection::Forward ? 0 : INT64_MAX;
                for (;;) {
                    const std::int64_t expected = naivesearch::Find(pattern, drive, kSector, source.badSectors, 0, INT64_MAX, direction, start);
                    const std::int64_t hit = SearchOnce(source, pattern, direction, start, chunk);
                    ASSERT_EQ(hit, expected) << "chunk " << chunk << " from " << start << (ahead ? ", reading ahead" : "");
                    if (hit < 0)
                        break;
                    start = direction == SearchDirection::Forward ? hit + 1 : hit - 1;
                }
            }
        }
    }
}

struct EndCase {
    const char* name;
    SpanRead read;
    // How many reads go through before the one that returns the case's result; with 0 the very
    // first read ends the search.
    std::int64_t afterReads;
    SearchState state;
};

constexpr EndCase kEndCases[] = {
    {"MediumChangedAtTheFirstRead", SpanRead::MediumChanged, 0, SearchState::MediumChanged},
    {"MediumChangedAtTheSecondChunk", SpanRead::MediumChanged, 1, SearchState::MediumChanged},
    {"MediumGone", SpanRead::MediumGone, 2, SearchState::MediumGone},
    {"DriveHeldByAnotherProgram", SpanRead::Held, 2, SearchState::DriveHeld},
    {"ReadGivenUp", SpanRead::GivenUp, 1, SearchState::Stopped},
    // Reads 2 and on come from the retry of the bad chunk.
    {"MediumChangedWhileRetrying", SpanRead::MediumChanged, 3, SearchState::MediumChanged},
};

class SearcherEnd : public testing::TestWithParam<EndCase> {};

TEST_P(SearcherEnd, EndsWithTheDrivesState)
{
    const EndCase& c = GetParam();
    std::vector<std::uint8_t> drive(64 * kSector);
    // A hit in the last two bytes, which a search that went on after the end would report.
    Plant(drive, drive.size() - 2, {0x99, 0x99});
    CMemorySource source(drive, kSector);
    // Sector 4 starts the second 2048-byte chunk, so read 0 takes the first chunk, read 1 fails on
    // the second, and its retry begins with read 2.
    source.badSectors = {4 * kSector};
    source.endAfterReads = c.afterReads;
    source.endWith = c.read;
    for (const bool ahead : {false, true}) {
        source.readsAhead = ahead;
        source.reads.clear();
        CSearcher searcher(source, Hex("99 99"), 0, INT64_MAX, SearchDirection::Forward, 0, 2048);
        EXPECT_EQ(RunToEnd(searcher), c.state);
        EXPECT_EQ(searcher.GetHit(), -1);
        // afterReads plus the read that ended the search: nothing is read after that one, and
        // reading ahead does not change the number.
        EXPECT_EQ(static_cast<std::int64_t>(source.reads.size()), c.afterReads + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SearcherEnd, testing::ValuesIn(kEndCases),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(Searcher, StopEndsBetweenChunksAndKeepsProgress)
{
    CMemorySource source(std::vector<std::uint8_t>(64 * kSector), kSector);
    CSearcher searcher(source, Hex("01"), 0, INT64_MAX, SearchDirection::Forward, 0, 4096);
    EXPECT_EQ(searcher.Step(), SearchState::Running);
    // Stop shows at the next Step, which returns Stopped without reading, so progress stays at the
    // one chunk of 4096 bytes already searched.
    searcher.Stop();
    EXPECT_EQ(searcher.Step(), SearchState::Stopped);
    EXPECT_EQ(source.reads.size(), 1U);
    EXPECT_EQ(searcher.GetAddressReached(), 4096);
    EXPECT_EQ(searcher.GetBytesDone(), 4096);
}


// Areas that a mapfile marks bad are never read, as if each of their
// sectors failed, and no hit is taken across one.
struct SkipCase {
    const char* name;
    std::vector<SearchArea> areas;  // bytes, not yet whole sectors
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SkipCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SkipCase& c, std::ostream* out)
{
    *out << c.name;
}

// Areas are byte ranges with an exclusive end that widen to whole sectors: 5220 to 6145 in the
// unaligned case takes in sectors 10, 11 and 12, the last for a single byte. In the unordered case
// two areas meet at sector 7, and an area of one byte takes out sector 20.
const SkipCase kSkipCases[] = {
    {"OneSectorAligned", {{8 * kSector, 9 * kSector}}},
    {"UnalignedBytesWidenToTheirSectors", {{10 * kSector + 100, 12 * kSector + 1}}},
    {"AtTheDrivesStart", {{0, 3 * kSector}}},
    {"AtTheDrivesEnd", {{60 * kSector, 64 * kSector}}},
    {"ManyOutOfOrderAndTouching", {{40 * kSector, 41 * kSector}, {5 * kSector, 7 * kSector}, {7 * kSector, 8 * kSector}, {20 * kSector + 5, 20 * kSector + 6}}},
    {"LongerThanAChunk", {{16 * kSector, 30 * kSector}}},
    {"TheWholeDrive", {{0, 64 * kSector}}},
};

class SearcherSkip : public testing::TestWithParam<SkipCase> {};

TEST_P(SearcherSkip, NeverReadsTheAreasAndFindsWhatTheReferenceFinds)
{
    constexpr std::size_t kDrive = 64 * kSector;
    std::vector<std::uint8_t> drive(kDrive);
    // The mark on both sides of every area edge, inside areas and across them.
    const std::vector<std::uint8_t> mark{0x4D, 0x56};
    for (std::size_t at = 3; at + 2 < kDrive; at += 509)
        Plant(drive, at, mark);
    // A mark on an edge has one byte before it and one after. Where the edge is a sector border,
    // at least one of the two is skipped, so the mark is no hit. The check leaves out edges at 0
    // and at the drive's end, where one side has no byte.
    for (const SearchArea& area : GetParam().areas)
        for (const std::int64_t edge : {area.begin, area.end})
            if (edge >= 1 && edge + 1 < static_cast<std::int64_t>(kDrive))
                Plant(drive, static_cast<std::size_t>(edge - 1), mark);
    const SearchPattern pattern = Hex("4D 56");
    // The reference sees each skipped sector as one that fails.
    std::set<std::int64_t> skipped;
    // Rounding begin down takes in the sector of the first byte, and s < area.end the one that
    // holds the last: 5220 to 6145 gives 5120, 5632 and 6144. The set keeps a sector once even if
    // two areas share it.
    for (const SearchArea& area : GetParam().areas)
        for (std::int64_t s = area.begin / kSector * kSector; s < area.end; s += kSector)
            skipped.insert(s);
    auto touchesSkipped = [&skipped](const std::pair<std::int64_t, std::uint32_t>& read) {
        // Reads start on a sector border, so a skipped sector that a read touches starts at or
        // after read.first, and lower_bound finds the nearest. One that starts exactly where the
        // read ends is not touched, hence the strict comparison.
        const auto first = skipped.lower_bound(read.first);
        return first != skipped.end() && *first < read.first + read.second;
    };

    for (const std::uint32_t chunk : {1024U, 4096U}) {
        for (const bool ahead : {false, true}) {
            for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
                CMemorySource source(drive, kSector);
                source.readsAhead = ahead;
                std::int64_t start = direction == SearchDirection::Forward ? 0 : static_cast<std::int64_t>(kDrive);
                // The drive holds at most 65 marks from the loop and 8 on edges, so a search that
                // moves on ends well before 200; the limit keeps the walk finite.
                for (int n = 0; n < 200; ++n) {
                    const std::int64_t expected =
                        naivesearch::Find(pattern, drive, kSector, skipped, 0, INT64_MAX, direction, start);
                    CSearcher searcher(source, pattern, 0, INT64_MAX, direction, start, chunk);
                    // The areas are given to the searcher, not the source, so each new one is told
                    // before its first Step.
                    searcher.SkipAreas(GetParam().areas);
                    const SearchState state = RunToEnd(searcher);
                    const std::int64_t hit = state == SearchState::Found ? searcher.GetHit() : -1;
                    ASSERT_EQ(hit, expected) << "chunk " << chunk << (ahead ? ", reading ahead" : "")
                                             << (direction == SearchDirection::Forward ? ", forward" : ", backward");
                    if (hit < 0)
                        break;
                    start = direction == SearchDirection::Forward ? hit + 1 : hit - 1;
                }
                EXPECT_FALSE(source.misread);
                EXPECT_EQ(std::count_if(source.reads.begin(), source.reads.end(), touchesSkipped), 0);
                EXPECT_EQ(std::count_if(source.aheadReads.begin(), source.aheadReads.end(), touchesSkipped), 0);
            }
        }
    }

    // A search that finds nothing counts every skipped byte and reaches its end.
    CMemorySource source(drive, kSector);
    CSearcher searcher(source, Hex("11 22 33"), 0, INT64_MAX, SearchDirection::Forward, 0, 4096);
    searcher.SkipAreas(GetParam().areas);
    EXPECT_EQ(RunToEnd(searcher), SearchState::NotFound);
    // Whole sectors count, not the bytes named: the unaligned case names 925 bytes and skips 1536.
    EXPECT_EQ(searcher.GetSkippedBytes(), static_cast<std::int64_t>(skipped.size() * kSector));
    EXPECT_EQ(searcher.GetBytesDone(), searcher.GetBytesTotal());
}

INSTANTIATE_TEST_SUITE_P(Table, SearcherSkip, testing::ValuesIn(kSkipCases),
                         [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

}  // namespace
