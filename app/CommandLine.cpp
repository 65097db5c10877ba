/*
 * Turns the program's arguments into a CommandLine and answers the cases that need no further
 * work. ParseCommandLine reads the arguments once from left to right, then checks that the options
 * fit the chosen mode and that the mode has the files it needs. The first fault ends the parse
 * with a Wrong result that carries one line of complaint. AnswerWithoutWindow then prints the
 * help, the version or the complaint, or returns -1 so that the caller goes on to the window or a
 * shell mode.
 */
#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/ControlCharacters.h"

namespace {

constexpr int kWrongUsage = 2;

// Compares the text itself rather than a parsed number, so "0512", "+512" and "512 " are refused.
// The sizes allowed here are also spelled out in the complaint in ParseCommandLine and in
// UsageText, which must change along with them.
bool ParseSectorSize(std::string_view text, std::uint32_t& bytes)
{
    for (const std::uint32_t allowed : {512U, 1024U, 2048U, 4096U}) {
        if (text == std::to_string(allowed)) {
            bytes = allowed;
            return true;
        }
    }
    return false;
}

// Hexadecimal as the address box takes it: digits only, no sign, no "0x",
// at most 16 of them.
bool ParseHex(std::string_view text, std::uint64_t& value)
{
    // Sixteen digits of four bits fill exactly 64 bits, so the sum below cannot overflow.
    if (text.empty() || text.size() > 16)
        return false;
    value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Each digit moves the earlier ones up by one place: "1F" gives 1, then 1 * 16 + 15 = 31.
        // If a later character is refused, value is left holding the part read so far, so callers
        // must not use it after false.
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

// Starts from a fresh CommandLine, so nothing parsed before the fault reaches the caller.
CommandLine Wrong(std::string complaint)
{
    CommandLine result;
    result.action = CommandLine::Action::Wrong;
    result.complaint = std::move(complaint);
    return result;
}

// The shell modes, each with what it takes besides --sector-size.
struct ModeRule {
    std::string_view option;
    CommandLine::Action action;
    bool json;
    bool deleted;
    bool to;
    bool range;
    bool stage;
};

// The flags follow the order json, deleted, to, range, stage. A new mode needs a row here, a case
// for its files in ParseCommandLine, a case in AnswerWithoutWindow and its lines in UsageText; the
// owners named in the complaints about misplaced options are written out by hand as well.
constexpr ModeRule kModes[] = {
    {"--inspect", CommandLine::Action::Inspect, true, false, false, false, false},
    {"--check", CommandLine::Action::Check, true, false, false, false, false},
    {"--export", CommandLine::Action::Export, true, true, true, true, false},
    {"--affected", CommandLine::Action::Affected, true, false, false, false, false},
    {"--domain-mapfile", CommandLine::Action::DomainMapfile, false, false, true, false, true},
};

// An option's value, joined ("--to=DIR") or apart ("--to DIR"). False when
// `argument` is not `option`.
enum class ValueOf { NotThis, Found, Missing };

// Missing means that the option stands last with no value after it. The index i moves only when
// the value is a separate argument, so the caller's loop then steps over it. value is set only
// with Found.
ValueOf TakeValue(std::string_view option, std::string_view argument, int argc, const char* const* argv, int& i,
                  std::string_view& value)
{
    if (argument == option) {
        if (i + 1 >= argc)
            return ValueOf::Missing;
        // The next argument is taken whatever it looks like, even if it begins with '-': "--to
        // --json" sets the target to "--json".
        value = argv[++i];
        return ValueOf::Found;
    }
    // The '=' must follow the name directly. For "--to=DIR" the name has 4 characters, argument[4]
    // is '=' and the value starts at 5; "--tool" has 'o' there and is left for other tests.
    // "--to=" is Found with an empty value, which a caller has to refuse itself if it needs one.
    if (argument.size() > option.size() && argument.starts_with(option) && argument[option.size()] == '=') {
        value = argument.substr(option.size() + 1);
        return ValueOf::Found;
    }
    return ValueOf::NotThis;
}

std::string Quoted(std::string_view option)
{
    return "'" + std::string(option) + "'";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine result;
    bool options = true;
    // Points into kModes, so comparing two pointers tells whether two options name the same mode.
    // Null means that the window was asked for.
    const ModeRule* mode = nullptr;
    bool hasTo = false;
    // The stage has a default, so its value alone cannot show that --stage was given. This flag
    // lets "--stage metadata" without --domain-mapfile be refused too.
    bool hasStage = false;
    bool hasMapfile = false;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" everything is a file, even a name that begins with '-';
        // a lone "-" is a file too.
        if (!options || argument.size() < 2 || argument[0] != '-') {
            result.files.emplace_back(argument);
            continue;
        }
        std::string_view value;
        ValueOf found = ValueOf::NotThis;
        if (argument == "--") {
            // Only the first "--" gets here; a second one is taken as a file by the test above.
            options = false;
        } else if (argument == "--help") {
            result.action = CommandLine::Action::Help;
        } else if (argument == "--version") {
            // Help wins over version in whichever order the two are given. Reading goes on after
            // either, so a wrong option further along still turns the result into Wrong.
            if (result.action != CommandLine::Action::Help)
                result.action = CommandLine::Action::Version;
        } else if (argument == "--terminal") {
            result.terminal = true;
        } else if (argument == "--json") {
            result.json = true;
        } else if (argument == "--deleted") {
            result.deleted = true;
        } else if ((found = TakeValue("--sector-size", argument, argc, argv, i, value)) != ValueOf::NotThis) {
            if (found == ValueOf::Missing)
                return Wrong("option '--sector-size' requires an argument");
            if (!ParseSectorSize(value, result.sectorSize))
                return Wrong("invalid sector size '" + std::string(value) + "' (512, 1024, 2048 or 4096)");
        } else if ((found = TakeValue("--to", argument, argc, argv, i, value)) != ValueOf::NotThis) {
            if (found == ValueOf::Missing || value.empty())
                return Wrong("option '--to' requires an argument");
            result.to = std::string(value);
            hasTo = true;
        } else if ((found = TakeValue("--mapfile", argument, argc, argv, i, value)) != ValueOf::NotThis) {
            if (found == ValueOf::Missing || value.empty())
                return Wrong("option '--mapfile' requires an argument");
            result.mapfile = std::string(value);
            hasMapfile = true;
        } else if ((found = TakeValue("--stage", argument, argc, argv, i, value)) != ValueOf::NotThis) {
            // An empty value needs no test of its own, since it matches neither stage name and
            // gets the complaint about an invalid stage.
            if (found == ValueOf::Missing)
                return Wrong("option '--stage' requires an argument");
            if (value == "metadata")
                result.stage = CommandLine::Stage::Metadata;
            else if (value == "used")
                result.stage = CommandLine::Stage::Used;
            else
                return Wrong("invalid stage '" + std::string(value) + "' (metadata or used)");
            hasStage = true;
        } else if (argument == "--range") {
            // Both values must be separate arguments: with i at 3, argc has to be at least 6. A
            // joined "--range=..." does not match this branch and ends as an unrecognized option.
            if (i + 2 >= argc)
                return Wrong("option '--range' requires a START and a LENGTH");
            const std::string_view start = argv[i + 1];
            const std::string_view length = argv[i + 2];
            i += 2;
            if (!ParseHex(start, result.rangeStart) || !ParseHex(length, result.rangeLength))
                return Wrong("invalid range '" + std::string(start) + " " + std::string(length) +
                             "' (START and LENGTH in hexadecimal)");
            // An empty range is refused here, so a result with hasRange set has a length of at
            // least 1.
            if (result.rangeLength == 0)
                return Wrong("invalid range: LENGTH is 0");
            result.hasRange = true;
        } else {
            const ModeRule* named = nullptr;
            for (const ModeRule& rule : kModes)
                if (argument == rule.option)
                    named = &rule;
            // An argument with two dashes is called unrecognized and one with a single dash
            // invalid, so "-x" gives "invalid option '-x'".
            if (named == nullptr)
                return Wrong((argument.starts_with("--") ? "unrecognized option '" : "invalid option '") +
                             std::string(argument) + "'");
            // Naming the same mode twice is allowed; two different modes are not, as neither could
            // be preferred.
            if (mode != nullptr && mode != named)
                return Wrong("options " + Quoted(mode->option) + " and " + Quoted(named->option) +
                             " do not go together");
            mode = named;
        }
    }
    // Help and version return before the options are held against each other, so "--help --json"
    // shows the help although --json has no mode to go with.
    if (result.action == CommandLine::Action::Help || result.action == CommandLine::Action::Version)
        return result;
    // An option that belongs to a mode other than the one chosen.
    const auto belongs = [&](bool taken, std::string_view option, bool ModeRule::*allowed, std::string_view owners) {
        // An empty string means no complaint. With "--check --deleted" the row of --check has
        // deleted false, so the complaint says that '--deleted' goes with '--export'. Without a
        // mode each of these options is refused when given.
        if (!taken || (mode != nullptr && mode->*allowed))
            return std::string();
        return "option " + Quoted(option) + " goes with " + std::string(owners);
    };
    // These tests wait until all arguments are read, because an option may stand before the mode
    // it belongs to. If several are misplaced, the first in this list is reported.
    for (const std::string& complaint :
         {belongs(result.json, "--json", &ModeRule::json, "'--inspect', '--check', '--export' or '--affected'"),
          belongs(result.deleted, "--deleted", &ModeRule::deleted, "'--export'"),
          belongs(hasTo, "--to", &ModeRule::to, "'--export' or '--domain-mapfile'"),
          belongs(result.hasRange, "--range", &ModeRule::range, "'--export'"),
          belongs(hasStage, "--stage", &ModeRule::stage, "'--domain-mapfile'")}) {
        if (!complaint.empty())
            return Wrong(complaint);
    }
    // Without a mode the action is still Run and the files become drives; none at all is fine.
    // --terminal and --mapfile belong to this case only, which is why the two tests below refuse
    // them with a mode.
    if (mode == nullptr)
        return result;
    if (result.terminal)
        return Wrong("options " + Quoted(mode->option) + " and '--terminal' do not go together");
    if (hasMapfile)
        return Wrong("options " + Quoted(mode->option) + " and '--mapfile' do not go together");
    switch (mode->action) {
    case CommandLine::Action::Inspect:
        // Only the number of files is checked; ADDRESS is passed on as the text that was typed.
        if (result.files.size() != 2)
            return Wrong("option '--inspect' needs an IMAGE and an ADDRESS");
        break;
    case CommandLine::Action::Check:
        if (result.files.empty())
            return Wrong("option '--check' needs an IMAGE");
        break;
    case CommandLine::Action::Export:
        if (!hasTo)
            return Wrong("option '--export' needs '--to'");
        if (result.files.empty())
            return Wrong("option '--export' needs an IMAGE");
        // The one file allowed is IMAGE, as any further one would be a PATH, and a range is saved
        // as bytes and not by file name.
        if (result.hasRange && result.files.size() != 1)
            return Wrong("option '--range' takes no PATH");
        if (result.hasRange && result.deleted)
            return Wrong("options '--range' and '--deleted' do not go together");
        break;
    case CommandLine::Action::Affected:
        if (result.files.size() != 2)
            return Wrong("option '--affected' needs an IMAGE and a MAPFILE");
        break;
    case CommandLine::Action::DomainMapfile:
        if (!hasTo)
            return Wrong("option '--domain-mapfile' needs '--to'");
        if (result.files.size() != 1)
            return Wrong("option '--domain-mapfile' needs one IMAGE");
        break;
    default:
        break;
    }
    // Set only after every check has passed, so a shell mode can rely on its number of files, and
    // on its target where --to is required.
    result.action = mode->action;
    return result;
}

// One string made of adjacent literals. The option names and the sector sizes repeat what the
// parser accepts and have to be kept in step with it by hand.
std::string UsageText()
{
    return "Usage: morvane [--terminal] [--sector-size N] [--mapfile MAPFILE] [FILE...]\n"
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
}

std::string VersionText()
{
    // MORVANE_VERSION has to be a string literal from the build, since it is joined to its
    // neighbours at compile time.
    return "morvane " MORVANE_VERSION "\n";
}

int AnswerWithoutWindow(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        // Gives 1 when the text could not be written or flushed, so a script notices a help or
        // version text that was lost.
        return PutShownLines(stdout, UsageText()) && std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
        return PutShownLines(stdout, VersionText()) && std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Wrong:
        // The complaint echoes what was typed, which may hold anything.
        PutShownLine(stderr, "morvane: " + commandLine.complaint);
        // The usage follows the complaint on standard error, which keeps standard output empty for
        // a program reading it.
        PutShownLines(stderr, UsageText());
        return kWrongUsage;
    case CommandLine::Action::Run:
    case CommandLine::Action::Inspect:
    case CommandLine::Action::Check:
    case CommandLine::Action::Export:
    case CommandLine::Action::Affected:
    case CommandLine::Action::DomainMapfile:
        break;
    }
    // Not an exit status: it tells the caller that nothing was printed and that the chosen action
    // is still to be carried out.
    return -1;
}
