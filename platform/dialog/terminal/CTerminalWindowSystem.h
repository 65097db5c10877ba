#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CCellGrid.h"
#include "TerminalEvent.h"
#include "TerminalWindow.h"
#include "platform/dialog/WindowSystem.h"

class CTerminalScreen;

// The window system on a terminal: every window is drawn into one grid of
// cells, the dialogs framed and centred over their owners, the controls in
// ASCII chrome; keys reach the dialog manager's message filter first, as
// they do on the desktop, and what it leaves moves the focus or works the
// focused control. The grid goes to a CTerminalScreen when there is one;
// without one (the tests), input comes only from Feed, and a modal run
// ends when the input fed runs out.
class CTerminalWindowSystem final : public IWindowSystem {
public:
    CTerminalWindowSystem(int columns, int rows, CTerminalScreen* screen = nullptr);
    ~CTerminalWindowSystem() override;

    // What the user does, as the terminal would report it; handled at the
    // next modal run, wait or message box.
    void Feed(const TerminalEvent& event) { m_pending.push_back(event); }
    // Without a terminal: called when a modal run, a message box or a menu
    // wants input and none is left; it may look at the grid and Feed more.
    // The run ends when it feeds nothing.
    void OnInputWanted(std::function<void()> wanted) { m_inputWanted = std::move(wanted); }
    // Handles what was fed at once, outside a modal run.
    void HandlePending();
    // Draws every shown window into the grid.
    const CCellGrid& Paint();
    const CCellGrid& Grid() const { return m_grid; }
    // The terminal has a new size: the grid takes it and every window is
    // laid out again for it. The program calls it when the terminal says
    // its size changed (SIGWINCH).
    void Resize(int columns, int rows);
    // Runs `call` inside the next modal run, once the input fed before it
    // has been handled; tests drive a dialog that runs modally with it.
    void Post(std::function<void()> call) { m_posted.push_back(std::move(call)); }
    // Where a dialog's frame lies on the grid; where a control is drawn on
    // it (without its focus mark), for the mouse and for tests.
    CellRect FrameOf(HWND dialog) const;
    CellRect CellsOf(HWND control) const;
    // A dialog's controls in template order.
    std::vector<HWND> ControlsOf(HWND dialog) const
    {
        const TerminalWindow* record = Find(dialog);
        return record != nullptr ? record->controls : std::vector<HWND>{};
    }

    // A box drawn over the windows that takes the keys while it shows: a
    // message box's text and buttons, or a menu's items.
    struct Overlay {
        HWND owner = nullptr;
        std::u32string title;
        std::vector<std::u32string> lines;
        std::vector<std::u32string> choices;
        bool menu = false;  // choices one under another, else in a row
        CellRect at;        // a menu's place
        // A menu's item ids: 0 for a separator, whose choice is empty.
        std::vector<UINT> ids;
        int marked = 0;
        int escape = -1;
        int chosen = -2;  // -2 while open, -1 when dismissed
        int pressed = -1; // the choice the mouse button went down on
    };
    // What a test or a test driver reads of what the back end shows: the
    // record of a window it made, the message box or menu on top, and where
    // a list's heading of `column` or its row `row` is drawn (empty where it
    // is not shown).
    const TerminalWindow* WindowOf(HWND window) const { return Find(window); }
    const Overlay* TopOverlay() const { return m_overlays.empty() ? nullptr : m_overlays.back(); }
    // A menu item's text is its label, then after a tab the key that
    // chooses it without the menu.
    static std::u32string_view MenuLabel(std::u32string_view choice) { return choice.substr(0, choice.find(U'\t')); }
    static std::u32string_view MenuShortcut(std::u32string_view choice)
    {
        const auto tab = choice.find(U'\t');
        return tab == std::u32string_view::npos ? std::u32string_view() : choice.substr(tab + 1);
    }
    CellRect ListHeadingCells(HWND list, int column) const;
    CellRect ListRowCells(HWND list, int row) const;

    void Install(const WindowSystemCallbacks& callbacks) override { m_callbacks = callbacks; }
    HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, const DialogLayout& layout,
                            HWND owner, const LOGFONT& fontDescription, std::vector<HWND>& controls) override;
    // One pixel is one dialog unit, so that a cell is 4 by 8 of them.
    DialogBaseUnits GetDialogBaseUnits(const LOGFONT& /*fontDescription*/) const override { return {4, 8}; }
    void DestroyWindow(HWND window) override;
    HWND GetParent(HWND window) const override;
    bool IsChild(HWND parent, HWND window) const override;
    HWND GetFocus() const override { return m_focus; }
    void SetFocus(HWND window) override;
    bool IsWindowEnabled(HWND window) const override { return Find(window) != nullptr; }
    void SetWindowText(HWND window, const CString& text) override;
    CString GetWindowText(HWND window) const override;
    void ShowWindow(HWND window, int command) override;
    bool IsWindowVisible(HWND window) const override;
    bool IsIconic(HWND /*window*/) const override { return false; }
    RECT GetClientRect(HWND window) const override;
    RECT GetWindowRect(HWND window) const override;
    POINT GetClientOrigin(HWND window) const override;
    void MoveWindow(HWND window, const RECT& rect, bool repaint) override;
    void ShowControl(HWND control, const CControlModel& model, const ControlChange& change) override;
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    SHORT GetKeyState(int virtualKey) const override;
    UINT TrackPopupMenu(HWND window, std::span<const MenuItem> items, POINT screenPoint) override;
    int RunModalLoop(HWND window) override;
    void EndModalLoop(HWND window, int result) override;
    bool WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline) override;
    void BeginBusy(HWND window) override { m_busyWindow = window; }
    bool PumpBusy() override;
    void EndBusy() override;
    int ShowMessageBox(HWND owner, const MessageBoxRequest& box) override;
    // The page's text in a window over the whole height of the screen,
    // scrolled by the arrows, PageUp and PageDown, Home and End and the
    // wheel; Esc or Enter closes it (TerminalHelpWindow.cpp).
    HelpText ShowHelpText(HWND owner, const CString& path) override;
    void Invalidate(HWND /*window*/) override {}
    // Nothing paints on a terminal but the back end itself.
    HDC BeginPaint(HWND /*window*/) override { return nullptr; }
    void EndPaint(HWND /*window*/, HDC /*dc*/) override {}

private:
    // Where an overlay and its choices lie on the grid, for drawing and for
    // the mouse alike.
    struct OverlayPlaces {
        CellRect box;
        std::vector<CellRect> choices;
    };
    // The help page's text while it shows: its lines unwrapped, wrapped
    // to the width there is whenever it is drawn.
    struct HelpPager {
        std::u32string title;
        std::vector<std::u32string> lines;
        int top = 0;
        bool closed = false;
    };
    struct PagerPlaces {
        CellRect box;
        CellRect text;
        std::vector<std::u32string> wrapped;
    };
    // A press of the mouse's first button, to tell a double click.
    struct LastPress {
        HWND control = nullptr;
        int row = -1;
        std::chrono::steady_clock::time_point at{};
    };

    TerminalWindow* Find(HWND window);
    const TerminalWindow* Find(HWND window) const;
    HWND NewHandle() { return reinterpret_cast<HWND>(m_next++); }
    // The cells a control's text may reach, on the grid.
    CellRect RoomOf(HWND control) const;
    HWND ActiveDialog() const;
    // Lays a dialog's controls out in cells for the grid's size
    // (TerminalWindowLayout.cpp).
    void LayOut(HWND dialog);
    // Scrolls a multi-line edit so that its selection shows.
    void KeepSelectionInView(HWND control);
    // Whether Tab stops on a control: a tab stop, or a scrolling edit whose
    // text its pane cannot show whole, which only keys can scroll here.
    bool TakesTab(HWND control) const;

    // Input (TerminalWindowInput.cpp; message boxes and menus in
    // TerminalWindowOverlays.cpp; waits in TerminalWindowWait.cpp).
    bool NextEvents(std::vector<TerminalEvent>& events, int timeoutMs);
    void Dispatch(const TerminalEvent& event);
    void HandleKey(const TerminalEvent& event);
    bool HandleOverlayKey(Overlay& overlay, const TerminalEvent& event);
    bool HandleDroppedCombo(HWND combo, TerminalWindow& window, const TerminalEvent& event);
    bool HandleControlKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    bool HandleEditKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    bool HandleListKey(HWND control, TerminalWindow& window, const TerminalEvent& event);
    bool HandleMnemonic(HWND dialog, char32_t letter);
    void MoveFocus(HWND dialog, bool backwards);
    void Press(HWND control, TerminalWindow& window);
    void Report(HWND control, const ControlInput& input) const;
    void CloseActive();
    int RunOverlay(Overlay overlay);

    // The mouse (TerminalWindowMouse.cpp).
    void HandleMouse(const TerminalEvent& event);
    void HandleOverlayMouse(Overlay& overlay, const TerminalEvent& event);
    bool HandleDroppedComboMouse(HWND combo, TerminalWindow& window, const TerminalEvent& event);
    void PressOnControl(HWND control, TerminalWindow& window, const TerminalEvent& event);
    void PressOnList(HWND control, TerminalWindow& window, const TerminalEvent& event, bool twice);
    void TurnWheel(HWND control, TerminalWindow& window, int steps);
    HWND ControlAt(HWND dialog, int column, int row) const;
    OverlayPlaces PlaceOverlay(const Overlay& overlay) const;
    // The open list of a combo box below its field, and its first item shown.
    CellRect DroppedListCells(const TerminalWindow& window, CellRect cells, int& first) const;
    // A list's inside (within its border) and its columns' widths in cells.
    CellRect ListInside(const TerminalWindow& window, CellRect cells) const;
    std::vector<int> ListColumnCells(const TerminalWindow& window) const;

    // The help window (TerminalHelpWindow.cpp).
    PagerPlaces PlacePager(const HelpPager& pager) const;
    void HandlePagerEvent(HelpPager& pager, const TerminalEvent& event);
    void PaintPager(const HelpPager& pager);

    // Drawing (TerminalWindowPainter.cpp).
    void PaintDialog(HWND dialog, const TerminalWindow& window);
    void PaintControl(HWND control, const TerminalWindow& window, CellRect cells);
    void PaintDroppedList(const TerminalWindow& window, CellRect cells);
    void PaintList(const TerminalWindow& window, CellRect cells);
    void PaintOverlay(const Overlay& overlay);

    CCellGrid m_grid;
    CTerminalScreen* m_screen;
    WindowSystemCallbacks m_callbacks;
    std::uintptr_t m_next = 0x1000;
    std::unordered_map<HWND, TerminalWindow> m_windows;
    // Dialogs in the order they were made: later ones are drawn over earlier.
    std::vector<HWND> m_dialogs;
    std::vector<Overlay*> m_overlays;
    HelpPager* m_pager = nullptr;
    HWND m_focus = nullptr;
    // The button or check box the mouse's first button went down on: it is
    // pressed when the button comes up over it, as on the desktop.
    HWND m_mousePressed = nullptr;
    LastPress m_lastPress;
    unsigned m_modifiers = 0;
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
