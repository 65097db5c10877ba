#pragma once

#include <chrono>

#include "TerminalEvent.h"
#include "TerminalWindow.h"
#include "platform/dialog/WindowSystem.h"

class CTerminalKeys;
class CTerminalOverlays;
class CTerminalWindows;

// The mouse in the terminal back end's dialogs, where the terminal reports
// it: a click does what it does on the desktop, a double click opens a
// list's row, the wheel scrolls what lies under it, and the right button
// on a dialog's own background opens its system menu. Only the dialog on
// top takes the mouse, as the desktop disables a modal window's owner.
class CTerminalMouse {
public:
    CTerminalMouse(CTerminalWindows& windows, CTerminalOverlays& overlays, const CTerminalKeys& keys,
                   const WindowSystemCallbacks& callbacks)
        : m_windows(windows), m_overlays(overlays), m_keys(keys), m_callbacks(callbacks)
    {
    }

    // A button or the wheel over `dialog`, the dialog on top.
    void Handle(HWND dialog, const TerminalEvent& event);

private:
    // A press of the first button, to tell a double click.
    struct LastPress {
        HWND control = nullptr;
        int row = -1;
        std::chrono::steady_clock::time_point at{};
    };

    void PressOnControl(HWND control, TerminalWindow& window, const TerminalEvent& event);
    void PressOnList(HWND control, TerminalWindow& window, const TerminalEvent& event, bool twice);
    // A click in a pane puts its caret there.
    void PressOnPane(HWND control, TerminalWindow& window, const TerminalEvent& event);
    void TurnWheel(HWND control, TerminalWindow& window, int steps);
    void Report(HWND control, const ControlInput& input) const;

    CTerminalWindows& m_windows;
    CTerminalOverlays& m_overlays;
    const CTerminalKeys& m_keys;
    const WindowSystemCallbacks& m_callbacks;
    // The button or check box the first button went down on: it is pressed
    // when the button comes up over it, as on the desktop.
    HWND m_pressed = nullptr;
    LastPress m_lastPress;
};
