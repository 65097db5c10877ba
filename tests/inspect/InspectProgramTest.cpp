// `morvane --inspect`, the real program run without a display or a
// terminal: its rows in both forms, what it writes of data from the card,
// and its exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ImageTools.h"
#include "tests/support/ShellRun.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;
using shellrun::Lines;
using shellrun::Outcome;

Outcome RunProgram(const std::string& arguments)
{
    return shellrun::Run(MORVANE_PROGRAM, arguments);
}

class InspectProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "setsid"}))
            SKIP_OR_FAIL() << "mkfs.fat or setsid is not installed";
        // A FAT16 volume whose label holds a quote and a backslash, which
        // mkfs.fat refuses to write: patched in.
        ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "16", "-s", "4", m_image,
                                     "32768"}))
            << imagetools::LastFailure();
        imagetools::PatchFile(m_image, 43, {'Q', '"', '\\', 'L', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
    }

    TempDir m_dir;
    std::string m_image = m_dir.File("card.img");
};

TEST_F(InspectProgram, PrintsOneTabSeparatedLineAField)
{
    const Outcome result = RunProgram("--inspect '" + m_image + "' 1f");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_GT(lines.size(), 20U) << result.out;
    EXPECT_EQ(lines[0], "0\t0\tStructure\t\tFatBootSector\tFAT ブートセクタ (FAT12/16 の形、データクラスタ 16343 個)\t");
    EXPECT_EQ(lines[3], "b\t2\tBPB_BytsPerSec\t00 02\t512\t1 セクタのバイト数\t");
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
    EXPECT_NE(result.out.find("2b\t11\tBS_VolLab\t51 22 5c 4c 20 20 20 20 20 20 20\t\"Q\"\\L       \"\t"), std::string::npos)
        << result.out;
}

TEST_F(InspectProgram, PrintsOneJsonObjectALineWithItsTextsEscaped)
{
    const Outcome result = RunProgram("--inspect --json '" + m_image + "' 0");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_GT(lines.size(), 20U);
    // Numbers for the offset and the length, strings for the rest, always
    // in this order.
    const std::regex object(R"(\{"offset":\d+,"length":\d+,"name":"[^"]*","bytes":"[^"]*","value":"([^"\\]|\\.)*",)"
                            R"("meaning":"([^"\\]|\\.)*","problem":"([^"\\]|\\.)*"\})");
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, object)) << line;
    EXPECT_EQ(lines[3], R"({"offset":11,"length":2,"name":"BPB_BytsPerSec","bytes":"00 02","value":"512",)"
                        R"("meaning":"1 セクタのバイト数","problem":""})");
    EXPECT_NE(result.out.find(R"("name":"BS_VolLab","bytes":"51 22 5c 4c 20 20 20 20 20 20 20","value":"\"Q\"\\L       \"")"),
              std::string::npos)
        << result.out;
}

// What the card holds is data: a name's byte that no code page 932
// character begins shows as U+FFFD, and nothing written is a control
// character, whatever the sector holds.
TEST_F(InspectProgram, NothingFromTheCardReachesTheTerminalAsAControl)
{
    std::vector<std::uint8_t> entry(32, 0);
    const std::string name = "\x1b]0;X\x07\x80" "ZTXT";
    for (std::size_t i = 0; i < 11; ++i)
        entry[i] = static_cast<std::uint8_t>(name[i]);
    entry[11] = 0x20;
    // The root directory: after the reserved sectors and two FATs.
    const std::vector<std::uint8_t> boot = imagetools::ReadFile(m_image);
    const int root = (boot[14] | boot[15] << 8) * 512 + 2 * (boot[22] | boot[23] << 8) * 512;
    imagetools::PatchFile(m_image, root, entry);
    char address[16];
    std::snprintf(address, sizeof address, "%x", root);
    for (const char* form : {"", "--json "}) {
        const Outcome result = RunProgram(std::string("--inspect ") + form + "'" + m_image + "' " + address);
        ASSERT_EQ(result.status, 0) << result.err;
        for (const char c : result.out)
            EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
        EXPECT_NE(result.out.find(".]0;X.\xEF\xBF\xBDZ.TXT"), std::string::npos) << result.out;
    }
}

TEST_F(InspectProgram, AnUnreadableImageOrAnAddressOutsideGivesStatus2)
{
    const struct {
        std::string arguments;
        std::string complaint;
    } cases[] = {
        {"--inspect '" + m_dir.File("missing.img") + "' 0",
         "morvane: " + m_dir.File("missing.img") + ": No such file or directory\n"},
        {"--inspect '" + m_image + "' 2000000", "morvane: '2000000' is not a hexadecimal address inside " + m_image +
                                                    " (33554432 bytes)\n"},
        {"--inspect '" + m_image + "' 12g4", "morvane: '12g4' is not a hexadecimal address inside " + m_image +
                                                 " (33554432 bytes)\n"},
        {"--inspect '" + m_image + "' ''", "morvane: '' is not a hexadecimal address inside " + m_image + " (33554432 bytes)\n"},
        {"--inspect '" + m_dir.Path() + "' 0", "morvane: " + m_dir.Path() + ": "},
    };
    for (const auto& c : cases) {
        const Outcome result = RunProgram(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(result.err.substr(0, c.complaint.size()), c.complaint) << c.arguments;
    }
    // The last byte of the image is inside it, as 0x with capitals.
    EXPECT_EQ(RunProgram("--inspect '" + m_image + "' 0x1FFFFFF").status, 0);
}

TEST_F(InspectProgram, AWrongCommandLineGivesTheUsageAndStatus2)
{
    const struct {
        std::string arguments;
        const char* complaint;
    } cases[] = {
        {"--inspect '" + m_image + "'", "morvane: option '--inspect' needs an IMAGE and an ADDRESS\n"},
        {"--inspect '" + m_image + "' 0 1", "morvane: option '--inspect' needs an IMAGE and an ADDRESS\n"},
        {"--json '" + m_image + "'", "morvane: option '--json' goes with '--inspect', '--check', '--export' or '--affected'\n"},
        {"--inspect --terminal '" + m_image + "' 0", "morvane: options '--inspect' and '--terminal' do not go together\n"},
    };
    for (const auto& c : cases) {
        const Outcome result = RunProgram(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(result.err.substr(0, std::string(c.complaint).size()), c.complaint) << c.arguments;
        EXPECT_NE(result.err.find("Usage: morvane"), std::string::npos);
    }
}

// --sector-size stays the user's choice; the boot sector's row says it
// differs from what the volume states.
TEST_F(InspectProgram, AGivenSectorSizeIsToldAgainstTheBootSector)
{
    const TempDir dir;
    const std::string image = dir.File("fat32.img");
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "-F", "32", "--invariant", "-i", "51251251", "-s", "1", image, "40960"}));
    const Outcome result = RunProgram("--inspect --sector-size 4096 '" + image + "' 0");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("b\t2\tBPB_BytsPerSec\t00 02\t512\t1 セクタのバイト数\tドライブは 4096 バイトのセクタで読まれている"),
              std::string::npos)
        << result.out;
}

}  // namespace
