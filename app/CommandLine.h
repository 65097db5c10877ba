#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command line, `morvane [--terminal] [--sector-size N] [FILE...]`, read
// the way GNU programs read theirs and before the toolkit starts, so that
// --help, --version and a wrong option need no display. Nothing here knows Qt.
struct CommandLine {
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    std::uint32_t sectorSize = 0;    // 0: not given
    bool terminal = false;           // --terminal: the window in this terminal
    std::vector<std::string> files;  // in the order given
    std::string complaint;           // for Wrong: what was wrong, one line
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts the program writes for --help, --version and a wrong option.
std::string UsageText();
std::string VersionText();

// Handles --help, --version and a wrong option: writes the text to standard
// output or standard error, control characters of what it echoes shown, and
// gives the exit status (0 or 2). Gives -1 when the program is to run.
int AnswerWithoutWindow(const CommandLine& commandLine);
