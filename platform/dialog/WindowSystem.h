#pragma once

#include <span>
#include <vector>

#include "WinTypes.h"
#include "platform/text/CString.h"
#include "WaitCondition.h"

class CFont;
class CWnd;
struct CResourceModule;
struct DialogTemplate;
struct IconResource;

// The window system under the dialog classes, as narrow as they need it.
//
// A window is a handle (HWND) that stays the same for the window's life.
// Everything else is a function on a handle or a message sent to it. Texts
// cross this line as code page 932, sizes as pixels, fonts as LOGFONT
// descriptions. The back end owns every window and one record for each;
// the classes above hold only handles.
//
// The back end calls up only through the callbacks it is given when it is
// installed: each message for a window goes to `windowProc`, each keyboard
// message of the application's windows first to `messageFilter`. When a
// window is destroyed, its window procedure gets WM_NCDESTROY last.
//
// Files dropped on a window that accepts them reach its procedure as
// WM_DROPFILES, the drop's record (HDROP) in wParam.
struct WindowSystemCallbacks {
    LRESULT (*windowProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    // True when the application consumed the message; `code` is MSGF_*.
    BOOL (*messageFilter)(int code, MSG* msg) = nullptr;
};

// An item of a window's system menu; the text may carry a tab and the key
// that the item stands for ("閉じる(&C)\tAlt+F4").
struct MenuItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    CString text;
};

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    // Takes the framework's callbacks; called once, before any window.
    virtual void Install(const WindowSystemCallbacks& callbacks) = 0;

    // Windows. A dialog is made hidden from its template, its controls in
    // template order, icons from `module`; `font` and `fontDescription` are
    // the template's font, which the dialog's GetFont reports.
    virtual HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, HWND owner,
                                    CFont* font, const LOGFONT& fontDescription) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    // The object a window is attached to (the record's user data); null when
    // none is.
    virtual void SetWindowObject(HWND window, CWnd* object) = 0;
    virtual CWnd* GetWindowObject(HWND window) const = 0;
    virtual int GetDlgCtrlID(HWND window) const = 0;
    // The first control with `id` in dialog `dialog`, or null.
    virtual HWND GetDlgItem(HWND dialog, int id) const = 0;
    // The window a control lies in; null for a top-level window.
    virtual HWND GetParent(HWND window) const = 0;
    // True when `window` lies inside `parent`, at any depth.
    virtual bool IsChild(HWND parent, HWND window) const = 0;
    // The window that has the keyboard focus.
    virtual HWND GetFocus() const = 0;
    virtual void SetFocus(HWND window) = 0;
    // The first control of the dialog's tab order, or null.
    virtual HWND GetNextDlgTabItem(HWND dialog) const = 0;

    // A caption, a label, an edit's contents with "\r\n" line breaks, or a
    // combo box's field.
    virtual void SetWindowText(HWND window, const CString& text) = 0;
    virtual CString GetWindowText(HWND window) const = 0;

    // SW_SHOW shows and activates; SW_MINIMIZE minimises; SW_HIDE hides.
    virtual void ShowWindow(HWND window, int command) = 0;
    virtual bool IsWindowVisible(HWND window) const = 0;
    virtual bool IsIconic(HWND window) const = 0;
    // In pixels: the client area (left and top 0); the window in screen
    // coordinates (for a combo box with its dropped list); the client area's
    // origin on the screen.
    virtual RECT GetClientRect(HWND window) const = 0;
    virtual RECT GetWindowRect(HWND window) const = 0;
    virtual POINT GetClientOrigin(HWND window) const = 0;
    // For a combo box the height is that of the dropped list.
    virtual void MoveWindow(HWND window, const RECT& rect, bool repaint) = 0;

    virtual HICON LoadIcon(const IconResource& icon) = 0;
    virtual void SetIcon(HWND window, HICON icon, bool big) = 0;
    virtual HICON GetIcon(HWND window, bool big) const = 0;
    virtual void SetFont(HWND window, CFont* font, const LOGFONT& description, bool redraw) = 0;
    // The font set on the window or, failing that, on its dialog.
    virtual CFont* GetFont(HWND window) const = 0;

    // A control message (EM_*, BM_*, CB_*) is answered by the control, and
    // WM_NEXTDLGCTL with lParam TRUE moves a dialog's focus to control
    // wParam as Tab does (an edit's text selected); any other message goes
    // to the window's procedure.
    virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The state of VK_SHIFT, VK_CONTROL or VK_MENU when the key message
    // being handled was made: negative when held down.
    virtual SHORT GetKeyState(int virtualKey) const = 0;

    // The system menu: false when the window has none. The window system's
    // own items come first; `revert` gives them alone again.
    virtual bool GetSystemMenu(HWND window, bool revert, std::vector<MenuItem>& items) = 0;
    virtual void SetSystemMenu(HWND window, std::span<const MenuItem> items) = 0;
    // SC_MOVE: the window manager moves the window by keyboard or pointer.
    virtual void StartSystemMove(HWND window) = 0;
    // Lets `window` and every control in it take files dropped from the file
    // manager (WM_DROPFILES), or stops that.
    virtual void DragAcceptFiles(HWND window, bool accept) = 0;

    // Shows `window` modally (owned windows disabled) and handles messages
    // until EndModalLoop; returns its result.
    virtual int RunModalLoop(HWND window) = 0;
    virtual void EndModalLoop(HWND window, int result) = 0;

    // Waits until `condition` holds, as a modal loop of its own: every window
    // keeps painting and answering the desktop, the busy cursor shows after
    // a moment, and user input is held back and handled in order once the
    // wait is over, so that no command runs inside another. Closing a window
    // meanwhile hides every window at once and abandons the condition. True
    // once the condition holds; false at `deadline` or when abandoned.
    virtual bool WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline) = 0;

    // Long work shown in `window` (a window with a progress bar and a Cancel
    // button), run by the caller in steps between BeginBusy and EndBusy.
    // Meanwhile input to every other window is held back and handled in
    // order at EndBusy, as during a wait; PumpBusy, called between two
    // steps, paints and handles what is pending for `window` itself. Esc,
    // the Cancel button or the close box of `window` during a wait inside a
    // step abandon that wait and reach the window at the next PumpBusy.
    // Closing another window hides every window, as during a wait; PumpBusy
    // then returns false, and the caller ends the work.
    virtual void BeginBusy(HWND window) = 0;
    virtual bool PumpBusy() = 0;
    virtual void EndBusy() = 0;

    // The desktop's alert sound, for a key that has nothing to do.
    virtual void Beep() = 0;

    // A modal message box owned by `owner` (may be null); IDOK or IDCANCEL.
    virtual int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) = 0;

    // Paints the whole window again soon, the controls in it included; an
    // owner-data list asks its owner again for the texts it shows.
    virtual void Invalidate(HWND window) = 0;
    // Painting, only while the window system paints the window (WM_PAINT):
    // otherwise BeginPaint gives null and drawing does nothing.
    virtual HDC BeginPaint(HWND window) = 0;
    virtual void EndPaint(HWND window, HDC dc) = 0;
    // Draws `icon` at the standard icon size with its top left at x, y.
    virtual BOOL DrawIcon(HDC dc, HWND window, int x, int y, HICON icon) = 0;
    // Fills the client area with the window's background colour.
    virtual void EraseBackground(HDC dc, HWND window) = 0;
};

// The installed window system; null before AfxInitWindowSystem.
IWindowSystem* GetWindowSystem();
// Puts `system` in place of the installed one and returns that one, for a
// window system that wraps another (the test recorders).
IWindowSystem* ExchangeWindowSystem(IWindowSystem* system);

