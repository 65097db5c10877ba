#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "CCellGrid.h"
#include "TerminalEvent.h"
#include "platform/dialog/WindowSystem.h"

class CTerminalScreen;
class CTerminalWindows;

// Where the terminal back end's input comes from and waits: the terminal
// (or, without one, what a test feeds), the calls posted to the next modal
// run, and the waits of a device call or of long work, during which the
// screen stays drawn and the keys typed meanwhile are held back and handled
// in order once it is over, so that no command runs inside another.
// Closing (Ctrl+C) during a wait hides every window at once and reaches
// the window on top after it.
class CTerminalEvents {
public:
    // `paint` draws the grid that is sent to the terminal; `dispatch`
    // handles one event.
    CTerminalEvents(CTerminalScreen* screen, CTerminalWindows& windows, const WindowSystemCallbacks& callbacks,
                    std::function<const CCellGrid&()> paint, std::function<void(const TerminalEvent&)> dispatch);
    CTerminalEvents(const CTerminalEvents&) = delete;
    CTerminalEvents& operator=(const CTerminalEvents&) = delete;

    CTerminalScreen* Screen() const { return m_screen; }
    void Feed(const TerminalEvent& event) { m_pending.push_back(event); }
    void OnInputWanted(std::function<void()> wanted) { m_inputWanted = std::move(wanted); }
    void Post(std::function<void()> call) { m_posted.push_back(std::move(call)); }
    // Runs a call posted, once the input fed before it has been handled;
    // false when none waits.
    bool RunPosted();
    // The next event, waiting up to `timeoutMs` (-1: for ever) with the
    // screen drawn; false when none comes (without a terminal, once the
    // input fed runs out).
    bool Next(TerminalEvent& event, int timeoutMs);
    // Handles what was fed, at once.
    void HandlePending();

    bool WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline);
    void BeginBusy(HWND window) { m_busyWindow = window; }
    bool PumpBusy();
    void EndBusy();

    // A close (Ctrl+C, or the key that ended a wait) for the window on top.
    bool IsClosing() const { return m_closing; }
    void Close();

private:
    void HideAll(bool hidden);

    CTerminalScreen* m_screen;
    CTerminalWindows& m_windows;
    const WindowSystemCallbacks& m_callbacks;
    std::function<const CCellGrid&()> m_paint;
    std::function<void(const TerminalEvent&)> m_dispatch;
    std::deque<TerminalEvent> m_pending;
    std::deque<std::function<void()>> m_posted;
    std::function<void()> m_inputWanted;
    // Input held back while a wait or long work runs, handled after it.
    std::deque<TerminalEvent> m_held;
    int m_waitDepth = 0;
    HWND m_busyWindow = nullptr;
    bool m_closing = false;
    std::function<void()> m_afterClose;
    std::function<void()> m_afterStop;
    bool m_hungUp = false;
};
