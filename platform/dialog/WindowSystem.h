#pragma once

#include <span>
#include <string>
#include <vector>

#include "ControlChange.h"
#include "ControlKind.h"
#include "WinTypes.h"
#include "platform/text/CString.h"
#include "WaitCondition.h"

class CControlModel;
struct CResourceModule;
struct DialogTemplate;
struct IconResource;

// The window system under the dialog classes: only what differs from one
// back end to another. Making, showing and drawing windows and controls,
// input, timers and the wait live here; the records of the windows, dialog
// units, what kind of control a template item makes, tab order, the dialog
// keys (Enter, Esc, F1, Tab, the arrows among buttons, mnemonics), the
// system menu's items, the rules of message boxes and the state of the
// controls (CControlModel: items, selections, check states, rows, ranges)
// live above it, in CDialogManager, so that a second back end does not
// repeat them. A message the program sends never comes down here: what a
// back end alone can answer has a typed call of its own.
//
// A window is a handle (HWND) that stays the same for the window's life.
// Texts cross this line as code page 932, sizes as pixels, fonts as LOGFONT
// descriptions. The back end owns every window it makes.
//
// The back end calls up only through the callbacks it is given when it is
// installed: each message for a window goes to `windowProc`, each keyboard
// message of the application's windows first to `messageFilter` (the
// dialog manager's, which offers it to the application and then applies
// the dialog keys). When a window whose handle the back end gave out is
// destroyed, its window procedure gets WM_NCDESTROY last. A right click on
// a dialog's own background is WM_CONTEXTMENU, the point on the screen in
// lParam. Files dropped on a window that accepts them reach its procedure
// as WM_DROPFILES, the drop's record (HDROP) in wParam. What the user does
// to a control goes to `controlInput` (the program's own changes never do):
// a button pressed, text typed, a combo box's item chosen, a list's row
// selected or opened, a heading clicked. The manager brings the control's
// model up to date and sends the dialog its notification.
//
// What a back end may lack has a default that does nothing: icons, moving
// by the window manager, drops, the alert sound, popup menus.
struct WindowSystemCallbacks {
    LRESULT (*windowProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    // True when the message was consumed; `code` is MSGF_*.
    BOOL (*messageFilter)(int code, MSG* msg) = nullptr;
    void (*controlInput)(HWND control, const ControlInput& input) = nullptr;
};

// An item of a window's system menu; the text may carry a tab and the key
// that the item stands for ("閉じる(&C)\tAlt+F4").
struct MenuItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    CString text;
};

// Where the controls of a dialog go, in pixels, worked out from the
// template's dialog units above the back end: the window's client size and,
// for each template item in template order, its rectangle, what it makes
// and whether Tab stops on it (the order of Tab is the template's). A combo
// box's rectangle is that of its dropped list.
struct DialogItemLayout {
    RECT rect{};
    ControlKind kind = ControlKind::None;
    bool tabStop = false;
};
struct DialogLayout {
    int width = 0;
    int height = 0;
    std::vector<DialogItemLayout> items;
};

// The size of a dialog unit for a font: the horizontal base unit is the
// average width of the letters A-Z and a-z, the vertical one the font's
// height; x and widths scale by base/4, y and heights by base/8.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

// A message box as the dialog manager has decided it: the buttons in order,
// which one Enter and Esc press, and the icon (the MB_ICON* bits of `type`).
struct MessageBoxButton {
    CString text;
    int result = IDOK;
};
struct MessageBoxRequest {
    CString text;
    CString caption;
    UINT type = 0;
    std::vector<MessageBoxButton> buttons;
    int defaultButton = 0;
    int escapeButton = 0;
};

// What a window for choosing a path asks (CFileDialog): a file to open, a
// file to write or a folder, its title, and where it starts (a folder, or a
// file whose folder it shows and whose name it offers). Paths are the file
// system's bytes.
enum class FileChooserKind { OpenFile, SaveFile, Folder };
struct FileChooserRequest {
    FileChooserKind kind = FileChooserKind::OpenFile;
    CString title;
    std::string initialPath;
};

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    // Takes the dialog manager's callbacks; called once, before any window.
    virtual void Install(const WindowSystemCallbacks& callbacks) = 0;

    // Windows. A dialog is made hidden from its template, laid out by
    // `layout`, its controls in template order, icons from `module`, in the
    // font `fontDescription`. `controls` gets one handle per template item,
    // null for an item of kind None.
    virtual HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog,
                                    const DialogLayout& layout, HWND owner, const LOGFONT& fontDescription,
                                    std::vector<HWND>& controls) = 0;
    virtual DialogBaseUnits GetDialogBaseUnits(const LOGFONT& fontDescription) const = 0;
    virtual void DestroyWindow(HWND window) = 0;
    // The window a control lies in; null for a top-level window.
    virtual HWND GetParent(HWND window) const = 0;
    // The window that has the keyboard focus.
    virtual HWND GetFocus() const = 0;
    virtual void SetFocus(HWND window) = 0;
    // Moves the focus to `control` as the keys do (Tab, an arrow, a
    // mnemonic): where the toolkit selects a field's text on such a move,
    // it does so here too.
    virtual void FocusControl(HWND control) = 0;
    // True for a control that the template made no tab stop and that Tab
    // must reach all the same: a pane whose text does not show whole, on a
    // back end where only the keys can scroll it.
    virtual bool WantsTabStop(HWND /*control*/) const { return false; }
    virtual bool IsWindowEnabled(HWND window) const = 0;

    // A caption, a label, an edit's contents with "\r\n" line breaks, or a
    // combo box's field.
    virtual void SetWindowText(HWND window, const CString& text) = 0;
    virtual CString GetWindowText(HWND window) const = 0;

    // SW_SHOW shows and activates; SW_MINIMIZE minimises; SW_HIDE hides.
    virtual void ShowWindow(HWND window, int command) = 0;
    virtual bool IsWindowVisible(HWND window) const = 0;
    virtual bool IsIconic(HWND window) const = 0;
    // In pixels: the client area (left and top 0); the window in screen
    // coordinates (a combo box's field alone: the dialog manager keeps the
    // height of its dropped list); the client area's origin on the screen.
    virtual RECT GetClientRect(HWND window) const = 0;
    virtual RECT GetWindowRect(HWND window) const = 0;
    virtual POINT GetClientOrigin(HWND window) const = 0;
    // For a combo box the height is that of the dropped list.
    virtual void MoveWindow(HWND window, const RECT& rect, bool repaint) = 0;

    // Icons: null from a back end that shows none.
    virtual HICON LoadIcon(const IconResource& /*icon*/) { return nullptr; }
    // Shows `icon` as the window's (the toolkit may keep one for both sizes).
    virtual void SetWindowIcon(HWND /*window*/, HICON /*icon*/, bool /*big*/) {}
    // Draws the window's text in the font `description`.
    virtual void ApplyFont(HWND /*window*/, const LOGFONT& /*description*/, bool /*redraw*/) {}

    // Shows the part `change` of a control's model, which the dialog manager
    // has just changed: the model is the control's for the control's life,
    // so that a list may read its cells (and an owner-data list ask its
    // owner) whenever it draws them. The control answers nothing up for a
    // change it is shown.
    virtual void ShowControl(HWND control, const CControlModel& model, const ControlChange& change) = 0;

    // What a list draws, which only the back end knows: it scrolls `row`
    // into view (wholly, or at least in part when `partly`); the first row
    // it shows; how many rows it shows whole at once (at least one); the
    // width of a column in pixels, which the program may set. False or 0
    // for a row, a column or a control that is no list's.
    virtual bool EnsureRowVisible(HWND list, int row, bool partly) = 0;
    virtual int GetTopRow(HWND list) const = 0;
    virtual int GetRowsPerPage(HWND list) const = 0;
    virtual int GetColumnWidth(HWND list, int column) const = 0;
    virtual bool SetColumnWidth(HWND list, int column, int width) = 0;
    // How many cells of a picture fit in its window as the back end draws
    // them; false for a control that is no picture's. When the number
    // changes (the window or the terminal resized) the back end tells the
    // dialog manager (ControlInput::What::PictureResized).
    virtual bool GetPictureCapacity(HWND picture, int& columns, int& rows) const = 0;
    // The state of VK_SHIFT, VK_CONTROL or VK_MENU when the key message
    // being handled was made: negative when held down.
    virtual SHORT GetKeyState(int virtualKey) const = 0;

    // Shows `items` as a popup menu of `window` at `screenPoint` and returns
    // the id of the item chosen, or 0.
    virtual UINT TrackPopupMenu(HWND /*window*/, std::span<const MenuItem> /*items*/, POINT /*screenPoint*/)
    {
        return 0;
    }
    // SC_MOVE: the window manager moves the window by keyboard or pointer.
    virtual void StartSystemMove(HWND /*window*/) {}
    // Lets `window` and every control in it take files dropped from the file
    // manager (WM_DROPFILES), or stops that.
    virtual void DragAcceptFiles(HWND /*window*/, bool /*accept*/) {}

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
    virtual void Beep() {}

    // The help page (HTML, at `path`) shown as text in a modal window of the
    // back end's own, owned by `owner`, for a back end where no browser may
    // be (a terminal). NotShown from a back end that leaves the page to the
    // desktop's viewer; the page's absence or an error reading it are told
    // apart, so that the caller names the fault as it would for the viewer.
    enum class HelpText { NotShown, Shown, FileNotFound, CannotRead };
    virtual HelpText ShowHelpText(HWND /*owner*/, const CString& /*path*/) { return HelpText::NotShown; }

    // The back end's own window for choosing a path, modal, owned by
    // `owner` (may be null). It browses with the rights of the process, so
    // no back end hands it to a helper of the desktop's, and a file to
    // write is not asked about an existing one. True with `path` (absolute)
    // once one was accepted; false when the user cancelled.
    virtual bool ChooseFile(HWND owner, const FileChooserRequest& request, std::string& path) = 0;

    // Shows `box` modally, owned by `owner` (may be null); the index of the
    // button pressed, or -1 when none was.
    virtual int ShowMessageBox(HWND owner, const MessageBoxRequest& box) = 0;

    // Paints the whole window again soon, the controls in it included; an
    // owner-data list asks its owner again for the texts it shows.
    virtual void Invalidate(HWND window) = 0;
    // Painting, only while the window system paints the window (WM_PAINT):
    // otherwise BeginPaint gives null and drawing does nothing.
    virtual HDC BeginPaint(HWND window) = 0;
    virtual void EndPaint(HWND window, HDC dc) = 0;
    // Draws `icon` at the standard icon size with its top left at x, y.
    virtual BOOL DrawIcon(HDC /*dc*/, HWND /*window*/, int /*x*/, int /*y*/, HICON /*icon*/) { return FALSE; }
    // Fills the client area with the window's background colour.
    virtual void EraseBackground(HDC /*dc*/, HWND /*window*/) {}
};

// The installed window system; null before AfxInitWindowSystem.
IWindowSystem* GetWindowSystem();
// Puts `system` in place of the installed one and returns that one, for a
// window system that wraps another (the test recorders).
IWindowSystem* ExchangeWindowSystem(IWindowSystem* system);

