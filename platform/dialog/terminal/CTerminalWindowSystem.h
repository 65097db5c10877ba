#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "CCellGrid.h"
#include "CTerminalEvents.h"
#include "CTerminalKeys.h"
#include "CTerminalMouse.h"
#include "CTerminalOverlays.h"
#include "CTerminalPainter.h"
#include "CTerminalWindows.h"
#include "TerminalEvent.h"
#include "TerminalOverlay.h"
#include "TerminalWindow.h"
#include "platform/dialog/WindowSystem.h"

class CTerminalFileChooser;
class CTerminalHelpPager;
class CTerminalScreen;

// The window system on a terminal: every window is drawn into one grid of
// cells, the dialogs framed and centred over their owners, the controls in
// ASCII chrome; keys reach the dialog manager's message filter first, as
// they do on the desktop (it moves the focus on Tab, the arrows among
// buttons and mnemonics), and what it leaves works the focused control.
// The grid goes to a CTerminalScreen when there is one; without one (the
// tests), input comes only from Feed, and a modal run ends when the input
// fed runs out.
//
// It is the interface's face over small parts: the table of windows and
// their places on the grid (CTerminalWindows), the boxes over them
// (CTerminalOverlays: message boxes, menus, a combo box's open list), the
// help pager, the file chooser, the painter, the keys and the mouse of the controls, and the
// input with its waits (CTerminalEvents). Each event goes to the help page
// while it shows, else to the box on top, else to the dialog on top.
class CTerminalWindowSystem final : public IWindowSystem {
public:
    CTerminalWindowSystem(int columns, int rows, CTerminalScreen* screen = nullptr);
    ~CTerminalWindowSystem() override;

    // What the user does, as the terminal would report it; handled at the
    // next modal run, wait or message box.
    void Feed(const TerminalEvent& event) { m_events.Feed(event); }
    // Without a terminal: called when a modal run, a message box or a menu
    // wants input and none is left; it may look at the grid and Feed more.
    // The run ends when it feeds nothing.
    void OnInputWanted(std::function<void()> wanted) { m_events.OnInputWanted(std::move(wanted)); }
    // Handles what was fed at once, outside a modal run.
    void HandlePending() { m_events.HandlePending(); }
    // Draws every shown window into the grid.
    const CCellGrid& Paint();
    const CCellGrid& Grid() const { return m_grid; }
    // The terminal has a new size: the grid takes it and every window is
    // laid out again for it. The program calls it when the terminal says
    // its size changed (SIGWINCH).
    void Resize(int columns, int rows);
    // The colours the terminal shows (0: none), as a terminal reports them:
    // the pictures draw blocks of colour or letters by it. With a screen, it
    // is the screen's, and its colour pairs are set for the pictures.
    void SetColours(int colours, CTerminalScreen* screen = nullptr);
    // Runs `call` inside the next modal run, once the input fed before it
    // has been handled; tests drive a dialog that runs modally with it.
    void Post(std::function<void()> call) { m_events.Post(std::move(call)); }
    // Where a dialog's frame lies on the grid; where a control is drawn on
    // it (without its focus mark), for the mouse and for tests.
    CellRect FrameOf(HWND dialog) const { return m_windows.FrameOf(dialog); }
    CellRect CellsOf(HWND control) const { return m_windows.CellsOf(control); }
    // A dialog's controls in template order.
    std::vector<HWND> ControlsOf(HWND dialog) const
    {
        const TerminalWindow* record = m_windows.Find(dialog);
        return record != nullptr ? record->controls : std::vector<HWND>{};
    }

    using Overlay = TerminalOverlay;
    // What a test or a test driver reads of what the back end shows: the
    // record of a window it made, the message box or menu on top, and where
    // a list's heading of `column` or its row `row` is drawn (empty where it
    // is not shown).
    const TerminalWindow* WindowOf(HWND window) const { return m_windows.Find(window); }
    const Overlay* TopOverlay() const { return m_overlays.Top(); }
    static std::u32string_view MenuLabel(std::u32string_view choice) { return ::MenuLabel(choice); }
    static std::u32string_view MenuShortcut(std::u32string_view choice) { return ::MenuShortcut(choice); }
    CellRect ListHeadingCells(HWND list, int column) const { return m_windows.ListHeadingCells(list, column); }
    CellRect ListRowCells(HWND list, int row) const { return m_windows.ListRowCells(list, row); }

    void Install(const WindowSystemCallbacks& callbacks) override { m_callbacks = callbacks; }
    HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, const DialogLayout& layout,
                            HWND owner, const LOGFONT& fontDescription, std::vector<HWND>& controls) override;
    // One pixel is one dialog unit, so that a cell is 4 by 8 of them.
    DialogBaseUnits GetDialogBaseUnits(const LOGFONT& /*fontDescription*/) const override { return {4, 8}; }
    void DestroyWindow(HWND window) override;
    HWND GetParent(HWND window) const override;
    HWND GetFocus() const override { return m_windows.Focus(); }
    void SetFocus(HWND window) override { m_windows.SetFocus(window); }
    void FocusControl(HWND control) override { m_windows.SetFocus(control); }
    bool WantsTabStop(HWND control) const override { return m_windows.WantsTabStop(control); }
    bool IsWindowEnabled(HWND window) const override { return m_windows.Find(window) != nullptr; }
    void SetWindowText(HWND window, const CString& text) override { m_windows.SetText(window, text); }
    CString GetWindowText(HWND window) const override { return m_windows.ShownText(window); }
    void ShowWindow(HWND window, int command) override;
    bool IsWindowVisible(HWND window) const override;
    bool IsIconic(HWND /*window*/) const override { return false; }
    RECT GetClientRect(HWND window) const override;
    RECT GetWindowRect(HWND window) const override;
    POINT GetClientOrigin(HWND window) const override;
    void MoveWindow(HWND window, const RECT& rect, bool repaint) override;
    void ShowControl(HWND control, const CControlModel& model, const ControlChange& change) override;
    bool EnsureRowVisible(HWND list, int row, bool /*partly*/) override { return m_windows.EnsureRowVisible(list, row); }
    int GetTopRow(HWND list) const override;
    int GetRowsPerPage(HWND list) const override;
    bool GetPictureCapacity(HWND picture, int& columns, int& rows) const override;
    int GetColumnWidth(HWND list, int column) const override;
    bool SetColumnWidth(HWND list, int column, int width) override;
    SHORT GetKeyState(int virtualKey) const override;
    UINT TrackPopupMenu(HWND window, std::span<const MenuItem> items, POINT screenPoint) override;
    int RunModalLoop(HWND window) override;
    void EndModalLoop(HWND window, int result) override;
    bool WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline) override
    {
        return m_events.WaitUntil(condition, deadline);
    }
    void BeginBusy(HWND window) override { m_events.BeginBusy(window); }
    bool PumpBusy() override { return m_events.PumpBusy(); }
    void EndBusy() override { m_events.EndBusy(); }
    int ShowMessageBox(HWND owner, const MessageBoxRequest& box) override;
    HelpText ShowHelpText(HWND owner, const CString& path) override;
    bool ChooseFile(HWND owner, const FileChooserRequest& request, std::string& path) override;
    void Invalidate(HWND /*window*/) override {}
    // Nothing paints on a terminal but the back end itself.
    HDC BeginPaint(HWND /*window*/) override { return nullptr; }
    void EndPaint(HWND /*window*/, HDC /*dc*/) override {}

private:
    // Tells the dialog manager of each picture that has room for another
    // number of cells than when it was last laid out.
    void TellResizedPictures();
    void Dispatch(const TerminalEvent& event);
    void HandleKey(const TerminalEvent& event);
    void HandleMouse(const TerminalEvent& event);
    // Runs a message box or a menu until a choice is made or it goes.
    int RunOverlay(Overlay overlay);

    CCellGrid m_grid;
    WindowSystemCallbacks m_callbacks;
    CTerminalWindows m_windows;
    CTerminalOverlays m_overlays;
    CTerminalPainter m_painter;
    CTerminalKeys m_keys;
    CTerminalMouse m_mouse;
    CTerminalEvents m_events;
    // The help page while it shows; it takes every event.
    CTerminalHelpPager* m_pager = nullptr;
    // The window for choosing a path while it shows; it takes every event.
    CTerminalFileChooser* m_chooser = nullptr;
    // The modifiers of the event being handled, for GetKeyState.
    unsigned m_modifiers = 0;
};
