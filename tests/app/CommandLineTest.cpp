// The command line: what is read from it, and what the real program answers,
// with its exit status, where no window is wanted.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/support/ImageTools.h"
#include "tests/support/RealDevices.h"
#include "tests/support/ShellRun.h"
#include "tests/support/SkipOrFail.h"

namespace {

using Action = CommandLine::Action;

struct ParseCase {
    const char* name;
    std::vector<const char*> arguments;
    Action action;
    std::uint32_t sectorSize;
    std::vector<std::string> files;
    bool terminal = false;
    bool json = false;
    friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
};

const ParseCase kParseCases[] = {
    {"Nothing", {}, Action::Run, 0, {}},
    {"FilesInOrder", {"b.img", "a.img", "/dev/sdb"}, Action::Run, 0, {"b.img", "a.img", "/dev/sdb"}},
    {"SectorSizeApart", {"--sector-size", "4096", "a.img"}, Action::Run, 4096, {"a.img"}},
    {"SectorSizeJoined", {"a.img", "--sector-size=1024"}, Action::Run, 1024, {"a.img"}},
    {"EachSectorSize", {"--sector-size=512", "--sector-size=2048"}, Action::Run, 2048, {}},
    {"DoubleDashEndsOptions", {"--", "--help", "-x.img", "--"}, Action::Run, 0, {"--help", "-x.img", "--"}},
    {"LoneDashIsAFile", {"-"}, Action::Run, 0, {"-"}},
    {"Terminal", {"a.img", "--terminal", "--sector-size=512"}, Action::Run, 512, {"a.img"}, true},
    {"TerminalAfterDoubleDashIsAFile", {"--", "--terminal"}, Action::Run, 0, {"--terminal"}},
    {"TerminalTakesNoValue", {"--terminal=yes"}, Action::Wrong, 0, {}},
    {"Help", {"a.img", "--help"}, Action::Help, 0, {"a.img"}},
    {"Version", {"--version"}, Action::Version, 0, {}},
    {"HelpBeatsVersion", {"--help", "--version"}, Action::Help, 0, {}},
    {"UnknownLongOption", {"--bogus", "a.img"}, Action::Wrong, 0, {}},
    {"UnknownShortOption", {"-x"}, Action::Wrong, 0, {}},
    {"AbbreviationsAreNotTaken", {"--sector", "512"}, Action::Wrong, 0, {}},
    {"SectorSizeMissing", {"--sector-size"}, Action::Wrong, 0, {}},
    {"SectorSizeNotAllowed", {"--sector-size", "4000"}, Action::Wrong, 0, {}},
    {"SectorSizeNotANumber", {"--sector-size=big"}, Action::Wrong, 0, {}},
    {"SectorSizeWithSign", {"--sector-size=+512"}, Action::Wrong, 0, {}},
    {"SectorSizeEmpty", {"--sector-size="}, Action::Wrong, 0, {}},
    {"Inspect", {"--inspect", "a.img", "1f"}, Action::Inspect, 0, {"a.img", "1f"}},
    {"InspectAsJsonInAnyOrder", {"--json", "a.img", "--sector-size=4096", "--inspect", "0"}, Action::Inspect, 4096,
     {"a.img", "0"}, false, true},
    {"InspectAddressAfterDoubleDash", {"--inspect", "--", "-a.img", "-1"}, Action::Inspect, 0, {"-a.img", "-1"}},
    {"InspectNeedsAnAddress", {"--inspect", "a.img"}, Action::Wrong, 0, {}},
    {"InspectTakesOneImage", {"--inspect", "a.img", "b.img", "0"}, Action::Wrong, 0, {}},
    {"JsonNeedsInspect", {"--json", "a.img"}, Action::Wrong, 0, {}},
    {"InspectIsNoWindow", {"--inspect", "--terminal", "a.img", "0"}, Action::Wrong, 0, {}},
    {"HelpBeatsInspect", {"--inspect", "--help"}, Action::Help, 0, {}},
};

class ParseCommandLineTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTable, ReadsOptionsAndFiles)
{
    const ParseCase& c = GetParam();
    std::vector<const char*> argv = {"morvane"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::Wrong) {
        EXPECT_FALSE(line.complaint.empty());
        return;
    }
    EXPECT_EQ(line.sectorSize, c.sectorSize);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.terminal, c.terminal);
    EXPECT_EQ(line.json, c.json);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseCommandLineTable, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell modes and the values of their options.
struct ModeCase {
    const char* name;
    std::vector<const char*> arguments;
    Action action;
    std::vector<std::string> files;
    std::string to = {};
    std::string mapfile = {};
    bool hasRange = false;
    std::uint64_t rangeStart = 0;
    std::uint64_t rangeLength = 0;
    CommandLine::Stage stage = CommandLine::Stage::Metadata;
    bool deleted = false;
    bool json = false;
    friend void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }
};

using Stage = CommandLine::Stage;

const ModeCase kModeCases[] = {
    {"CheckSeveralImages", {"--check", "a.img", "b.img"}, Action::Check, {"a.img", "b.img"}},
    {"CheckAsJson", {"a.img", "--json", "--check"}, Action::Check, {"a.img"}, "", "", false, 0, 0, Stage::Metadata,
     false, true},
    {"CheckNeedsAnImage", {"--check"}, Action::Wrong, {}},
    {"ExportPaths", {"--export", "a.img", "--to", "out", "DCIM", "x/y.jpg"}, Action::Export,
     {"a.img", "DCIM", "x/y.jpg"}, "out"},
    {"ExportDeletedJoinedTo", {"--export", "--deleted", "--to=out", "a.img"}, Action::Export, {"a.img"}, "out", "",
     false, 0, 0, Stage::Metadata, true},
    {"ExportRangeInHex", {"--export", "a.img", "--range", "1F0", "200", "--to", "r.bin"}, Action::Export, {"a.img"},
     "r.bin", "", true, 0x1F0, 0x200},
    {"ExportRangeOfTheLastByte", {"--export", "a.img", "--range", "FFFFFFFFFFFFFFFF", "1", "--to", "r"},
     Action::Export, {"a.img"}, "r", "", true, 0xFFFFFFFFFFFFFFFFULL, 1},
    {"ExportNeedsTo", {"--export", "a.img"}, Action::Wrong, {}},
    {"ExportToEmpty", {"--export", "a.img", "--to="}, Action::Wrong, {}},
    {"ExportRangeNotHex", {"--export", "a.img", "--range", "0x10", "20", "--to", "r"}, Action::Wrong, {}},
    {"ExportRangeTooLong", {"--export", "a.img", "--range", "10000000000000000", "1", "--to", "r"}, Action::Wrong,
     {}},
    {"ExportRangeOfNothing", {"--export", "a.img", "--range", "10", "0", "--to", "r"}, Action::Wrong, {}},
    {"ExportRangeMissingLength", {"--export", "a.img", "--to", "r", "--range", "10"}, Action::Wrong, {}},
    {"ExportRangeTakesNoPath", {"--export", "a.img", "p", "--range", "0", "1", "--to", "r"}, Action::Wrong, {}},
    {"RangeNeedsExport", {"--check", "a.img", "--range", "0", "1"}, Action::Wrong, {}},
    {"DeletedNeedsExport", {"--check", "--deleted", "a.img"}, Action::Wrong, {}},
    {"Affected", {"--affected", "--json", "a.img", "a.map"}, Action::Affected, {"a.img", "a.map"}, "", "", false, 0,
     0, Stage::Metadata, false, true},
    {"AffectedNeedsAMapfile", {"--affected", "a.img"}, Action::Wrong, {}},
    {"DomainMapfileByDefaultMetadata", {"--domain-mapfile", "a.img", "--to", "d.map"}, Action::DomainMapfile,
     {"a.img"}, "d.map"},
    {"DomainMapfileUsed", {"--domain-mapfile", "--stage=used", "a.img", "--to", "d.map"}, Action::DomainMapfile,
     {"a.img"}, "d.map", "", false, 0, 0, Stage::Used},
    {"DomainMapfileUnknownStage", {"--domain-mapfile", "--stage", "all", "a.img", "--to", "d"}, Action::Wrong, {}},
    {"DomainMapfileTakesNoJson", {"--domain-mapfile", "--json", "a.img", "--to", "d"}, Action::Wrong, {}},
    {"StageNeedsDomainMapfile", {"--stage", "used", "a.img"}, Action::Wrong, {}},
    {"ToNeedsAMode", {"--to", "out", "a.img"}, Action::Wrong, {}},
    {"TwoModes", {"--check", "--affected", "a.img", "a.map"}, Action::Wrong, {}},
    {"ModeIsNoWindow", {"--check", "--terminal", "a.img"}, Action::Wrong, {}},
    {"WindowWithMapfile", {"--mapfile", "a.map", "a.img"}, Action::Run, {"a.img"}, "", "a.map"},
    {"MapfileJoined", {"a.img", "--mapfile=a.map", "--terminal"}, Action::Run, {"a.img"}, "", "a.map"},
    {"MapfileMissing", {"a.img", "--mapfile"}, Action::Wrong, {}},
    {"MapfileIsNoMode", {"--check", "--mapfile", "a.map", "a.img"}, Action::Wrong, {}},
    {"HelpBeatsAMode", {"--export", "--help"}, Action::Help, {}},
};

class ParseModeTable : public testing::TestWithParam<ModeCase> {};

TEST_P(ParseModeTable, ReadsTheModeAndItsValues)
{
    const ModeCase& c = GetParam();
    std::vector<const char*> argv = {"morvane"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(line.action, c.action) << line.complaint;
    if (c.action == Action::Wrong) {
        EXPECT_FALSE(line.complaint.empty());
        return;
    }
    if (c.action == Action::Help)
        return;
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.to, c.to);
    EXPECT_EQ(line.mapfile, c.mapfile);
    EXPECT_EQ(line.hasRange, c.hasRange);
    EXPECT_EQ(line.rangeStart, c.rangeStart);
    EXPECT_EQ(line.rangeLength, c.rangeLength);
    EXPECT_EQ(line.stage, c.stage);
    EXPECT_EQ(line.deleted, c.deleted);
    EXPECT_EQ(line.json, c.json);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseModeTable, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

using shellrun::Outcome;

// Runs the built program with no display and no terminal at all and
// collects what it says.
Outcome RunProgram(const std::string& arguments)
{
    return shellrun::Run(MORVANE_PROGRAM, arguments);
}

// The usage text as a user reads it, word for word: a change to it is a
// change to what the program tells its users, and shows up here.
constexpr const char* kUsage =
    "Usage: morvane [--terminal] [--sector-size N] [--mapfile MAPFILE] [FILE...]\n"
    "  or:  morvane --inspect [--json] [--sector-size N] IMAGE ADDRESS\n"
    "  or:  morvane --check [--json] [--sector-size N] IMAGE...\n"
    "  or:  morvane --export [--json] [--deleted] [--sector-size N] IMAGE --to DIR [PATH...]\n"
    "  or:  morvane --export [--json] [--sector-size N] IMAGE --range START LENGTH --to FILE\n"
    "  or:  morvane --affected [--json] [--sector-size N] IMAGE MAPFILE\n"
    "  or:  morvane --domain-mapfile [--stage metadata|used] [--sector-size N] IMAGE --to MAPFILE\n"
    "Show a disk one sector at a time as hexadecimal text, aware of the FAT and\n"
    "exFAT file systems.\n"
    "\n"
    "Each FILE, a disk image or a block device such as /dev/sdb, becomes one more\n"
    "drive after PHYSICALDRIVE0 to PHYSICALDRIVE9; the last one is shown first.\n"
    "Nothing is ever written to a drive.\n"
    "\n"
    "The modes for a shell need no display and print tab-separated lines, or one\n"
    "JSON object a line with --json. They exit with 0 when all is well, 1 when\n"
    "something was found or is incomplete, and 2 when they cannot do their work.\n"
    "\n"
    "      --sector-size N  read image files in sectors of N bytes (512, 1024, 2048\n"
    "                       or 4096); by default the size a FAT boot record at the\n"
    "                       start of the file states, else 512\n"
    "      --terminal       show the window in this terminal, as over SSH; the\n"
    "                       default in a terminal without a display\n"
    "      --mapfile MAPFILE  lay GNU ddrescue's MAPFILE over the drive shown\n"
    "      --inspect        print what each field of the sector holding the\n"
    "                       hexadecimal byte ADDRESS of IMAGE means: offset, length,\n"
    "                       name, bytes, value, meaning and problem\n"
    "      --check          print every fault of the volume of each IMAGE, with its\n"
    "                       severity, address, kind, path and what is wrong\n"
    "      --export         save the PATHs (all files without them) into the folder\n"
    "                       DIR, or with --range START LENGTH (hexadecimal) the bytes\n"
    "                       of IMAGE into the file FILE, with a report and a mapfile\n"
    "      --deleted        with --export, deleted files too\n"
    "      --affected       print the files and metadata that the areas MAPFILE\n"
    "                       does not mark finished hit\n"
    "      --domain-mapfile write a mapfile for ddrescue -m that marks the metadata\n"
    "                       (--stage metadata, the default) or everything in use\n"
    "                       (--stage used) as worth rescuing\n"
    "      --json           one JSON object a line\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "      --               end of options: what follows are files\n";

TEST(CommandLineAnswers, HelpAndVersionOnStandardOutputWithoutADisplay)
{
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, kUsage);
    EXPECT_EQ(help.err, "");

    const Outcome version = RunProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morvane 1.2.0.0\n");
    EXPECT_EQ(version.err, "");
}

TEST(CommandLineAnswers, AWrongOptionGivesTheUsageOnStandardErrorAndStatus2)
{
    const struct {
        const char* arguments;
        const char* complaint;
    } cases[] = {
        {"--bogus card.img", "morvane: unrecognized option '--bogus'\n"},
        {"-x", "morvane: invalid option '-x'\n"},
        {"--sector-size 300 card.img", "morvane: invalid sector size '300' (512, 1024, 2048 or 4096)\n"},
        {"card.img --sector-size", "morvane: option '--sector-size' requires an argument\n"},
        // What is echoed is shown, never sent to the terminal; a newline or
        // a tab inside it too.
        {"\"--bogus$(printf '\\033]0;GONE\\007\\033[2J')\"",
         R"(morvane: unrecognized option '--bogus\x1b]0;GONE\x07\x1b[2J')" "\n"},
        {"--sector-size \"$(printf '\\033[41m')\"",
         R"(morvane: invalid sector size '\x1b[41m' (512, 1024, 2048 or 4096))" "\n"},
        {"\"--sector-size=$(printf '40\\n96\\t')\"",
         R"(morvane: invalid sector size '40\x0a96\x09' (512, 1024, 2048 or 4096))" "\n"},
    };
    for (const auto& c : cases) {
        const Outcome wrong = RunProgram(c.arguments);
        EXPECT_EQ(wrong.status, 2) << c.arguments;
        EXPECT_EQ(wrong.out, "") << c.arguments;
        EXPECT_EQ(wrong.err, std::string(c.complaint) + kUsage) << c.arguments;
    }
}

// Run with a file but nowhere to show the window, the program says so in one
// line and ends with status 1, rather than let the toolkit abort. In a
// session of its own it has no controlling terminal, and its standard output
// is a pipe: so --terminal finds none either.
TEST(CommandLineAnswers, NowhereToShowTheWindowSaysSoAndGivesStatus1)
{
    const struct {
        const char* arguments;
        const char* complaint;
    } cases[] = {
        {"card.img", "morvane: no display (DISPLAY, WAYLAND_DISPLAY) and no terminal to show the window in\n"},
        {"--terminal card.img",
         "morvane: no terminal: neither /dev/tty nor standard input and output are terminals\n"},
    };
    for (const auto& c : cases) {
        const Outcome nowhere = RunProgram(c.arguments);
        EXPECT_EQ(nowhere.status, 1) << c.arguments;
        EXPECT_EQ(nowhere.out, "") << c.arguments;
        EXPECT_EQ(nowhere.err, c.complaint) << c.arguments;
    }
}

// The built program on the offscreen platform, with none of the machine's
// drives, until it has written a line of stderr that `last` takes (the
// first refusal, whose message box then holds it open): the lines it wrote
// up to there that begin with "morvane: ", and everything it wrote. It is
// ended then, or after a minute without that line, which fails the test.
struct StartedProgram {
    bool endedByItself = false;
    int status = 0;
    std::vector<std::string> lines;
    std::string err;
};

StartedProgram RunUntilLine(const std::vector<std::string>& arguments, bool (*last)(std::string_view line))
{
    const std::string errFile = testing::TempDir() + "/morvane-started-" + std::to_string(::getpid()) + ".err";
    std::remove(errFile.c_str());
    std::vector<const char*> argv = {"morvane"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    StartedProgram started;
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen(errFile.c_str(), "w", stderr);
        if (const std::string hidden = realdevices::HideMachineDrives(); !hidden.empty()) {
            std::fprintf(stderr, "hiding the machine's drives: %s\n", hidden.c_str());
            ::_exit(125);
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(MORVANE_PROGRAM, const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    if (child <= 0)
        return started;
    // Far more than a start under a sanitiser on a loaded machine takes, and
    // far less than the test's own timeout, so that the failure says what
    // the program wrote.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool seen = false;
    bool late = false;
    while (!seen && !started.endedByItself && !late) {
        started.endedByItself = ::waitpid(child, &started.status, WNOHANG) == child;
        started.lines.clear();
        started.err.clear();
        if (FILE* err = std::fopen(errFile.c_str(), "r")) {
            char chunk[1024];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, err)) > 0;)
                started.err.append(chunk, n);
            std::fclose(err);
        }
        for (std::size_t at = 0, end; (end = started.err.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string_view line = std::string_view(started.err).substr(at, end - at);
            if (line.starts_with("morvane: "))
                started.lines.emplace_back(line);
            seen = seen || last(line);
        }
        late = std::chrono::steady_clock::now() >= deadline;
        if (!seen && !started.endedByItself && !late)
            ::usleep(20000);
    }
    if (!seen && !started.endedByItself)
        ADD_FAILURE() << "the program wrote no such line within a minute; it wrote:\n" << started.err;
    if (!started.endedByItself) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &started.status, 0);
    }
    std::remove(errFile.c_str());
    return started;
}

bool IsRefusal(std::string_view line)
{
    return line.find("を開けません。") != std::string_view::npos;
}

// The built program given a sector size and files: the files reach its
// devices, which refuse the two that do not exist, each with its line on
// stderr. The first is named like a toolkit option with a value after it:
// the toolkit sees only the program's name, so it starts rather than look
// for a platform of that name.
TEST(CommandLineAnswers, FilesAndSectorSizeReachTheDevicesAndNoneReachesTheToolkit)
{
    const std::string missing = testing::TempDir() + "/morvane-files-" + std::to_string(::getpid()) + "/missing.img";
    const StartedProgram started = RunUntilLine({"--sector-size", "4096", "--", "-platform", missing}, IsRefusal);
    EXPECT_FALSE(started.endedByItself) << "the program ended by itself, status " << started.status;
    ASSERT_FALSE(started.lines.empty()) << started.err;
    EXPECT_EQ(started.lines[0], "morvane: ファイル「-platform」を開けません。" + std::string(std::strerror(ENOENT)))
        << "the first file, refused by the devices";
}

// A file name is data: one that would set the terminal's title, clear its
// screen and colour it reaches stderr with those bytes shown, none sent.
TEST(CommandLineAnswers, ARefusedFileIsNamedWithItsControlCharactersShown)
{
    const std::string folder = testing::TempDir() + "/morvane-shown-" + std::to_string(::getpid());
    const StartedProgram started =
        RunUntilLine({folder + "/missing-\x1b]0;GONE\x07\x1b[2J\x1b[41m\xe2\x80\xae.img"}, IsRefusal);
    ASSERT_FALSE(started.lines.empty()) << started.err;
    EXPECT_EQ(started.lines[0], "morvane: ファイル「" + folder + R"(/missing-\x1b]0;GONE\x07\x1b[2J\x1b[41m\u202e.img)" +
                                    "」を開けません。" + std::strerror(ENOENT));
    EXPECT_EQ(started.err.find('\x1b'), std::string::npos) << started.err;
    EXPECT_EQ(started.err.find('\x07'), std::string::npos) << started.err;
}

// --sector-size stays the user's choice; where it differs from what the
// volume's boot record states, start-up says so once, with both sizes. The
// missing file after the image ends what is looked at: its refusal comes
// after the image's lines.
struct SectorSizeHint {
    const char* name;
    std::vector<std::string> options;
    const char* line;  // the hint, empty when none is wanted
    friend void PrintTo(const SectorSizeHint& c, std::ostream* out) { *out << c.name; }
};

class SectorSizeHints : public testing::TestWithParam<SectorSizeHint> {};

TEST_P(SectorSizeHints, OneLineWhenTheGivenSizeDiffersFromTheBootRecord)
{
    const SectorSizeHint& c = GetParam();
    if (!imagetools::HaveTools({"mkfs.fat"}))
        SKIP_OR_FAIL() << "mkfs.fat is not installed";
    const imagetools::TempDir dir;
    // A FAT32 volume of 512-byte sectors without partition table; the copy
    // of its FSInfo sector ends at byte 4095 with 0x55 0xAA, so that read in
    // 4096-byte sectors it still passes for a boot record.
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "-F", "32", "--invariant", "-i", "51251251", "-s", "1", image,
                                 "40960"}))
        << imagetools::LastFailure();
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {image, dir.File("missing.img")});
    const StartedProgram started = RunUntilLine(arguments, IsRefusal);
    std::vector<std::string> hints;
    for (const std::string& line : started.lines)
        if (!IsRefusal(line))
            hints.push_back(line);
    if (std::string_view(c.line).empty()) {
        EXPECT_TRUE(hints.empty()) << started.err;
    } else {
        ASSERT_EQ(hints.size(), 1U) << started.err;
        EXPECT_EQ(hints[0], "morvane: " + image + c.line);
    }
}

const SectorSizeHint kSectorSizeHints[] = {
    {"GivenLargerThanStated", {"--sector-size", "4096"},
     ": read in sectors of 4096 bytes, but its boot record states 512 bytes a sector"},
    {"GivenAsStated", {"--sector-size=512"}, ""},
    {"NotGiven", {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, SectorSizeHints, testing::ValuesIn(kSectorSizeHints),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
