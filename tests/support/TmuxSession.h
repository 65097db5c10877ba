#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// One tmux server of a test's own (its own socket), with one session of the
// given size running a plain shell in a UTF-8 locale: a real terminal that
// shows what reached its screen and the modes it is left in. The server
// ends with the object.
class TmuxSession {
public:
    TmuxSession(int width, int height);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool Started() const { return m_started; }
    bool Tmux(std::vector<std::string> arguments, std::string* output = nullptr) const;
    // Keys as tmux names them ("Enter", "NPage", "C-c"), or with "-l" text.
    void Keys(const std::vector<std::string>& keys) const;
    // The text typed at a shell's prompt, then Enter.
    void Line(const std::string& text) const;
    std::string Capture() const;
    // A tmux format of the pane, such as "#{alternate_on}".
    std::string Format(const std::string& format) const;
    void Resize(int width, int height) const;
    // Polls the pane until the condition holds or `timeout` passes: by
    // default long enough for a loaded machine under a sanitiser, and far
    // below the test's own timeout, so that a failure says what was shown.
    static constexpr std::chrono::milliseconds kWaitTimeout{20000};
    bool WaitFor(const std::function<bool(const std::string&)>& condition,
                 std::chrono::milliseconds timeout = kWaitTimeout) const;
    bool WaitForText(const std::string& text) const;

private:
    std::string m_socket;
    bool m_started = false;
};

// True when the screen holds this whole line.
bool HasLine(const std::string& screen, const std::string& line);
