// `morvane --export` run from a shell: a line per file (or JSON Lines), the
// files with their folders, the report and the mapfile that ddrescuelog
// reads, a range given in hexadecimal, the exit statuses, and the image
// left as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ExportRun.h"
#include "RecoverImages.h"
#include "tests/mapfile/Ddrescue.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace exportrun;
using imagetools::TempDir;

// Drives the built program's export command through a shell and checks what it leaves against
// independent readers: mcopy for file contents, sha256sum for hashes, Python for the JSON,
// ddrescuelog for the mapfile. The fixture makes a fresh FAT16 sample for each test and keeps its
// hash, and TearDown hashes the image again, so a run that wrote to its source fails whatever else
// the test checked. A test runs RunExport, splits standard output with Lines and Fields, then
// compares the saved folder and the report from ReadReport. ExportStatus inherits the fixture, so
// commands that are refused get the same image check.
class ExportProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves m_image empty. gtest still calls TearDown after a skipped SetUp,
        // which is why TearDown tests for an empty path before it reads the image.
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy", "setsid", "python3", "sha256sum"}))
            GTEST_SKIP() << "dosfstools, mtools, setsid, python3 and sha256sum are needed";
        m_image = m_dir.File("card.img");
        // The last argument is the size in KiB, so the image is 16384 * 1024 = 16,777,216 bytes,
        // the size the report must give and the first address beyond the drive. Clusters are 2
        // sectors, 1024 bytes.
        ASSERT_TRUE(walkimages::MakeFatSample(m_image, {"-F", "16", "-s", "2", "-r", "512", "16384"}))
            << imagetools::LastFailure();
        m_imageSum = recoverimages::Sha256Sum(imagetools::ReadFile(m_image));
    }
    void TearDown() override
    {
        if (!m_image.empty()) {
            EXPECT_EQ(recoverimages::Sha256Sum(imagetools::ReadFile(m_image)), m_imageSum) << "the image was written";
        }
    }

    TempDir m_dir;
    std::string m_image;
    std::string m_imageSum;
};

// Kept in std::sort's byte order, because the paths a run prints are sorted before they are
// compared with this list. Its size also sets the expected counts: a run with --deleted gives one
// path more, for _LD.BAK.
const std::vector<std::string> kLiveFiles = {
    "AFTER.TXT",
    "DCIM/100CANON/日本語のファイル.txt",
    "DCIM/100CANON/深い/IMG_0001.JPG",
    "FRAG.TXT",
    "Long folder name/A file with a long name.txt",
    "README.TXT",
};

TEST_F(ExportProgram, EveryFileALineTheTreeKeptAndTheReportTrue)
{
    const std::string to = m_dir.File("out");
    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(to));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> paths;
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 5U) << "path, way, size, unreadable bytes, SHA-256: " << line;
        SCOPED_TRACE(f[0]);
        paths.push_back(f[0]);
        EXPECT_EQ(f[1], "chain");
        EXPECT_EQ(f[3], "0");
        const std::vector<std::uint8_t> saved = imagetools::ReadFile(to + "/" + f[0]);
        bool ok = false;
        const std::vector<std::uint8_t> mcopy = recoverimages::Mcopy(m_image, f[0], ok);
        ASSERT_TRUE(ok) << imagetools::LastFailure();
        // Compared inside EXPECT_TRUE so that a mismatch prints the message and not both files'
        // bytes.
        EXPECT_TRUE(saved == mcopy) << "the saved file differs from mcopy's";
        EXPECT_EQ(f[2], std::to_string(mcopy.size()));
        EXPECT_EQ(f[4], recoverimages::Sha256Sum(mcopy));
    }
    // The order in which the program prints its lines is not part of the check, but a missing,
    // extra or repeated path still fails the comparison.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, kLiveFiles);

    const Report report = ReadReport(to + "/morvane-report.json");
    ASSERT_TRUE(report.parsed) << imagetools::LastFailure();
    EXPECT_EQ(report.sourceKind, "image");
    EXPECT_EQ(report.sourcePath, m_image);
    EXPECT_EQ(report.sourceSize, 16384 * 1024);
    EXPECT_EQ(report.volumeStart, 0);
    std::uint64_t read = 0;
    int files = 0;
    for (const ReportedFile& file : report.files) {
        // Folders have records in the report too, but no contents to add up or hash, so they stay
        // out of the count compared with kLiveFiles.
        if (file.directory)
            continue;
        ++files;
        SCOPED_TRACE(file.path);
        EXPECT_EQ(file.readBytes + file.zeroBytes, file.size) << "the runs add up to the size";
        EXPECT_EQ(file.way, "chain");
        EXPECT_TRUE(file.complete);
        EXPECT_EQ(file.sha256, recoverimages::Sha256Sum(imagetools::ReadFile(to + "/" + file.target)));
        // Only bytes read from the drive are summed. Runs of zeros are left out because nothing is
        // read for them, so they must not appear as rescued in the mapfile.
        read += file.readBytes;
    }
    EXPECT_EQ(files, static_cast<int>(kLiveFiles.size()));

    // ddrescuelog reads the mapfile, and counts as rescued exactly the bytes
    // of the files' runs: the job reads nothing twice and nothing else.
    ASSERT_FALSE(report.mapfile.empty());
    if (ddrescue::HaveTools()) {
        std::map<MapfileStatus, ddrescue::ShownTotal> totals;
        ASSERT_TRUE(ddrescue::ShowStatus(to + "/" + report.mapfile, totals)) << imagetools::LastFailure();
        // A sector read for two files would count twice in the sum but once in the mapfile, and a
        // read outside the runs would count only in the mapfile. Either one breaks the equality.
        EXPECT_EQ(totals[MapfileStatus::kFinished].bytes, ddrescue::ShownBytes(static_cast<std::int64_t>(read)));
        EXPECT_EQ(totals[MapfileStatus::kBadSector].bytes, "0 B");
    } else {
        ADD_FAILURE() << "ddrescuelog (gddrescue) is needed to read the mapfile back";
    }
}

TEST_F(ExportProgram, JsonLinesOneRecordAFile)
{
    const std::string to = m_dir.File("out");
    const Outcome run = RunExport("--json --deleted " + Quote(m_image) + " --to " + Quote(to));
    EXPECT_EQ(run.status, 1) << "a deleted file is a guess: " << run.err;
    imagetools::WriteFile(m_dir.File("lines.json"), recoverimages::Bytes(run.out));
    std::string out;
    // Each line is parsed by itself, so a record spread over two lines, or one that lacks a key,
    // makes Python exit with an error and the assertion fail.
    ASSERT_TRUE(imagetools::Run({"python3", "-c",
                                 "import json, sys\n"
                                 "for line in open(sys.argv[1]):\n"
                                 "    r = json.loads(line)\n"
                                 "    print(r['path'], r['way'], r['size'], r['unreadable_bytes'], r['sha256'], sep='\\t')\n",
                                 m_dir.File("lines.json")},
                                &out))
        << imagetools::LastFailure();
    std::map<std::string, std::string> ways;
    for (const std::string& line : Lines(out))
        ways[Fields(line)[0]] = Fields(line)[1];
    // Six live files and the deleted one make seven distinct paths.
    EXPECT_EQ(ways.size(), kLiveFiles.size() + 1);
    EXPECT_EQ(ways["README.TXT"], "chain");
    // Deletion on FAT overwrites the first byte of the short name, so OLD.BAK comes back with an
    // underscore in its place.
    EXPECT_EQ(ways["_LD.BAK"], "skip-allocated");
}

TEST_F(ExportProgram, RangeInHexadecimalIsTheDrivesBytes)
{
    const std::string to = m_dir.File("range.bin");
    // Both numbers are hexadecimal, a start and a length: 0x1fe is 510 and 0x404 is 1028, so the
    // last byte is 510 + 1028 - 1 = 1537, or 0x601. Neither end falls on a 512-byte boundary, so a
    // result rounded to whole sectors would fail.
    const Outcome run = RunExport(Quote(m_image) + " --range 1fe 404 --to " + Quote(to));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> image = imagetools::ReadFile(m_image);
    const std::vector<std::uint8_t> expected(image.begin() + 0x1fe, image.begin() + 0x1fe + 0x404);
    EXPECT_TRUE(imagetools::ReadFile(to) == expected) << "not bytes 0x1fe to 0x601 of the image";
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(Fields(lines[0])[1], "range");
    EXPECT_EQ(Fields(lines[0])[2], std::to_string(0x404));
    const Report report = ReadReport(m_dir.File("morvane-report.json"));
    ASSERT_TRUE(report.parsed) << "the report goes beside the range";
    ASSERT_EQ(report.files.size(), 1U);
    EXPECT_EQ(report.files[0].readBytes, 0x404U);
}

TEST_F(ExportProgram, AFolderComesWithEverythingBelowItInItsPlace)
{
    const std::string to = m_dir.File("out");
    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(to) + " DCIM");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(to))
        if (entry.is_regular_file())
            saved.push_back(std::filesystem::relative(entry.path(), to).string());
    std::sort(saved.begin(), saved.end());
    // The mapfile and the report are listed as well, so the comparison also proves that nothing
    // from outside DCIM was saved.
    EXPECT_EQ(saved, (std::vector<std::string>{"DCIM/100CANON/日本語のファイル.txt", "DCIM/100CANON/深い/IMG_0001.JPG",
                                               "morvane-reads.mapfile", "morvane-report.json"}));
    bool ok = false;
    EXPECT_TRUE(imagetools::ReadFile(to + "/DCIM/100CANON/深い/IMG_0001.JPG") ==
                recoverimages::Mcopy(m_image, "DCIM/100CANON/深い/IMG_0001.JPG", ok));
}

// A drive of 4096-byte sectors: every read and every piece of a file is
// whole sectors of that size.
TEST_F(ExportProgram, SectorsOf4096Bytes)
{
    const std::string image = m_dir.File("big-sectors.img");
    // At one 4096-byte sector a cluster, 32768 KiB gives 8192 clusters before the FATs and the
    // root folder are taken off, which stays well above the 4085 that FAT16 needs.
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-S", "4096", "-F", "16", "-s", "1", "-r", "512", "32768"}))
        << imagetools::LastFailure();
    // mkfs.fat leaves the signature at bytes 510 and 511; the volume is
    // found by the one at the end of its sector.
    imagetools::PatchFile(image, 4094, {0x55, 0xAA});
    const std::string to = m_dir.File("out");
    const Outcome run = RunExport("--sector-size 4096 --deleted " + Quote(image) + " --to " + Quote(to));
    EXPECT_EQ(run.status, 1) << "OLD.BAK is a guess: " << run.err;
    std::vector<std::string> paths;
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 5U) << line;
        SCOPED_TRACE(f[0]);
        paths.push_back(f[0]);
        // mcopy cannot copy a deleted file, so this one is compared with the text it is known to
        // have held.
        if (f[0] == "_LD.BAK") {
            EXPECT_EQ(f[1], "skip-allocated");
            EXPECT_TRUE(imagetools::ReadFile(to + "/_LD.BAK") == recoverimages::Bytes("bye\r\n"));
            continue;
        }
        bool ok = false;
        const std::vector<std::uint8_t> mcopy = recoverimages::Mcopy(image, f[0], ok);
        ASSERT_TRUE(ok) << imagetools::LastFailure();
        EXPECT_TRUE(imagetools::ReadFile(to + "/" + f[0]) == mcopy) << "differs from mcopy's";
    }
    EXPECT_EQ(paths.size(), kLiveFiles.size() + 1);
}

// A name from the card is data: neither the lines nor JSON Lines carry its
// control characters to the terminal.
TEST_F(ExportProgram, ControlCharactersInNamesNeverReachTheTerminal)
{
    const std::string image = m_dir.File("names.img");
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "12", image, "1440"}));
    // The space in the name calls for a long-name entry, which is what gets rewritten below. The
    // old name has 7 characters and the new one 12, and one entry holds 13.
    imagetools::WriteFile(m_dir.File("c d.txt"), recoverimages::Bytes("escape\n"));
    ASSERT_TRUE(imagetools::Run({"mcopy", "-i", image, m_dir.File("c d.txt"), "::/"})) << imagetools::LastFailure();
    {
        walkimages::ImageWalk walked(image);
        ASSERT_TRUE(walked.Walked());
        const VolumeGeometry& g = walked.Walk().GetGeometry();
        // The new name carries two terminal sequences: one that sets the window title, ended by a
        // BEL, and one that clears the screen.
        ASSERT_TRUE(recoverimages::RewriteLongName(image, g.rootStart, g.rootStart + g.rootSize, u"c d.txt",
                                                   u"c\x1b]0;x\x07\x1b[2Jd"));
    }
    for (const char* json : {"", "--json "}) {
        SCOPED_TRACE(json);
        // The option becomes part of the folder's name, so each run saves into a folder of its
        // own.
        const std::string to = m_dir.File(std::string("out") + json);
        const Outcome run = RunExport(json + Quote(image) + " --to " + Quote(to));
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_FALSE(run.out.empty());
        // The cast matters where char is signed: a UTF-8 byte such as 0xE6 would be negative and
        // pass for a control character. Tab and newline are allowed as the output's own
        // separators.
        for (const char c : run.out + run.err)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
                << "a raw control character 0x" << std::hex << int(c) << " in: " << run.out;
    }
}

// Saved twice into one folder: the second run overwrites nothing, neither
// the files nor the first report, and keeps both with " (2)".
TEST_F(ExportProgram, ASecondSaveKeepsTheFirst)
{
    const std::string to = m_dir.File("out");
    ASSERT_EQ(RunExport(Quote(m_image) + " --to " + Quote(to) + " README.TXT").status, 0);
    // Both files get contents the program would not write, so that overwriting them shows even if
    // the second run produces the same bytes as the first.
    imagetools::WriteFile(to + "/morvane-report.json", recoverimages::Bytes("first report"));
    imagetools::WriteFile(to + "/README.TXT", recoverimages::Bytes("edited"));
    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(to) + " README.TXT");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(imagetools::ReadText(to + "/README.TXT"), "edited");
    EXPECT_EQ(imagetools::ReadText(to + "/README (2).TXT"), "hello\r\n");
    EXPECT_EQ(imagetools::ReadText(to + "/morvane-report.json"), "first report");
    const Report second = ReadReport(to + "/morvane-report (2).json");
    ASSERT_TRUE(second.parsed) << "the second report beside the first";
    ASSERT_EQ(second.files.size(), 1U);
    // The target is the name the file was really saved under, with its number, not the name it has
    // on the card.
    EXPECT_EQ(second.files[0].target, "README (2).TXT");
}

struct StatusCase {
    const char* name;
    const char* arguments;  // {image}, {to}, {empty} stand for the paths
    int status;
    bool saysWhy;  // a reason on standard error
};

// Status 0 is a plain success, 1 a save that includes a guess, 2 a refusal with its reason. Ranges
// are hexadecimal: 1000000 is 16,777,216, exactly the image's size, so that range starts at the
// first byte past the end. For the range aimed at the image itself, TearDown's hash shows that
// nothing was written.
const StatusCase kStatuses[] = {
    {"AllLiveFilesSaved", "{image} --to {to}", 0, false},
    {"OnePath", "{image} --to {to} README.TXT", 0, false},
    {"AFolderWithWhatItHolds", "{image} --to {to} DCIM", 0, false},
    {"DeletedFilesAreGuesses", "--deleted {image} --to {to}", 1, false},
    {"NoSuchPath", "{image} --to {to} NOPE.TXT", 2, true},
    {"NoSuchImage", "{to}/missing.img --to {to}", 2, true},
    {"NoVolume", "{empty} --to {to}", 2, true},
    {"RangeBeyondTheDrive", "{image} --range 1000000 10 --to {to}/r.bin", 2, true},
    {"EmptyRange", "{image} --range 0 0 --to {to}/r.bin", 2, true},
    {"RangeOntoTheImageItself", "{image} --range 0 200 --to {image}", 2, true},
};

class ExportStatus : public ExportProgram, public testing::WithParamInterface<StatusCase> {};

// Replaces every occurrence of each key with the shell-quoted path. In {to}/r.bin the rest follows
// the quoted part directly, and the shell joins both into one word. A value must not contain its
// own key, or the inner loop would never end.
std::string Fill(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), Quote(value));
    return text;
}

TEST_P(ExportStatus, ExitsAsTheOutcomeWas)
{
    const StatusCase& c = GetParam();
    const std::string empty = m_dir.File("zeros.img");
    imagetools::WriteFile(empty, std::vector<std::uint8_t>(1 << 20));
    ::mkdir(m_dir.File("out").c_str(), 0755);
    const std::string arguments = Fill(c.arguments, {{"{image}", m_image}, {"{to}", m_dir.File("out")}, {"{empty}", empty}});
    const Outcome run = RunExport(arguments);
    EXPECT_EQ(run.status, c.status) << arguments << "\n" << run.err;
    EXPECT_EQ(!run.err.empty(), c.saysWhy) << run.err;
    // A refused command prints no line on standard output, so a script that reads the lines sees
    // no file reported as saved.
    if (c.status == 2) {
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, ExportStatus, testing::ValuesIn(kStatuses),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
