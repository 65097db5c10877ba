// `morvane --affected` and `morvane --domain-mapfile` run as a shell runs
// them: their lines in both forms against a brute-force intersection of the
// walk's clusters with the bad blocks, names from the card shown, refused
// mapfiles with their line, and where the domain mapfile may not be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "mapfile/CMapfile.h"
#include "mapfile/MapfileReader.h"
#include "tests/files/WalkImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/ShellRun.h"
#include "tests/support/SkipOrFail.h"
#include "tests/ui/SlowMedia.h"

namespace {

// Each test formats a small FAT16 image in a temporary directory, walks it in-process for the
// expected layout and names, then starts the built program on the image and compares its exit
// status and output with that walk. The mapfiles given to the program are text built here, by hand
// or from a set of bad sectors. The exit statuses checked are 0 for nothing to report, 1 for hits
// or an incomplete walk and 2 for a refusal. Positions are bytes unless a name says sector, and
// sectors are 512 bytes.
constexpr std::int64_t kSector = 512;

using shellrun::Lines;
using shellrun::Outcome;

// Runs the built program as shellrun::Run does, each argument one word.
Outcome RunModes(const std::vector<std::string>& arguments, const std::string& prefix = {})
{
    std::string words;
    // Quoting each argument keeps paths with spaces whole when the shell splits the line; the
    // prefix goes to Run separately, so it can carry environment assignments.
    for (const std::string& argument : arguments)
        words += " " + shellrun::Quote(argument);
    return shellrun::Run(MORVANE_PROGRAM, words, prefix);
}

// A mapfile of the drive: `+` but for the sectors given, which are `-`.
std::string MapfileWithBadSectors(std::int64_t driveBytes, const std::set<std::int64_t>& bad)
{
    // A block list is valid only after a status line holding the current position and status; the
    // comment line before it also makes the reader skip one.
    std::string text = "# hand-written\n0x00000000     +\n";
    std::int64_t at = 0;
    auto block = [&text](std::int64_t pos, std::int64_t size, char status) {
        char line[96];
        std::snprintf(line, sizeof line, "0x%llx 0x%llx %c\n", static_cast<unsigned long long>(pos),
                      static_cast<unsigned long long>(size), status);
        text += line;
    };
    // The set iterates in ascending order, which lets one pass emit blocks without gaps or
    // overlaps; a gap would be refused. Bad sectors 1 and 3 give 0x0 0x200 +, 0x200 0x200 -, 0x400
    // 0x200 +, 0x600 0x200 -, then the rest as +. Neighbouring bad sectors give two - blocks with
    // no empty + block between them.
    for (const std::int64_t sector : bad) {
        if (sector * kSector > at)
            block(at, sector * kSector - at, '+');
        block(sector * kSector, kSector, '-');
        at = (sector + 1) * kSector;
    }
    // Skipped when the last bad sector ends the drive, so no block of size zero is written.
    if (at < driveBytes)
        block(at, driveBytes - at, '+');
    return text;
}

class MapfileModes : public testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy", "setsid"}))
            SKIP_OR_FAIL() << "mkfs.fat, mtools and setsid are needed";
        // One sector per cluster (-s 1) makes a bad sector hit exactly one cluster, which keeps
        // the expected sets fine-grained.
        ASSERT_TRUE(walkimages::MakeFatSample(m_image, {"-F", "16", "-s", "1", "8192"})) << imagetools::LastFailure();
        m_walked = std::make_unique<walkimages::ImageWalk>(m_image);
        ASSERT_TRUE(m_walked->Walked());
        m_layout = m_walked->Layout();
        // The mapfiles must reach exactly this far, because the program counts what lies past
        // their end as not tried.
        m_driveBytes = static_cast<std::int64_t>(imagetools::ReadFile(m_image).size());
    }

    std::string WriteMapfile(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.File(name);
        imagetools::WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path;
    }

    // The paths of the rows with a sector among `bad`, cluster by cluster:
    // a file within its size, a folder in its whole clusters.
    std::set<std::string> NaiveHits(const std::set<std::int64_t>& bad)
    {
        std::set<std::string> hit;
        CFileWalk& walk = m_walked->Walk();
        for (std::size_t row = 0; row < walk.GetRowCount(); ++row) {
            const FileRow& r = walk.GetRow(row);
            // Directory entries in FAT record a size of zero, so a folder gets a practically
            // endless budget and its clusters are checked whole. The budget is declared outside
            // the cluster loop because it runs down over the entire chain: a 700-byte file goes
            // 700, 188, -324, so two sectors are checked and later slack is ignored.
            std::int64_t left = r.IsDirectory() ? INT64_MAX : static_cast<std::int64_t>(r.size);
            for (const std::uint32_t cluster : walkimages::ClustersOf(walk, row)) {
                // Data clusters are numbered from 2, so cluster 5 with 512-byte clusters starts at
                // dataStart + 1536. The subtraction is unsigned and would wrap for a number below
                // 2.
                const std::int64_t at = m_layout.dataStart + std::int64_t{cluster - 2} * m_layout.clusterSize;
                for (std::int64_t s = at; s < at + m_layout.clusterSize && left > 0; s += kSector, left -= kSector)
                    if (bad.count(s / kSector) != 0)
                        hit.insert(row == 0 ? "/" : "/" + walkimages::Utf8Path(walk, row));
            }
        }
        return hit;
    }

    // Must stay declared before m_image, whose initializer uses it; it is also destroyed after
    // m_walked, so the directory outlives the walk.
    imagetools::TempDir m_dir;
    std::string m_image = m_dir.File("card.img");
    std::unique_ptr<walkimages::ImageWalk> m_walked;
    FatLayout m_layout;
    std::int64_t m_driveBytes = 0;
};

TEST_F(MapfileModes, AffectedNamesWhatABruteForceIntersectionNames)
{
    // A sector of FAT1, and sectors all over the data area.
    std::set<std::int64_t> bad{m_layout.fat1Start / kSector + 1};
    std::set<std::int64_t> badData;
    const std::int64_t first = m_layout.dataStart / kSector;
    // Every seventh sector of the first 400 gives 58 scattered bad sectors, so files and folders
    // are hit in part as well as missed.
    for (std::int64_t s = first; s < first + 400; s += 7)
        badData.insert(s);
    bad.insert(badData.begin(), badData.end());
    const std::string map = WriteMapfile("bad.map", MapfileWithBadSectors(m_driveBytes, bad));

    const Outcome json = RunModes({"--affected", "--json", m_image, map});
    EXPECT_EQ(json.status, 1) << json.err;
    std::set<std::string> paths;
    bool fat1 = false;
    // Requiring a null region keeps metadata items out of the path set. Group 2 is the path; it
    // stops at the first quote, which suffices for names without escaped quotes.
    const std::regex path("\"kind\":\"(file|folder)\",\"path\":\"([^\"]*)\",\"region\":null");
    for (const std::string& line : Lines(json.out)) {
        // rfind with position 0 is a starts-with test. The image path is inserted unescaped, so it
        // must hold no character that JSON escapes.
        EXPECT_EQ(line.rfind("{\"image\":\"" + m_image + "\",", 0), 0u) << line;
        std::smatch match;
        if (std::regex_search(line, match, path))
            paths.insert(match[2]);
        fat1 = fat1 || line.find("\"region\":\"fat1\",\"metadata\":true") != std::string::npos;
    }
    EXPECT_TRUE(fat1) << json.out;
    const std::set<std::string> expected = NaiveHits(bad);
    // Two empty sets would compare equal, so the sample must really be hit for the comparison to
    // mean anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(paths, expected) << json.out;

    // The same items tab-separated, with the bad runs as pos+size:status.
    const Outcome tsv = RunModes({"--affected", m_image, map});
    EXPECT_EQ(tsv.status, 1);
    EXPECT_EQ(Lines(tsv.out).size(), Lines(json.out).size());
    char fatRun[64];
    // The byte count is decimal but the run is hexadecimal: 512 bytes appear as +200. The position
    // is that of the second FAT1 sector, the one marked bad above.
    std::snprintf(fatRun, sizeof fatRun, "region\tfat1\tmetadata\tlive\t512\t%llx+200:-",
                  static_cast<unsigned long long>(m_layout.fat1Start + kSector));
    EXPECT_NE(tsv.out.find(fatRun), std::string::npos) << tsv.out;
}

TEST_F(MapfileModes, AffectedCountsAFilesBytesAndItsRun)
{
    CFileWalk& walk = m_walked->Walk();
    const long row = walkimages::FindRow(walk, "README.TXT");
    // Row 0 is the root folder, so a found file has a row above it.
    ASSERT_GT(row, 0);
    const std::uint32_t cluster = walkimages::ClustersOf(walk, static_cast<std::size_t>(row)).front();
    const std::int64_t sector = (m_layout.dataStart + std::int64_t{cluster - 2} * m_layout.clusterSize) / kSector;
    const std::string map = WriteMapfile("one.map", MapfileWithBadSectors(m_driveBytes, {sector}));
    const Outcome out = RunModes({"--affected", "--json", m_image, map});
    EXPECT_EQ(out.status, 1) << out.err;
    // Only bytes within the file count: a 300-byte file would report 300, not the 512 of its bad
    // sector, and its run is cut to the same length.
    const std::int64_t bytes = std::min<std::int64_t>(kSector, static_cast<std::int64_t>(walk.GetRow(static_cast<std::size_t>(row)).size));
    const std::string expected = "\"kind\":\"file\",\"path\":\"/README.TXT\",\"region\":null,\"metadata\":false,"
                                 "\"deleted\":false,\"bytes\":" + std::to_string(bytes) +
                                 ",\"runs\":[{\"pos\":" + std::to_string(sector * kSector) +
                                 ",\"size\":" + std::to_string(bytes) + ",\"status\":\"-\"}]}";
    EXPECT_NE(out.out.find(expected), std::string::npos) << out.out;
    // A single bad sector in one file's cluster must not produce a second item.
    EXPECT_EQ(Lines(out.out).size(), 1u) << out.out;
}

struct StatusCase {
    const char* name;
    // Used as a printf format, so a literal percent sign would have to be doubled.
    const char* mapfile;  // %s: the drive's size in hex
    int status;
    const char* err;      // on standard error
};
// googletest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

const StatusCase kStatusCases[] = {
    {"AllFinishedHitsNothing", "0 +\n0 0x%s +\n", 0, ""},
    {"AMapfileShorterThanTheDriveLeavesTheRestNotTried", "0 +\n0 0x200 +\n", 1, ""},
    {"AGapIsRefusedWithItsLine", "# c\n0 +\n0 0x200 +\n0x400 0x200 -\n", 2, "line 4: "},
    {"AnUnknownStatusIsRefusedWithItsLine", "0 +\n0 0x200 x\n", 2, "line 2: "},
    {"ABadNumberIsRefusedWithItsLine", "0 +\n0 0x200 +\n0x200 12z +\n", 2, "line 3: "},
    {"NoStatusLineIsRefused", "# only a comment\n", 2, "line "},
};

// The fixture already brings testing::Test, so only the parameter interface is added;
// TestWithParam would bring a second Test base.
class AffectedStatus : public MapfileModes, public testing::WithParamInterface<StatusCase> {};

TEST_P(AffectedStatus, ExitsAsTheMapfileAsks)
{
    char text[256];
    // Formats without %s ignore the extra argument. The CString is a temporary that lives until
    // the end of this statement, long enough for snprintf to copy its text.
    std::snprintf(text, sizeof text, GetParam().mapfile, CString::Format("%I64x", m_driveBytes).GetString());
    const std::string map = WriteMapfile("status.map", text);
    const Outcome out = RunModes({"--affected", m_image, map});
    EXPECT_EQ(out.status, GetParam().status) << out.err;
    // A refusal must leave standard output empty, so a caller never takes partial results for an
    // answer; the message starts with the mapfile's path.
    if (GetParam().status == 2) {
        EXPECT_EQ(out.out, "");
        EXPECT_NE(out.err.find(map + ": " + GetParam().err), std::string::npos) << out.err;
    }
}

// The case names become test name suffixes, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, AffectedStatus, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapfileModes, AffectedCannotWithoutAVolumeOrAnImage)
{
    // The mapfile is valid, so the status 2 below must come from the image.
    const std::string map = WriteMapfile("ok.map", "0 +\n0 0x1000 +\n");
    const std::string zeros = m_dir.File("zeros.img");
    imagetools::WriteFile(zeros, std::vector<std::uint8_t>(64 * 1024));
    const Outcome blank = RunModes({"--affected", zeros, map});
    EXPECT_EQ(blank.status, 2);
    EXPECT_NE(blank.err.find("no FAT or exFAT"), std::string::npos) << blank.err;
    const Outcome missing = RunModes({"--affected", m_dir.File("none.img"), map});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.img"), std::string::npos) << missing.err;
}

TEST_F(MapfileModes, AffectedShowsAControlCharacterOfANameVisibly)
{
    // README.TXT has no long name: its short name takes the ESC.
    std::vector<std::uint8_t> bytes = imagetools::ReadFile(m_image);
    // A short name is stored as 11 bytes, eight for the name padded with spaces and three for the
    // extension, without a dot.
    const std::string shortName = "README  TXT";
    const auto at = std::search(bytes.begin(), bytes.end(), shortName.begin(), shortName.end());
    ASSERT_NE(at, bytes.end());
    // Overwrites the A, turning README into RE, ESC, DME; the image keeps its length, so
    // m_driveBytes still holds.
    at[2] = 0x1b;
    imagetools::WriteFile(m_image, bytes);
    // With the whole drive bad, the renamed file is listed wherever its clusters lie.
    const std::string map = WriteMapfile("all-bad.map", "0 -\n0 0x" + std::string(CString::Format("%I64x", m_driveBytes).View()) + " -\n");
    for (const bool json : {false, true}) {
        const Outcome out = json ? RunModes({"--affected", "--json", m_image, map}) : RunModes({"--affected", m_image, map});
        EXPECT_EQ(out.status, 1);
        // A raw ESC could drive the terminal that shows the output, so neither form may contain
        // one.
        EXPECT_EQ(out.out.find('\x1b'), std::string::npos);
        // JSON escapes the backslash of the shown form in turn.
        EXPECT_NE(out.out.find(json ? "RE\\\\x1bDME.TXT" : "RE\\x1bDME.TXT"), std::string::npos) << out.out;
    }
}

TEST_F(MapfileModes, DomainMapfileWritesBothStagesForDdrescue)
{
    const std::string metadata = m_dir.File("metadata.map"), used = m_dir.File("used.map");
    // An existing regular file is replaced.
    imagetools::WriteFile(used, std::vector<std::uint8_t>(100000, 'x'));
    ASSERT_EQ(RunModes({"--domain-mapfile", m_image, "--to", metadata}).status, 0);
    const Outcome out = RunModes({"--domain-mapfile", "--stage", "used", m_image, "--to", used});
    ASSERT_EQ(out.status, 0) << out.err;
    CMapfile first, second;
    MapfileError error;
    ASSERT_TRUE(ReadMapfile(imagetools::ReadText(metadata), first, error)) << error.message;
    ASSERT_TRUE(ReadMapfile(imagetools::ReadText(used), second, error)) << error.message;
    // Ending at the drive's size shows that the map describes the whole drive, not just the wanted
    // areas.
    EXPECT_EQ(first.GetEnd(), m_driveBytes);
    EXPECT_EQ(second.GetEnd(), m_driveBytes);
    EXPECT_EQ(first.GetStatusAt(m_layout.fat1Start), MapfileStatus::kFinished);
    // Finished marks the areas to read, so the used stage must select more bytes than the metadata
    // stage, which is the one written without --stage.
    EXPECT_LT(first.GetTotal(MapfileStatus::kFinished).bytes, second.GetTotal(MapfileStatus::kFinished).bytes);
}

TEST_F(MapfileModes, DomainMapfileNeverWritesTheImageALinkOrADevice)
{
    const std::vector<std::uint8_t> before = imagetools::ReadFile(m_image);
    const std::string target = m_dir.File("target.map"), link = m_dir.File("link.map");
    imagetools::WriteFile(target, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string imageLink = m_dir.File("image-link.map");
    // A hard link is a second name for the same inode, so comparing path strings would not
    // recognise it as the image.
    ASSERT_EQ(::link(m_image.c_str(), imageLink.c_str()), 0);
    // A write to /dev/null would succeed and leave no trace, so only the exit status and message
    // can show the refusal there.
    for (const std::string& to : {m_image, imageLink, link, std::string("/dev/null"), m_dir.Path()}) {
        const Outcome out = RunModes({"--domain-mapfile", m_image, "--to", to});
        EXPECT_EQ(out.status, 2) << to;
        EXPECT_NE(out.err.find(to + ": "), std::string::npos) << out.err;
    }
    // The status alone would not prove that the image and the symlink's target were left
    // untouched.
    EXPECT_EQ(imagetools::ReadFile(m_image), before);
    EXPECT_EQ(imagetools::ReadText(target), "keep");
}

// Run by root through sudo, the file is written with the rights of the user
// who ran sudo: it belongs to that user, and a folder only root may write
// is refused.
TEST_F(MapfileModes, DomainMapfileIsWrittenAsTheUserWhoRanSudo)
{
    // Only root can hand a file to another user, so the test cannot run otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, as under sudo";
    constexpr uid_t kNobody = 65534;
    // Search permission for others lets the unprivileged user reach the folders below without
    // listing this one.
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0711), 0);
    const std::string open = m_dir.File("open"), closed = m_dir.File("closed");
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    // mkdir's mode is narrowed by the umask, so the open folder needs chmod to become writable for
    // everyone.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(closed.c_str(), 0755), 0);
    // Imitates the two variables sudo sets; they are put before the command as shell assignments.
    const std::string sudo = "SUDO_UID=" + std::to_string(kNobody) + " SUDO_GID=" + std::to_string(kNobody);
    const std::string written = open + "/domain.map";
    const Outcome allowed = RunModes({"--domain-mapfile", m_image, "--to", written}, sudo);
    ASSERT_EQ(allowed.status, 0) << allowed.err;
    struct stat status {};
    ASSERT_EQ(::stat(written.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    const Outcome refused = RunModes({"--domain-mapfile", m_image, "--to", closed + "/domain.map"}, sudo);
    EXPECT_EQ(refused.status, 2) << refused.err;
    // Root may look into the closed folder, so a failing access means that no file was left
    // behind.
    EXPECT_NE(::access((closed + "/domain.map").c_str(), F_OK), 0);
}

// A card whose root folder cannot be read all: both modes still answer with
// what the walk found, and say with status 1 that it is incomplete.
TEST_F(MapfileModes, AnIncompleteWalkExitsWithOne)
{
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "FUSE mounts need root";
    const std::int64_t rootSector = m_layout.rootStart / kSector;
    // Makes reads of the root folder's first sector fail with an I/O error. The mount is a local
    // object, so it stays up for both runs below.
    SlowMount mount(m_image, m_dir.File("mnt"), {"eio:" + std::to_string(rootSector) + "-" + std::to_string(rootSector)});
    if (!mount.Mounted())
        SKIP_OR_FAIL() << mount.Reason();
    // Nothing is bad in this map, so the empty output is right and status 1 can only come from the
    // incomplete walk.
    const std::string map = WriteMapfile("fine.map", "0 +\n0 0x" + std::string(CString::Format("%I64x", m_driveBytes).View()) + " +\n");
    const Outcome affected = RunModes({"--affected", mount.File(), map});
    EXPECT_EQ(affected.status, 1) << affected.err;
    EXPECT_EQ(affected.out, "");
    EXPECT_NE(affected.err.find("could not be read"), std::string::npos) << affected.err;
    const std::string domain = m_dir.File("domain.map");
    const Outcome written = RunModes({"--domain-mapfile", mount.File(), "--to", domain});
    EXPECT_EQ(written.status, 1) << written.err;
    CMapfile read;
    MapfileError error;
    EXPECT_TRUE(ReadMapfile(imagetools::ReadText(domain), read, error)) << error.message;
    // The unreadable root sector must still be in the domain, since it is metadata that a rescue
    // has to fetch.
    EXPECT_EQ(read.GetStatusAt(m_layout.rootStart), MapfileStatus::kFinished);
}

}  // namespace
