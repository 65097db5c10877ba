// `morvane --check`, the real program run without a display or a terminal:
// one finding a line in both forms, what it writes of names from the card,
// several images in one run, its exit status, and the image left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "SampleCards.h"
#include "tests/support/ImageTools.h"
#include "tests/support/ShellRun.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;
using shellrun::Fields;
using shellrun::Lines;
using shellrun::Outcome;

Outcome RunProgram(const std::string& arguments)
{
    return shellrun::Run(MORVANE_PROGRAM, arguments);
}

// The first line whose kind field (tab-separated) is `kind`, or empty.
std::string LineOfKind(const std::string& out, const std::string& kind)
{
    for (const std::string& line : Lines(out)) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() > 2 && fields[2] == kind)
            return line;
    }
    return {};
}

class CheckProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy", "setsid"}))
            SKIP_OR_FAIL() << "mkfs.fat, mtools or setsid is not installed";
        ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "16", "-s", "4", m_clean,
                                     "32768"}))
            << imagetools::LastFailure();
        ASSERT_TRUE(samplecards::Make(samplecards::Card::kFat16, m_faulty)) << imagetools::LastFailure();
        // Two faults: the dirty bit of the boot sector (byte 0x25) and
        // NUMBERS.TXT's size, 100 bytes for a chain of five clusters.
        samplecards::CardBytes card(imagetools::ReadFile(m_faulty));
        ASSERT_TRUE(card.Valid());
        card.Bytes()[0x25] |= 0x01;
        m_numbers = card.FindShortEntry(card.Root(), "NUMBERS TXT");
        ASSERT_GE(m_numbers, 0);
        card.PutLe(m_numbers + 28, 100, 4);
        imagetools::WriteFile(m_faulty, card.Bytes());
    }

    std::string Hex(std::int64_t value) const
    {
        char text[32];
        std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
        return text;
    }

    TempDir m_dir;
    std::string m_clean = m_dir.File("clean.img");
    std::string m_faulty = m_dir.File("faulty.img");
    std::int64_t m_numbers = -1;
};

TEST_F(CheckProgram, PrintsOneTabSeparatedLineAFinding)
{
    const Outcome result = RunProgram("--check '" + m_faulty + "'");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    // Severity, address in hex, kind, path, text.
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = Fields(line);
        ASSERT_EQ(fields.size(), 5U) << line;
        EXPECT_TRUE(fields[0] == "error" || fields[0] == "warning" || fields[0] == "info") << line;
        EXPECT_TRUE(std::regex_match(fields[1], std::regex("(0x)?[0-9a-f]+"))) << line;
        EXPECT_TRUE(std::regex_match(fields[2], std::regex("[a-z0-9_]+"))) << line;
        EXPECT_FALSE(fields[4].empty()) << line;
    }
    const std::vector<std::string> dirty = Fields(LineOfKind(result.out, "dirty"));
    ASSERT_EQ(dirty.size(), 5U) << result.out;
    EXPECT_EQ(dirty[0], "warning");
    EXPECT_EQ(std::stoll(dirty[1], nullptr, 16), 0x25) << result.out;
    EXPECT_EQ(dirty[3], "") << "the boot sector is no file's";
    const std::vector<std::string> size = Fields(LineOfKind(result.out, "size_chain_mismatch"));
    ASSERT_EQ(size.size(), 5U) << result.out;
    EXPECT_EQ(size[0], "error");
    EXPECT_EQ(std::stoll(size[1], nullptr, 16), m_numbers) << result.out;
    EXPECT_NE(size[3].find("NUMBERS.TXT"), std::string::npos) << result.out;
}

TEST_F(CheckProgram, PrintsOneJsonObjectALine)
{
    const Outcome result = RunProgram("--check --json '" + m_faulty + "'");
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    // Always these keys, in this order: numbers for the address and the
    // length, a number or null for the cluster, a string or null for the path.
    const std::string text = R"x("([^"\\]|\\.)*")x";
    const std::regex object(R"x(\{"image":)x" + text + R"x(,"severity":"(error|warning|info)","kind":"[a-z0-9_]+",)x" +
                            R"x("address":\d+,"length":\d+,"cluster":(\d+|null),"path":()x" + text + R"x(|null),"message":)x" +
                            text + R"x(\})x");
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, object)) << line;
    const std::string image = R"({"image":")" + m_faulty + R"(",)";
    EXPECT_NE(result.out.find(image + R"("severity":"warning","kind":"dirty","address":37,"length":1,"cluster":null,"path":null,)"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(image + R"("severity":"error","kind":"size_chain_mismatch","address":)" +
                              std::to_string(m_numbers) + R"(,"length":32,"cluster":)"),
              std::string::npos)
        << result.out;
}

TEST_F(CheckProgram, ExitsWith0WhenNothingAboveInformationIsFound)
{
    for (const char* form : {"", "--json "}) {
        const Outcome result = RunProgram(std::string("--check ") + form + "'" + m_clean + "'");
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(result.err, "");
        for (const std::string& line : Lines(result.out))
            EXPECT_TRUE(line.starts_with("info\t") || line.find(R"("severity":"info")") != std::string::npos) << line;
    }
}

// A cluster marked bad is information, not a fault of the volume: it is
// printed, and the status stays 0.
TEST_F(CheckProgram, ExitsWith0WhenOnlyInformationIsFound)
{
    samplecards::CardBytes card(imagetools::ReadFile(m_clean));
    ASSERT_TRUE(card.Valid());
    card.SetFat(100, 0xFFF7);
    imagetools::WriteFile(m_clean, card.Bytes());
    const Outcome result = RunProgram("--check '" + m_clean + "'");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const std::vector<std::string> bad = Fields(LineOfKind(result.out, "bad_cluster"));
    ASSERT_EQ(bad.size(), 5U) << result.out;
    EXPECT_EQ(bad[0], "info");
    EXPECT_EQ(std::stoll(bad[1], nullptr, 16), card.FatEntryAddress(100)) << result.out;
}

TEST_F(CheckProgram, AnImageThatCannotBeCheckedGivesStatus2AndWhy)
{
    const std::string zeros = m_dir.File("zeros.img");
    ASSERT_TRUE(imagetools::Run({"truncate", "-s", "1M", zeros}));
    const struct {
        std::string image;
        std::string complaint;  // the beginning of stderr
        bool whole;             // all of it; else a reason follows
    } cases[] = {
        {m_dir.File("missing.img"), "morvane: " + m_dir.File("missing.img") + ": No such file or directory\n", true},
        {zeros, "morvane: " + zeros + ": ", false},
        {m_dir.Path(), "morvane: " + m_dir.Path() + ": ", false},
    };
    for (const auto& c : cases) {
        const Outcome result = RunProgram("--check '" + c.image + "'");
        EXPECT_EQ(result.status, 2) << c.image;
        EXPECT_EQ(result.out, "") << c.image;
        EXPECT_EQ(result.err.substr(0, c.complaint.size()), c.complaint) << c.image << ": " << result.err;
        if (!c.whole) {
            EXPECT_GT(result.err.size(), c.complaint.size() + 1) << "no reason given: " << result.err;
        }
    }
}

// Every image is checked in the order given, each finding naming its image;
// the status is the worst of them, and one that cannot be read does not
// keep the others from being checked.
TEST_F(CheckProgram, ChecksEveryImageGiven)
{
    const Outcome both = RunProgram("--check --json '" + m_clean + "' '" + m_faulty + "'");
    EXPECT_EQ(both.status, 1) << both.err;
    for (const std::string& line : Lines(both.out))
        EXPECT_TRUE(line.starts_with(R"({"image":")" + m_faulty + "\"") || line.find(R"("severity":"info")") != std::string::npos)
            << line;
    EXPECT_NE(both.out.find(R"("kind":"dirty")"), std::string::npos);

    const std::string missing = m_dir.File("missing.img");
    const Outcome withMissing = RunProgram("--check '" + missing + "' '" + m_faulty + "'");
    EXPECT_EQ(withMissing.status, 2);
    EXPECT_NE(withMissing.err.find(missing), std::string::npos) << withMissing.err;
    EXPECT_NE(LineOfKind(withMissing.out, "dirty"), "") << withMissing.out;
}

// A name from the card is data: a short name that holds an escape sequence
// and a byte that begins no code page 932 character shows them visibly.
TEST_F(CheckProgram, NothingFromTheCardReachesTheTerminalAsAControl)
{
    samplecards::CardBytes card(imagetools::ReadFile(m_faulty));
    const std::int64_t small = card.FindShortEntry(card.Root(), "SMALL   TXT");
    ASSERT_GE(small, 0);
    const std::string name = "\x1b]0;X\x07\x80" "ZTXT";
    std::copy(name.begin(), name.end(), card.Bytes().begin() + small);
    card.PutLe(small + 28, 100000, 4);  // and a size far beyond its one cluster
    imagetools::WriteFile(m_faulty, card.Bytes());
    for (const char* form : {"", "--json "}) {
        const Outcome result = RunProgram(std::string("--check ") + form + "'" + m_faulty + "'");
        EXPECT_EQ(result.status, 1) << result.err;
        for (const char c : result.out + result.err)
            EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
        EXPECT_NE(result.out.find(".]0;X.\xEF\xBF\xBDZ.TXT"), std::string::npos) << result.out;
    }
}

TEST_F(CheckProgram, LeavesTheImageAsItWas)
{
    std::string before;
    ASSERT_TRUE(imagetools::Run({"sha256sum", m_faulty}, &before));
    const Outcome result = RunProgram("--check '" + m_faulty + "'");
    EXPECT_EQ(result.status, 1);
    std::string after;
    ASSERT_TRUE(imagetools::Run({"sha256sum", m_faulty}, &after));
    EXPECT_EQ(before, after);
}

// --sector-size reads the drive in sectors of that size, as the window
// does: a FAT16 volume made for 4096-byte sectors checks clean.
TEST_F(CheckProgram, ReadsTheDriveInTheSectorSizeGiven)
{
    const std::string image = m_dir.File("big-sectors.img");
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "16", "-S", "4096", "-s", "1", image,
                                 "32768"}));
    // Such a medium carries the boot signature at the end of the sector,
    // where the program looks for it, too.
    imagetools::PatchFile(image, 4094, {0x55, 0xAA});
    const Outcome result = RunProgram("--check --sector-size 4096 '" + image + "'");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
}

}  // namespace
