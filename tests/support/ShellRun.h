#pragma once

#include <string>
#include <vector>

// The built program run as a shell runs it, for the tests of its shell
// modes: its exit status and what it wrote to stdout and stderr.
namespace shellrun {

struct Outcome {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `[prefix] 'program' arguments` through sh in a session of its own
// (no controlling terminal), without a display or a Qt platform, its stdin
// /dev/null and its stderr a file of its own. `arguments` and `prefix` are
// the test's own shell text: quote paths in them with Quote.
Outcome Run(const std::string& program, const std::string& arguments, const std::string& prefix = {});

// `text` as one word of sh, whatever it holds.
std::string Quote(const std::string& text);

// The lines of `text`, each without its newline; an unfinished last line
// is left out.
std::vector<std::string> Lines(const std::string& text);
// The tab-separated fields of one line.
std::vector<std::string> Fields(const std::string& line);

}  // namespace shellrun
