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
    // Enter goes only once the screen shows the whole text at the prompt.
    // Keys sent to a busy server were seen to vanish now and then, so text
    // that never shows is typed again; Ctrl+U first kills whatever part of
    // it did arrive, however late its echo, so that the line runs once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            Keys({"C-u"});
        Keys({"-l", text});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            // Joined, since a long line wraps; the end is where typing goes.
            std::string joined;
            Tmux({"capture-pane", "-p", "-J", "-t", "t"}, &joined);
            while (!joined.empty() && (joined.back() == '\n' || joined.back() == ' '))
                joined.pop_back();
            shown = joined.ends_with(text);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (shown)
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

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& condition,
                          std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition(Capture()))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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
