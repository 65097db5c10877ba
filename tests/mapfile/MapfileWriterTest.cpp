// The writer: ddrescue's own layout, a text that reads back the same, and
// one that ddrescuelog reads with the same totals.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Ddrescue.h"
#include "mapfile/CMapfile.h"
#include "mapfile/MapfileReader.h"
#include "mapfile/MapfileWriter.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using S = MapfileStatus;

// Builds a mapfile from blocks given in order. The current position, status and pass are set apart
// from the blocks, so a test that cares only for blocks can leave them at their defaults.
CMapfile MapfileOf(std::initializer_list<MapfileBlock> blocks, std::int64_t pos = 0, S status = S::kNonTried,
                   int pass = 1)
{
    CMapfile mapfile;
    mapfile.SetCurrent(pos, status, pass);
    MapfileFault fault = MapfileFault::kNone;
    // EXPECT_TRUE, because ASSERT_TRUE returns without a value and cannot stand in a function that
    // returns one. A refused block therefore fails the test, but the blocks after it are still
    // tried.
    for (const MapfileBlock& block : blocks)
        EXPECT_TRUE(mapfile.Append(block, fault));
    return mapfile;
}

// Blocks of every status and of sizes from one byte to past 32 bits.
CMapfile RandomMapfile(unsigned seed, int count)
{
    // The standard fixes what this generator yields for a seed, so a seed that fails gives the
    // same numbers when run again.
    std::mt19937_64 random(seed);
    const S statuses[] = {S::kNonTried, S::kNonTrimmed, S::kNonScraped, S::kBadSector, S::kFinished};
    CMapfile mapfile;
    // Any position below 4 GiB, drawn apart from the blocks, so it may lie outside them.
    mapfile.SetCurrent(static_cast<std::int64_t>(random() % 0x100000000), S::kNonScraped, 2);
    std::int64_t pos = static_cast<std::int64_t>(random() % 4096);
    MapfileFault fault = MapfileFault::kNone;
    for (int i = 0; i < count; ++i) {
        const int shift = static_cast<int>(random() % 40);
        // Drawing the exponent first makes short blocks as likely as long ones. A shift of 0 gives
        // 1 + 0 = 1 byte; a shift of 39 gives at most 2^39 = 549755813888 bytes. The one that is
        // shifted has to be 64 bits wide, since the shift goes past 31.
        const std::int64_t size = 1 + static_cast<std::int64_t>(random() % (std::uint64_t{1} << shift));
        EXPECT_TRUE(mapfile.Append({pos, size, statuses[random() % 5]}, fault));
        // Each block begins where the last one ended, so the map has no gaps or overlaps.
        // Neighbours may draw the same status.
        pos += size;
    }
    return mapfile;
}

TEST(MapfileWriter, LaysOutTheTextAsDdrescueDoes)
{
    // The blocks adjoin: 0x117000 + 0x200 = 0x117200, and so on up to 0x120000. The last size has
    // eleven hexadecimal digits, which shows that eight is the least width and not a limit.
    const CMapfile mapfile = MapfileOf({{0, 0x117000, S::kFinished},
                                        {0x117000, 0x200, S::kBadSector},
                                        {0x117200, 0x1000, S::kNonScraped},
                                        {0x118200, 0x7E00, S::kNonTrimmed},
                                        {0x120000, 0x123456789AB, S::kNonTried}},
                                       0x120000, S::kNonTried, 1);
    EXPECT_EQ(WriteMapfile(mapfile, "Command line: morvane --domain-mapfile"),
              "# Mapfile. Created by Morvane version " MORVANE_VERSION "\n"
              "# Command line: morvane --domain-mapfile\n"
              "# current_pos  current_status  current_pass\n"
              "0x00120000     ?               1\n"
              "#      pos        size  status\n"
              "0x00000000  0x00117000  +\n"
              "0x00117000  0x00000200  -\n"
              "0x00117200  0x00001000  /\n"
              "0x00118200  0x00007E00  *\n"
              "0x00120000  0x123456789AB  ?\n");
}

TEST(MapfileWriter, NoteStaysACommentWhateverItHolds)
{
    const CMapfile mapfile = MapfileOf({{0, 512, S::kFinished}});
    // The line feed has to open a new comment line, while the carriage return and the escape
    // become question marks. The tail looks like a block line, so reading the text back shows
    // whether it stayed inside the comment.
    const std::string text = WriteMapfile(mapfile, "two\nlines\rwith\x1b[31m 0 512 -");
    EXPECT_NE(text.find("# two\n# lines?with?[31m 0 512 -\n"), std::string::npos) << text;
    CMapfile read;
    MapfileError error;
    ASSERT_TRUE(ReadMapfile(text, read, error)) << error.message;
    EXPECT_EQ(read.GetBlocks(), mapfile.GetBlocks());
}

TEST(MapfileWriter, WhatItWritesReadsBackTheSame)
{
    // Twenty maps of 200 blocks each. The trace puts the seed into a failure's message, which is
    // enough to build that map again.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const CMapfile mapfile = RandomMapfile(seed, 200);
        CMapfile read;
        MapfileError error;
        ASSERT_TRUE(ReadMapfile(WriteMapfile(mapfile), read, error)) << error.message;
        EXPECT_EQ(read.GetBlocks(), mapfile.GetBlocks());
        EXPECT_EQ(read.GetCurrentPos(), mapfile.GetCurrentPos());
        EXPECT_EQ(read.GetCurrentStatus(), mapfile.GetCurrentStatus());
        EXPECT_EQ(read.GetCurrentPass(), mapfile.GetCurrentPass());
    }
}

TEST(MapfileWriter, DdrescuelogReadsItWithTheSameTotals)
{
    if (!ddrescue::HaveTools())
        SKIP_OR_FAIL() << "ddrescue and ddrescuelog (Debian's gddrescue) are needed";
    imagetools::TempDir dir;
    // Small blocks, whose totals ddrescuelog shows to the byte, and large
    // ones, with neighbours of one status that it counts as one area.
    const CMapfile cases[] = {
        RandomMapfile(7, 50),
        MapfileOf({{0, 1000, S::kFinished}, {1000, 24, S::kFinished}, {1024, 512, S::kBadSector},
                   {1536, 512, S::kNonScraped}, {2048, 3, S::kNonTrimmed}, {2051, 999999, S::kNonTried}},
                  2051, S::kNonTrimmed, 1),
    };
    for (const CMapfile& mapfile : cases) {
        const std::string path = dir.File("written.map");
        const std::string text = WriteMapfile(mapfile);
        imagetools::WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        // A fresh map for each case, so that no total is carried over from the case before.
        std::map<MapfileStatus, ddrescue::ShownTotal> shown;
        ASSERT_TRUE(ddrescue::ShowStatus(path, shown)) << imagetools::LastFailure() << text;
        // In the second case the finished total is 1000 + 24 = 1024 bytes in one area, because our
        // totals must join neighbours of one status as the tool does.
        EXPECT_EQ(shown, ddrescue::OurTotals(mapfile)) << text;
    }
}

}  // namespace
