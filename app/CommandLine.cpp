#include "CommandLine.h"

#include <cstdio>
#include <string_view>

#include "platform/text/ControlCharacters.h"

namespace {

constexpr std::string_view kSectorSize = "--sector-size";
constexpr int kWrongUsage = 2;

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

CommandLine Wrong(std::string complaint)
{
    CommandLine result;
    result.action = CommandLine::Action::Wrong;
    result.complaint = std::move(complaint);
    return result;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine result;
    bool options = true;
    bool inspect = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" everything is a file, even a name that begins with '-';
        // a lone "-" is a file too.
        if (!options || argument.size() < 2 || argument[0] != '-') {
            result.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options = false;
        } else if (argument == "--help") {
            result.action = CommandLine::Action::Help;
        } else if (argument == "--version") {
            if (result.action != CommandLine::Action::Help)
                result.action = CommandLine::Action::Version;
        } else if (argument == "--terminal") {
            result.terminal = true;
        } else if (argument == "--inspect") {
            inspect = true;
        } else if (argument == "--json") {
            result.json = true;
        } else if (argument == kSectorSize || argument.starts_with(std::string(kSectorSize) + "=")) {
            std::string_view value;
            if (argument.size() > kSectorSize.size()) {
                value = argument.substr(kSectorSize.size() + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return Wrong("option '--sector-size' requires an argument");
            }
            if (!ParseSectorSize(value, result.sectorSize))
                return Wrong("invalid sector size '" + std::string(value) + "' (512, 1024, 2048 or 4096)");
        } else {
            return Wrong((argument.starts_with("--") ? "unrecognized option '" : "invalid option '") + std::string(argument) + "'");
        }
    }
    if (result.action == CommandLine::Action::Help || result.action == CommandLine::Action::Version)
        return result;
    if (result.json && !inspect)
        return Wrong("option '--json' goes with '--inspect'");
    if (inspect) {
        if (result.terminal)
            return Wrong("options '--inspect' and '--terminal' do not go together");
        if (result.files.size() != 2)
            return Wrong("option '--inspect' needs an IMAGE and an ADDRESS");
        result.action = CommandLine::Action::Inspect;
    }
    return result;
}

std::string UsageText()
{
    return "Usage: morvane [--terminal] [--sector-size N] [FILE...]\n"
           "  or:  morvane --inspect [--json] [--sector-size N] IMAGE ADDRESS\n"
           "Show a disk one sector at a time as hexadecimal text, aware of the FAT and\n"
           "exFAT file systems.\n"
           "\n"
           "Each FILE, a disk image or a block device such as /dev/sdb, becomes one more\n"
           "drive after PHYSICALDRIVE0 to PHYSICALDRIVE9; the last one is shown first.\n"
           "Nothing is ever written.\n"
           "\n"
           "With --inspect, print what each field of the sector holding the hexadecimal\n"
           "byte ADDRESS of IMAGE means, one field a line: offset, length, name, bytes,\n"
           "value, meaning and problem, separated by tabs.\n"
           "\n"
           "      --sector-size N  read image files in sectors of N bytes (512, 1024, 2048\n"
           "                       or 4096); by default the size a FAT boot record at the\n"
           "                       start of the file states, else 512\n"
           "      --terminal       show the window in this terminal, as over SSH; the\n"
           "                       default in a terminal without a display\n"
           "      --inspect        print the fields of one sector instead of showing the\n"
           "                       window; status 2 when IMAGE cannot be read or ADDRESS\n"
           "                       does not lie in it\n"
           "      --json           with --inspect, one JSON object a line\n"
           "      --help           show this help and exit\n"
           "      --version        show the version and exit\n"
           "      --               end of options: what follows are files\n";
}

std::string VersionText()
{
    return "morvane " MORVANE_VERSION "\n";
}

int AnswerWithoutWindow(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        return PutShownLines(stdout, UsageText()) && std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
        return PutShownLines(stdout, VersionText()) && std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Wrong:
        // The complaint echoes what was typed, which may hold anything.
        PutShownLine(stderr, "morvane: " + commandLine.complaint);
        PutShownLines(stderr, UsageText());
        return kWrongUsage;
    case CommandLine::Action::Run:
    case CommandLine::Action::Inspect:
        break;
    }
    return -1;
}
