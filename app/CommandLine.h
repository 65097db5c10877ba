#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command line, `morvane [--terminal] [--sector-size N] [FILE...]` or
// `morvane --inspect [--json] [--sector-size N] IMAGE ADDRESS`, read the way
// GNU programs read theirs and before the toolkit starts, so that --help,
// --version, --inspect and a wrong option need no display. Nothing here
// knows Qt.
struct CommandLine {
    enum class Action { Run, Help, Version, Wrong, Inspect };
    Action action = Action::Run;
    std::uint32_t sectorSize = 0;    // 0: not given
    bool terminal = false;           // --terminal: the window in this terminal
    bool json = false;               // --json: --inspect's rows as JSON Lines
    std::vector<std::string> files;  // in the order given; for Inspect, IMAGE and ADDRESS
    std::string complaint;           // for Wrong: what was wrong, one line
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts the program writes for --help, --version and a wrong option.
std::string UsageText();
std::string VersionText();

// Handles --help, --version and a wrong option: writes the text to standard
// output or standard error, control characters of what it echoes shown, and
// gives the exit status (0 or 2). Gives -1 when the program is to run or to
// inspect.
int AnswerWithoutWindow(const CommandLine& commandLine);
