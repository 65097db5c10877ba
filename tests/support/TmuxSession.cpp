/*
 * Drives a terminal by running the tmux command line once for each operation. Tmux() puts the
 * socket's name in front of the arguments, which ties the constructor's server, the keys sent, the
 * captures read and the destructor's kill-server together. Nothing is pushed back from the server,
 * so Line() and WaitFor() poll captures of the pane.
 */
#include "TmuxSession.h"

#include <chrono>
#include <thread>
#include <unistd.h>

#include "ImageTools.h"

namespace {
// Keeps the sessions of one process apart; the process id in the socket's name keeps processes
// apart.
int s_count = 0;
}  // namespace

TmuxSession::TmuxSession(int width, int height)
    : m_socket("morvane-term-" + std::to_string(getpid()) + "-" + std::to_string(++s_count))
{
    // /dev/null as configuration and a fixed prompt and locale keep the user's own settings off
    // the screen.
    m_started = Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", std::to_string(width), "-y",
                      std::to_string(height), "env", "LANG=C.UTF-8", "PS1=$ ", "sh"});
}

TmuxSession::~TmuxSession()
{
    Tmux({"kill-server"});
}

bool TmuxSession::Tmux(std::vector<std::string> arguments, std::string* output) const
{
    arguments.insert(arguments.begin(), {"tmux", "-u", "-L", m_socket});
    return imagetools::Run(arguments, output);
}

void TmuxSession::Keys(const std::vector<std::string>& keys) const
{
    std::vector<std::string> arguments{"send-keys", "-t", "t"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Tmux(arguments);
}

void TmuxSession::Line(const std::string& text) const
{
    // At a shell's prompt the terminal echoes what it receives at once. Keys
    // sent to a busy server were seen to vanish now and then; text that was
    // never echoed never arrived, so typing it again cannot run it twice.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Keys({"-l", text});
        bool echoed = false;
        // 40 looks 50 ms apart give the echo about two seconds before the text is typed again.
        for (int i = 0; i < 40 && !echoed; ++i) {
            std::string joined;
            // -J joins wrapped rows, so text wider than the pane is still found in one piece.
            Tmux({"capture-pane", "-p", "-J", "-t", "t"}, &joined);
            echoed = joined.find(text) != std::string::npos;
            if (!echoed)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (echoed)
            break;
    }
    Keys({"Enter"});
}

std::string TmuxSession::Capture() const
{
    std::string text;
    Tmux({"capture-pane", "-p", "-t", "t"}, &text);
    return text;
}

std::string TmuxSession::Format(const std::string& format) const
{
    std::string text;
    Tmux({"display-message", "-p", "-t", "t", format}, &text);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void TmuxSession::Resize(int width, int height) const
{
    Tmux({"resize-window", "-t", "t", "-x", std::to_string(width), "-y", std::to_string(height)});
}

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& condition) const
{
    for (int i = 0; i < 200; ++i) {
        if (condition(Capture()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool TmuxSession::WaitForText(const std::string& text) const
{
    return WaitFor([&text](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

bool HasLine(const std::string& screen, const std::string& line)
{
    // The newline put in front lets the first row match too: a screen of "ab" and "cd" rows holds
    // the line "ab" but not "a".
    return ("\n" + screen).find("\n" + line + "\n") != std::string::npos;
}
