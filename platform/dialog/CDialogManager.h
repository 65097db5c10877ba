#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "CControlModel.h"
#include "WindowSystem.h"

class CFont;
class CWnd;

// The dialog manager: what every window system back end would otherwise
// repeat, above the window-system interface and without a toolkit. It keeps
// one record per window the back end made for a dialog (the attached object,
// the control's id and dialog, the fonts, icons and system menu, the
// control's state), lays out dialog templates in dialog units, knows the tab
// order, answers the control messages and sends the controls' notifications
// (BN_CLICKED, EN_CHANGE, CBN_SELENDOK, LVN_*), turns the keys of a
// dialog into its commands (Enter the focused push button or the default
// one, Esc Cancel, F1 help, Alt+Space the system menu) and decides the
// buttons of a message box. The back end below makes and draws the windows
// and reports input through the callbacks the manager installs.
//
// There is one manager, made by AfxInitWindowSystem; it always speaks to the
// window system installed at the moment (GetWindowSystem), so that a test's
// recorder wrapped around the back end sees every call.
class CDialogManager {
public:
    CDialogManager() = default;
    CDialogManager(const CDialogManager&) = delete;
    CDialogManager& operator=(const CDialogManager&) = delete;

    // Installs the manager's callbacks into `system`; `above` are the
    // framework's, which get every message the manager does not take.
    void Install(IWindowSystem& system, const WindowSystemCallbacks& above);

    // A dialog made hidden from its template, laid out in dialog units of
    // its font, with a record for it and each control.
    HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, HWND owner, CFont* font,
                            const LOGFONT& fontDescription);

    // The object a window is attached to; null when none is.
    void SetWindowObject(HWND window, CWnd* object);
    CWnd* GetWindowObject(HWND window) const;
    int GetDlgCtrlID(HWND window) const;
    // The first control with `id` in dialog `dialog`, or null.
    HWND GetDlgItem(HWND dialog, int id) const;
    // The first control of the dialog's tab order, or null.
    HWND GetNextDlgTabItem(HWND dialog) const;

    void SetIcon(HWND window, HICON icon, bool big);
    HICON GetIcon(HWND window, bool big) const;
    void SetFont(HWND window, CFont* font, const LOGFONT& description, bool redraw);
    // The font set on the window or, failing that, on its dialog.
    CFont* GetFont(HWND window) const;

    // The system menu: false when the window has none. The window system's
    // own items come first; `revert` gives them alone again.
    bool GetSystemMenu(HWND window, bool revert, std::vector<MenuItem>& items);
    void SetSystemMenu(HWND window, std::span<const MenuItem> items);

    // A message to a window: a control message (EM_*, BM_*, CB_*, LVM_*,
    // PBM_*) is answered from the control's model, and the change shown by
    // the window system; anything else goes to the window system.
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The state of a control, or null for a window without one.
    const CControlModel* GetControlModel(HWND window) const;
    // A combo box's window: its field with the dropped list below.
    RECT GetWindowRect(HWND window) const;
    void MoveWindow(HWND window, const RECT& rect, bool repaint);

    // A modal message box owned by `owner` (may be null); IDOK or IDCANCEL.
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

    // The window system's own items of a system menu: Move, Minimize when
    // the window has a minimise box, Close.
    static std::vector<MenuItem> PlatformSystemMenu(bool minimizeBox);
    // Where the controls of `dialog` go in pixels, for dialog units `base`.
    static DialogLayout LayOut(const DialogTemplate& dialog, DialogBaseUnits base);

private:
    struct Record {
        int id = 0;
        HWND dialog = nullptr;  // a control's dialog
        CWnd* object = nullptr;
        CFont* font = nullptr;
        HICON bigIcon = nullptr;
        HICON smallIcon = nullptr;
        // A control, as its template made it.
        bool pushButton = false;
        bool wantsReturn = false;  // a list opens its row on Enter
        bool tabStop = false;
        std::unique_ptr<CControlModel> model;
        // A combo box's height with its list dropped, which is its window's
        // height as the program sees it; -1 for the field's own.
        int droppedHeight = -1;
        // A dialog.
        bool isDialog = false;
        bool hasSystemMenu = false;
        bool hasMinimizeBox = false;
        std::vector<MenuItem> systemMenu;
        // Its controls in template order, and the first of each id: every
        // data exchange looks its controls up by id, twenty at a time.
        std::vector<HWND> order;
        std::unordered_map<int, HWND> controls;
    };

    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static BOOL MessageFilter(int code, MSG* msg);
    static void ControlInputProcedure(HWND control, const ControlInput& input);

    Record* Find(HWND window);
    const Record* Find(HWND window) const;
    void Forget(HWND window);
    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;
    // The dialog `window` lies in (or is), and the control that holds it
    // (an editable combo box for its field); null when none.
    HWND DialogOf(HWND window) const;
    HWND ControlOf(HWND window) const;
    bool HandleDialogKey(HWND dialog, const MSG& msg);
    void SendButtonCommand(HWND dialog, int id);
    void ShowSystemMenu(HWND dialog, POINT screenPoint);

    // The controls' state (CDialogManagerControls.cpp).
    void MakeControlModel(HWND control, Record& record, const DialogItemTemplate& item);
    LRESULT AnswerControlMessage(HWND control, CControlModel& model, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT AnswerComboMessage(HWND control, CComboBoxModel& combo, CControlModel& model, UINT message, WPARAM wParam,
                               LPARAM lParam);
    LRESULT AnswerListMessage(HWND control, CListModel& list, CControlModel& model, UINT message, WPARAM wParam,
                              LPARAM lParam);
    void OnControlInput(HWND control, const ControlInput& input);
    void Show(HWND control, const CControlModel& model, const ControlChange& change) const;
    void NotifyCommand(HWND control, WORD code) const;
    LRESULT NotifyParent(HWND control, NMHDR& header) const;
    void NotifyStateChanges(HWND control, const CListModel& list, const CListModel::StateChanges& changes) const;
    CString AskOwner(HWND control, int row, int column) const;

    std::unordered_map<HWND, Record> m_records;
    WindowSystemCallbacks m_above;
};

// The manager made by AfxInitWindowSystem; null before.
CDialogManager* AfxGetDialogManager();
// A message to `window` through the manager, or straight to the window
// system before there is one.
LRESULT AfxSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
