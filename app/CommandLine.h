#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command line: the window, `morvane [--terminal] [--sector-size N]
// [--mapfile FILE] [FILE...]`, or one of the modes for a shell that need no
// display:
//     morvane --inspect [--json] [--sector-size N] IMAGE ADDRESS
//     morvane --check [--json] [--sector-size N] IMAGE...
//     morvane --export [--json] [--deleted] [--sector-size N] IMAGE --to DIR [PATH...]
//     morvane --export [--json] [--sector-size N] IMAGE --range START LENGTH --to FILE
//     morvane --affected [--json] [--sector-size N] IMAGE MAPFILE
//     morvane --domain-mapfile [--stage metadata|used] [--sector-size N] IMAGE --to FILE
// read the way GNU programs read theirs and before the toolkit starts, so
// that --help, --version, the shell modes and a wrong option need no
// display. Nothing here knows Qt.
struct CommandLine {
    enum class Action { Run, Help, Version, Wrong, Inspect, Check, Export, Affected, DomainMapfile };
    // What a domain mapfile marks worth rescuing: the metadata, or also every
    // file's clusters.
    enum class Stage { Metadata, Used };
    Action action = Action::Run;
    std::uint32_t sectorSize = 0;    // 0: not given
    bool terminal = false;           // --terminal: the window in this terminal
    bool json = false;               // --json: a shell mode's lines as JSON Lines
    bool deleted = false;            // --deleted: --export saves deleted files too
    std::string to;                  // --to: where --export and --domain-mapfile write
    std::string mapfile;             // --mapfile: a ddrescue mapfile laid over the drive shown
    bool hasRange = false;           // --range START LENGTH, both hexadecimal
    std::uint64_t rangeStart = 0;
    std::uint64_t rangeLength = 0;
    Stage stage = Stage::Metadata;   // --stage
    // In the order given. Inspect: IMAGE and ADDRESS; Check: the IMAGEs;
    // Export: IMAGE and then the PATHs; Affected: IMAGE and MAPFILE;
    // DomainMapfile: IMAGE.
    std::vector<std::string> files;
    std::string complaint;           // for Wrong: what was wrong, one line
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts the program writes for --help, --version and a wrong option.
std::string UsageText();
std::string VersionText();

// Handles --help, --version and a wrong option: writes the text to standard
// output or standard error, control characters of what it echoes shown, and
// gives the exit status (0 or 2). Gives -1 when the program is to run or a
// shell mode is to answer.
int AnswerWithoutWindow(const CommandLine& commandLine);
