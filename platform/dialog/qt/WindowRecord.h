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
    int id = 0;                 // a control's id: the busy wait knows Cancel by it
    QWidget* dialog = nullptr;  // a control's dialog

    // Set while the back end shows a change of the control's model: what
    // the widget signals meanwhile is not the user's doing.
    bool showing = false;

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
    // What the user did to `control`, for the dialog manager; nothing while
    // the control shows a change of its model.
    void Report(QWidget* control, const ControlInput& input) const;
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
