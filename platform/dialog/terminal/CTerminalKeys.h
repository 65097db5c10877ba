#pragma once

#include "TerminalEvent.h"
#include "TerminalWindow.h"
#include "platform/dialog/WindowSystem.h"

class CListModel;
class CTerminalWindows;

// The keys of the terminal back end's dialogs, what is left of them once
// the dialog manager has had them: each key of the dialog on top goes to
// the message filter first, as on the desktop, and what the filter leaves
// works the focused control (typing and the caret in a field, the
// selection and sideways scrolling in a list, the caret of a pane, a combo
// box's selection, Space on a button). What the user does goes up as
// control input.
class CTerminalKeys {
public:
    CTerminalKeys(CTerminalWindows& windows, const WindowSystemCallbacks& callbacks)
        : m_windows(windows), m_callbacks(callbacks)
    {
    }

    // A key for `dialog`, the dialog on top, whose focus is in it.
    void Handle(HWND dialog, const TerminalEvent& event);
    // A button or check box pressed, by Space or the mouse.
    void Press(HWND control, const TerminalWindow& window) const;

private:
    bool HandleControlKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    bool HandlePaneKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    bool HandleComboKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    bool HandleEditKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    bool HandleListKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    // Space, Shift+Up/Down and Ctrl+Up/Down in a list of several rows.
    bool HandleSeveralKey(HWND control, TerminalWindow& window, const CListModel& list, const TerminalEvent& event);
    bool HandlePictureKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    void Report(HWND control, const ControlInput& input) const;

    CTerminalWindows& m_windows;
    const WindowSystemCallbacks& m_callbacks;
};
