#pragma once

#include <QObject>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/dialog/WindowSystem.h"

class QEventLoop;
class QWidget;

// A window handle is the toolkit widget of the window.
inline QWidget* ToWidget(HWND window) { return reinterpret_cast<QWidget*>(window); }
inline HWND ToHandle(QWidget* widget) { return reinterpret_cast<HWND>(widget); }

// What the toolkit back end keeps for one window beside its widget: only
// what its widgets need. The framework's own records of the windows (their
// objects, fonts, icons, system menus) live above, in CDialogManager.
struct WindowRecord {
    int id = 0;                // a control's id, which its notifications carry
    QWidget* dialog = nullptr;  // a control's dialog

    // A combo box: its list kept in order; its height with the list dropped
    // (the window's height as the program sees it), or -1 for the field's.
    bool sorted = false;
    int droppedHeight = -1;

    // A list: Enter opens its selected row instead of pressing the dialog's
    // default button.
    bool wantsReturn = false;

    // A progress bar: its range as the program set it, which may be empty
    // (the bar then stays empty rather than showing the toolkit's busy bar).
    int rangeLow = 0;
    int rangeHigh = 100;

    // A dialog.
    bool isDialog = false;
    QEventLoop* modalLoop = nullptr;
    bool painting = false;
    // Takes the files dropped on the window while it accepts them; a child
    // of the widget.
    QObject* dropTarget = nullptr;
};

// The records of all windows, found from their widgets in constant time and
// gone with them, and the way back to the framework: the callbacks it gave.
class WindowRecords {
public:
    WindowRecords() = default;
    WindowRecords(const WindowRecords&) = delete;
    WindowRecords& operator=(const WindowRecords&) = delete;

    void SetCallbacks(const WindowSystemCallbacks& callbacks) { m_callbacks = callbacks; }

    // The record of `widget`, made on first use.
    WindowRecord& Of(QWidget* widget);
    // The handle of `widget` for the framework, which hears of its end
    // (WM_NCDESTROY); null for null.
    HWND HandleOf(QWidget* widget);
    // The record, or null when the widget has none.
    WindowRecord* Find(const QWidget* widget) const;
    bool IsDialog(const QWidget* window) const;

    // Gives `control` its id in `dialog`.
    void SetControlId(QWidget* control, QWidget* dialog, int id);
    int ControlId(const QWidget* widget) const;
    // The control whose window holds `widget` (a combo box for its field),
    // or the widget itself.
    QWidget* ControlOf(QWidget* widget) const;

    // A message to the window's procedure.
    LRESULT Send(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) const;
    // WM_COMMAND with `code` from `control` to its dialog.
    void NotifyParent(QWidget* control, WORD code) const;
    // WM_NOTIFY with `header` (filled in with the control's handle and id)
    // from `control` to its dialog; the dialog's answer, or 0 when the
    // control has no dialog (any more).
    LRESULT NotifyParent(QWidget* control, NMHDR& header) const;
    // The application's message filter; true when it consumed the message.
    bool Filter(int code, MSG* msg) const;

    // The modifier keys held when the key message being handled was made.
    Qt::KeyboardModifiers KeyModifiers() const { return m_modifiers; }
    void SetKeyModifiers(Qt::KeyboardModifiers modifiers) { m_modifiers = modifiers; }

private:
    void Forget(QWidget* widget);

    std::unordered_map<const QWidget*, std::unique_ptr<WindowRecord>> m_records;
    // Ends the watch on widgets that outlive the records.
    QObject m_watch;
    WindowSystemCallbacks m_callbacks;
    Qt::KeyboardModifiers m_modifiers;
};
