#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "CControlModel.h"
#include "WindowSystem.h"

class CFont;
struct DialogItemTemplate;
class CWnd;

// The dialog manager: what every window system back end would otherwise
// repeat, above the window-system interface and without a toolkit. It keeps
// one record per window the back end made for a dialog (the attached object,
// the control's id and dialog, the fonts, icons and system menu, the
// control's state), lays out dialog templates in dialog units, knows the tab
// order, answers the control messages and sends the controls' notifications
// (BN_CLICKED, EN_CHANGE, CBN_SELENDOK, LVN_*), applies the keys of a
// dialog (Enter the focused push button or the default one, Esc Cancel, F1
// help, Alt+Space the system menu, Tab and Shift+Tab, the arrows among the
// buttons of a group, mnemonics) and decides the buttons of a message box.
// Each control keeps the keys its kind wants, as a window system's
// controls tell their dialog manager. The back end below makes and draws
// the windows and reports input through the callbacks the manager installs;
// a message the program sends goes to the window's procedure, or to the
// back end's typed calls for what only it can answer, never through it.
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
    // The control Tab (or Shift+Tab, `previous`) moves to from `control`,
    // round the dialog's tab order: from null, the first (the last); the
    // control itself when no other takes the focus; null when none does.
    HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous) const;
    // The control an arrow moves to from `control` within its group, which
    // runs from a control with WS_GROUP to the next one, round its ends.
    HWND GetNextDlgGroupItem(HWND dialog, HWND control, bool previous) const;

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
    // the window system, or by the window system's typed calls for what a
    // list draws; anything else goes to the window's procedure.
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A command that no control sends (an accelerator's, `code` 1, or a
    // menu's, 0), straight to the window's procedure.
    LRESULT SendCommand(HWND window, WORD id, WORD code) const;
    // The state of a control, or null for a window without one.
    const CControlModel* GetControlModel(HWND window) const;
    // Marks ranges of a multi-line edit's text (CEditModel), in place of
    // those it marked; nothing for a window of another kind.
    void SetEditMarks(HWND edit, std::span<const EditMark> marks);
    // The program has just set the window's text: a multi-line edit's
    // caret goes to the start, its selection and marks with the old text.
    void OnTextSet(HWND window);
    // A combo box's window: its field with the dropped list below.
    RECT GetWindowRect(HWND window) const;
    void MoveWindow(HWND window, const RECT& rect, bool repaint);

    // A modal message box owned by `owner` (may be null); IDOK or IDCANCEL.
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

    // The window system's own items of a system menu: Move, Minimize when
    // the window has a minimise box, Close.
    static std::vector<MenuItem> PlatformSystemMenu(bool minimizeBox);
    // Where the controls of `dialog` go in pixels, for dialog units `base`,
    // with what each is and whether Tab stops on it.
    static DialogLayout LayOut(const DialogTemplate& dialog, DialogBaseUnits base);
    // What a template item makes; None for a window class the framework
    // does not make.
    static ControlKind KindOf(const DialogItemTemplate& item);

private:
    struct Record {
        int id = 0;
        HWND dialog = nullptr;  // a control's dialog
        CWnd* object = nullptr;
        CFont* font = nullptr;
        HICON bigIcon = nullptr;
        HICON smallIcon = nullptr;
        // A control, as its template made it: what it is, the keys it
        // keeps from the dialog (kWants*), whether Tab stops on it, whether
        // it starts a group of controls, whether an '&' in its text marks a
        // mnemonic.
        ControlKind kind = ControlKind::None;
        unsigned keys = 0;
        bool pushButton = false;
        bool tabStop = false;
        bool groupStart = false;
        bool mnemonic = false;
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
    LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleDialogKey(HWND dialog, const MSG& msg);
    bool HandleMnemonic(HWND dialog, char letter);
    // Whether Tab and the arrows stop on `control`.
    bool TakesTab(HWND control) const;
    void MoveFocus(HWND control);
    void SendButtonCommand(HWND dialog, int id);
    void Click(HWND control);
    void ShowSystemMenu(HWND dialog, POINT screenPoint);

    // The controls' state (CDialogManagerControls.cpp).
    void MakeControlModel(HWND control, Record& record, const DialogItemTemplate& item);
    LRESULT AnswerControlMessage(HWND control, CControlModel& model, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT AnswerComboMessage(HWND control, CComboBoxModel& combo, CControlModel& model, UINT message, WPARAM wParam,
                               LPARAM lParam);
    LRESULT AnswerListMessage(HWND control, CListModel& list, CControlModel& model, UINT message, WPARAM wParam,
                              LPARAM lParam);
    LRESULT AskList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) const;
    // The pictures' state (CDialogManagerPictures.cpp).
    LRESULT AnswerPictureMessage(HWND control, CPictureModel& picture, CControlModel& model, UINT message,
                                 WPARAM wParam, LPARAM lParam);
    void OnPictureInput(HWND control, CPictureModel& picture, CControlModel& model, const ControlInput& input);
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
// A message to `window` through the manager; 0 before there is one.
LRESULT AfxSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
