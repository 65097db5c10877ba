// Hand-written mapfiles: every fault of the format refused with its line,
// and the forms that ddrescue 1.27 reads taken as it takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapfile/CMapfile.h"
#include "mapfile/MapfileReader.h"

namespace {

using S = MapfileStatus;

// One text that ReadMapfile must refuse, with the fault and the line it must name.
struct RefusedCase {
    const char* name;
    const char* text;
    // Counted from 1, with comments and blank lines included. When the status line never comes, it
    // is the line after the last newline: "OnlyComments" has three lines and expects 4, and the
    // empty text expects 1.
    std::size_t line;
    MapfileFault fault;
};

// Apart from the longer texts that test line counting, each row breaks one rule, so that the fault
// expected is the only one present. Some numbers sit just past a limit: 0x8000000000000000 is one
// more than the largest int64_t, and in "EndPastLargestPosition" position and size each fit but
// their sum, 1 + 0x7FFFFFFFFFFFFFFF, does not. "09" is refused because a leading zero makes a
// block's number octal. An empty block is a fault except as the first one at position 0, which the
// accepted cases below cover.
constexpr RefusedCase kRefused[] = {
    {"Empty", "", 1, MapfileFault::kNoStatusLine},
    {"OnlyComments", "# Mapfile\n\n   # more\n", 4, MapfileFault::kNoStatusLine},
    {"StatusLineOfOneField", "0x0\n0 512 +\n", 1, MapfileFault::kMissingField},
    {"StatusLineOfFourFields", "0 + 1 2\n0 512 +\n", 1, MapfileFault::kExtraField},
    {"StatusLineUnknownStatus", "0 x 1\n", 1, MapfileFault::kUnknownStatus},
    {"StatusLineNegativePos", "-1 + 1\n", 1, MapfileFault::kNegativeNumber},
    {"PassZero", "0 + 0\n", 1, MapfileFault::kBadPass},
    {"PassInHex", "0 + 0x2\n", 1, MapfileFault::kBadPass},
    {"PassTooLarge", "0 + 4294967296\n", 1, MapfileFault::kBadPass},
    {"BlockOfTwoFields", "0 + 1\n0 512\n", 2, MapfileFault::kMissingField},
    {"BlockOfFourFields", "0 + 1\n0 512 + junk\n", 2, MapfileFault::kExtraField},
    {"UnknownStatus", "0 + 1\n0 512 x\n", 2, MapfileFault::kUnknownStatus},
    {"PhaseStatusOnABlock", "0 + 1\n0 512 F\n", 2, MapfileFault::kUnknownStatus},
    {"StatusOfTwoCharacters", "0 + 1\n0 512 ++\n", 2, MapfileFault::kUnknownStatus},
    {"HashInsideAField", "0 + 1\n0 512 +#x\n", 2, MapfileFault::kUnknownStatus},
    {"WordForANumber", "0 + 1\nzero 512 +\n", 2, MapfileFault::kBadNumber},
    {"HexPrefixWithoutDigits", "0 + 1\n0x 512 +\n", 2, MapfileFault::kBadNumber},
    {"NineInOctal", "0 + 1\n0 09 +\n", 2, MapfileFault::kBadNumber},
    {"HexDigitInDecimal", "0 + 1\n0 12a +\n", 2, MapfileFault::kBadNumber},
    {"SuffixOnANumber", "0 + 1\n0 512s +\n", 2, MapfileFault::kBadNumber},
    {"SignAlone", "0 + 1\n- 512 +\n", 2, MapfileFault::kBadNumber},
    {"NumberPast63Bits", "0 + 1\n0 0x8000000000000000 +\n", 2, MapfileFault::kBadNumber},
    {"DecimalPast63Bits", "0 + 1\n0 99999999999999999999 +\n", 2, MapfileFault::kBadNumber},
    {"NegativeSize", "0 + 1\n0 -512 +\n", 2, MapfileFault::kNegativeNumber},
    {"NegativePos", "0 + 1\n-512 512 +\n", 2, MapfileFault::kNegativeNumber},
    {"EmptyBlockAfterOthers", "0 + 1\n0 512 +\n512 0 -\n1024 512 -\n", 3, MapfileFault::kEmptyBlock},
    {"EmptyBlockNotAtZero", "0 + 1\n512 0 +\n", 2, MapfileFault::kEmptyBlock},
    {"EndPastLargestPosition", "0 + 1\n1 0x7FFFFFFFFFFFFFFF +\n", 2, MapfileFault::kPastLargestPosition},
    {"Gap", "0 + 1\n0 512 +\n1024 512 -\n", 3, MapfileFault::kGap},
    {"GapAfterTheEmptyStart", "0 + 1\n0 0 ?\n512 512 -\n", 3, MapfileFault::kGap},
    {"Overlap", "0 + 1\n0 1024 +\n512 512 -\n", 3, MapfileFault::kOverlap},
    {"SameBlockTwice", "0 + 1\n0 512 +\n0 512 +\n", 3, MapfileFault::kOverlap},
    {"FaultAfterManyGoodLines", "# c\n0 ? 1\n# pos size status\n0 512 +\n512 512 -\n1024 512 ?\n\n1536 512 q\n", 8,
     MapfileFault::kUnknownStatus},
    {"LinesCountedAcrossCrLf", "0 + 1\r\n0 512 +\r\n1024 512 -\r\n", 3, MapfileFault::kGap},
};

class RefusedMapfile : public testing::TestWithParam<RefusedCase> {};

// Reads each bad text into a mapfile that already holds something, to check both the error and
// that a failed read leaves its target as it was.
TEST_P(RefusedMapfile, NamesTheLineAndTheFaultAndKeepsWhatWasLoaded)
{
    const RefusedCase& c = GetParam();
    CMapfile mapfile;
    MapfileFault appended = MapfileFault::kNone;
    // No text in kRefused has this position or status on its status line, so a value taken over
    // from a refused text would show in the checks at the end.
    mapfile.SetCurrent(0x4000, S::kBadSector, 3);
    ASSERT_TRUE(mapfile.Append({0, 0x4000, S::kFinished}, appended));
    const CMapfile before = mapfile;

    MapfileError error;
    EXPECT_FALSE(ReadMapfile(c.text, mapfile, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.fault, c.fault) << error.message;
    // rfind with position 0 tests for a prefix: the message must begin with the line and the
    // fault's description, and may go on with details, as it does for gaps and overlaps.
    EXPECT_EQ(error.message.rfind("line " + std::to_string(c.line) + ": " + DescribeMapfileFault(c.fault), 0), 0U)
        << error.message;
    // Nothing of the refused text is half-loaded.
    EXPECT_EQ(mapfile.GetBlocks(), before.GetBlocks());
    EXPECT_EQ(mapfile.GetCurrentPos(), 0x4000);
    EXPECT_EQ(mapfile.GetCurrentStatus(), S::kBadSector);
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedMapfile, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the whole message, where the table's test checks its beginning only. In the first text
// the block before ends at 0 + 0x200 and the next begins at 0x400, which is a gap; in the second
// it ends at 0x400 and the next begins at 0x200, which is an overlap.
TEST(RefusedMapfile, GapAndOverlapSayWhereTheBlocksMeet)
{
    CMapfile mapfile;
    MapfileError error;
    ASSERT_FALSE(ReadMapfile("0 + 1\n0 0x200 +\n0x400 0x200 -\n", mapfile, error));
    EXPECT_EQ(error.message, "line 3: the blocks leave a gap (the block before ends at 0x200, this one begins at 0x400)");
    ASSERT_FALSE(ReadMapfile("0 + 1\n0 0x400 +\n0x200 0x200 -\n", mapfile, error));
    EXPECT_EQ(error.message, "line 3: the blocks overlap (the block before ends at 0x400, this one begins at 0x200)");
}

// One text that ReadMapfile must take, with the status line's three values and the blocks it must
// give.
struct AcceptedCase {
    const char* name;
    const char* text;
    std::int64_t currentPos;
    S currentStatus;
    // Expected to be 1 when the status line has only two fields.
    int currentPass;
    // In the order of the text and not merged. Left empty when the text has a status line alone,
    // or only the empty block at 0, which is accepted but not stored.
    std::vector<MapfileBlock> blocks;
};

// Numbers follow C's prefixes, so in "DecimalHexAndOctal" 01000 is octal for 512 and the next
// block, at decimal 512, meets it exactly. The pass is the exception and is always decimal: 010
// gives 10, not 8. The first block may begin after 0, but each later one must begin where the one
// before ends, as 0x117000 + 0x200 = 0x117200 does in the first case.
const AcceptedCase kAccepted[] = {
    {"AsDdrescueWritesIt",
     "# Mapfile. Created by GNU ddrescue version 1.27\n"
     "# current_pos  current_status  current_pass\n"
     "0x00120000     ?               1\n"
     "#      pos        size  status\n"
     "0x00000000  0x00117000  +\n"
     "0x00117000  0x00000200  -\n"
     "0x00117200  0x00001000  /\n"
     "0x00118200  0x00007E00  *\n"
     "0x00120000  0x00048000  ?\n",
     0x120000, S::kNonTried, 1,
     {{0, 0x117000, S::kFinished}, {0x117000, 0x200, S::kBadSector}, {0x117200, 0x1000, S::kNonScraped},
      {0x118200, 0x7E00, S::kNonTrimmed}, {0x120000, 0x48000, S::kNonTried}}},
    {"StatusLineOfTwoFieldsAsBefore120", "0x400 -\n0 0x400 +\n0x400 0x200 -\n", 0x400, S::kBadSector, 1,
     {{0, 0x400, S::kFinished}, {0x400, 0x200, S::kBadSector}}},
    {"DecimalHexAndOctal", "16 F 12\n0 01000 +\n512 0X200 -\n0x400 1024 ?\n", 16, S::kFilling, 12,
     {{0, 512, S::kFinished}, {512, 512, S::kBadSector}, {1024, 1024, S::kNonTried}}},
    {"PassWithLeadingZeroIsDecimal", "0 G 010\n", 0, S::kGenerating, 10, {}},
    {"SignsAsSscanfTakesThem", "+0 + 1\n-0 +512 +\n", 0, S::kFinished, 1, {{0, 512, S::kFinished}}},
    {"CommentsAfterWhiteSpaceAndBlankLines", "\n  # heading\n0 + 1 # where\n\n\t0 512 +\t# the only block\n", 0,
     S::kFinished, 1, {{0, 512, S::kFinished}}},
    {"CrLfAndTabs", "0\t+\t1\r\n0\t512\t+\r\n", 0, S::kFinished, 1, {{0, 512, S::kFinished}}},
    {"NoNewlineAtTheEnd", "0 + 1\n0 512 +", 0, S::kFinished, 1, {{0, 512, S::kFinished}}},
    {"StatusLineAlone", "0 + 1\n", 0, S::kFinished, 1, {}},
    {"EmptyDomainBlock", "0 ? 1\n0 0 ?\n", 0, S::kNonTried, 1, {}},
    {"EmptyStartThenBlocks", "0 ? 1\n0 0 ?\n0 512 +\n", 0, S::kNonTried, 1, {{0, 512, S::kFinished}}},
    {"FirstBlockAfterZero", "0 + 1\n0x1000 0x200 +\n", 0, S::kFinished, 1, {{0x1000, 0x200, S::kFinished}}},
    {"UpToTheLargestPosition", "0 + 1\n0 0x7FFFFFFFFFFFFFFF -\n", 0, S::kFinished, 1,
     {{0, 0x7FFFFFFFFFFFFFFF, S::kBadSector}}},
    {"NeighboursOfOneStatusStayApart", "0 + 1\n0 512 +\n512 512 +\n", 0, S::kFinished, 1,
     {{0, 512, S::kFinished}, {512, 512, S::kFinished}}},
};

class AcceptedMapfile : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedMapfile, ReadsTheStatusLineAndTheBlocks)
{
    const AcceptedCase& c = GetParam();
    CMapfile mapfile;
    MapfileError error;
    ASSERT_TRUE(ReadMapfile(c.text, mapfile, error)) << error.message;
    // Success must be visible in the error too, not just in the return value.
    EXPECT_EQ(error.fault, MapfileFault::kNone);
    EXPECT_EQ(mapfile.GetCurrentPos(), c.currentPos);
    EXPECT_EQ(mapfile.GetCurrentStatus(), c.currentStatus);
    EXPECT_EQ(mapfile.GetCurrentPass(), c.currentPass);
    EXPECT_EQ(mapfile.GetBlocks(), c.blocks);
}

INSTANTIATE_TEST_SUITE_P(Forms, AcceptedMapfile, testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks are half-open: the one at 0x200 with size 0x200 holds 0x3FF, and 0x400 belongs to the
// next. The last ends at 0x600 + 0x400 = 0xA00, the first position after it. Positions that no
// block covers, negative ones included, read as non-tried.
TEST(MapfileLookup, StatusAtEachEdgeAndOutside)
{
    CMapfile mapfile;
    MapfileError error;
    ASSERT_TRUE(ReadMapfile("0 + 1\n0x200 0x200 +\n0x400 0x200 -\n0x600 0x400 /\n", mapfile, error));
    EXPECT_EQ(mapfile.GetStatusAt(0), S::kNonTried);  // before the first block
    EXPECT_EQ(mapfile.GetStatusAt(0x1FF), S::kNonTried);
    EXPECT_EQ(mapfile.GetStatusAt(0x200), S::kFinished);
    EXPECT_EQ(mapfile.GetStatusAt(0x3FF), S::kFinished);
    EXPECT_EQ(mapfile.GetStatusAt(0x400), S::kBadSector);
    EXPECT_EQ(mapfile.GetStatusAt(0x9FF), S::kNonScraped);
    EXPECT_EQ(mapfile.GetStatusAt(0xA00), S::kNonTried);  // after the last
    EXPECT_EQ(mapfile.GetStatusAt(-1), S::kNonTried);
    // The extent begins at the first block, not at 0, though lookups before it still give an
    // answer.
    EXPECT_EQ(mapfile.GetBegin(), 0x200);
    EXPECT_EQ(mapfile.GetEnd(), 0xA00);
    EXPECT_EQ(mapfile.GetTotal(S::kFinished).bytes, 0x200);
    EXPECT_EQ(mapfile.GetTotal(S::kNonScraped).areas, 1U);
    // A status that no block has gives a total of zero areas.
    EXPECT_EQ(mapfile.GetTotal(S::kNonTrimmed).areas, 0U);
}

// Appends five blocks, of which the first two join, the third stays apart and the last two are
// refused, each for another reason.
TEST(MapfileAppend, MergedJoinsOnlyNeighboursOfOneStatusAndRefusesAsAppendDoes)
{
    CMapfile mapfile;
    MapfileFault fault = MapfileFault::kNone;
    EXPECT_TRUE(mapfile.AppendMerged({0, 512, S::kFinished}, fault));
    // Begins at 512, where the first block ends, and has its status, so the first block grows to
    // 1024 bytes.
    EXPECT_TRUE(mapfile.AppendMerged({512, 512, S::kFinished}, fault));
    EXPECT_TRUE(mapfile.AppendMerged({1024, 512, S::kNonTried}, fault));
    // The blocks end at 1024 + 512 = 1536, so one at 2048 leaves a gap. Having the same status as
    // its neighbour does not excuse it.
    EXPECT_FALSE(mapfile.AppendMerged({2048, 512, S::kNonTried}, fault));
    EXPECT_EQ(fault, MapfileFault::kGap);
    // Begins at 1536, where it should, so only its status can be at fault: kGenerating may stand
    // on the status line but not on a block.
    EXPECT_FALSE(mapfile.AppendMerged({1536, 512, S::kGenerating}, fault));
    EXPECT_EQ(fault, MapfileFault::kUnknownStatus);
    // Two blocks from three accepted calls, and no trace of the two refused ones.
    const std::vector<MapfileBlock> expected{{0, 1024, S::kFinished}, {1024, 512, S::kNonTried}};
    EXPECT_EQ(mapfile.GetBlocks(), expected);
}

}  // namespace
