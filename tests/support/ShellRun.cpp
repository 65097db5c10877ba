/*
 * Runs a program through a shell command line and collects its result: stdout comes through the
 * pipe of popen, stderr through a temporary file, since popen offers one stream only. The pipe is
 * drained to its end before the process is waited for, and the error file is read after that. The
 * text helpers build words for such command lines and split the collected output.
 */
#include "ShellRun.h"

#include <sys/wait.h>

#include <cstdio>

#include "ImageTools.h"

namespace shellrun {

Outcome Run(const std::string& program, const std::string& arguments, const std::string& prefix)
{
    // A folder of this run's own: ctest runs cases side by side, each in a
    // process of its own.
    imagetools::TempDir dir;
    const std::string errorFile = dir.File("stderr");
    // With -w, setsid waits for the program and passes on its status even when it has to fork. A
    // prefix command comes after env, so it too runs in the reduced environment.
    std::string command = "setsid -w env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    if (!prefix.empty())
        command += prefix + " ";
    command += Quote(program) + " " + arguments + " 2>" + Quote(errorFile) + " </dev/null";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    // The outcome still holds its defaults here: status -1 and no output.
    if (pipe == nullptr)
        return outcome;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        outcome.out.append(chunk, n);
    const int wait = ::pclose(pipe);
    outcome.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    outcome.err = imagetools::ReadText(errorFile);
    return outcome;
}

std::string Quote(const std::string& text)
{
    // A quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        fields.push_back(line.substr(at, tab - at));
    // What follows the last tab is a field even when empty, so "a\t" gives two fields and an empty
    // line gives one.
    fields.push_back(line.substr(at));
    return fields;
}

}  // namespace shellrun
