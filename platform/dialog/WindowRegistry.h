#pragma once

#include <Qt>

#include "WinTypes.h"

class CWnd;
class QWidget;

// The framework's side of window handles: a handle is the toolkit widget,
// each widget may have one attached CWnd, and controls carry their id.
inline QWidget* ToWidget(HWND window) { return reinterpret_cast<QWidget*>(window); }
inline HWND ToHandle(QWidget* widget) { return reinterpret_cast<HWND>(widget); }

void AttachWindow(QWidget* widget, CWnd* object);
void DetachWindow(QWidget* widget);
CWnd* AttachedWindow(QWidget* widget);
// The attached object, or a temporary one that the widget owns.
CWnd* WindowObject(QWidget* widget);

void SetControlId(QWidget* widget, int id);
int ControlId(const QWidget* widget);
// The first control with `id` among the children of `parent`, or null.
QWidget* FindControl(const QWidget* parent, int id);
// The control whose window holds `widget` (a combo box for its line edit),
// or the widget itself.
QWidget* ControlOf(QWidget* widget);

LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_COMMAND with `code` from control `control` to its dialog.
void NotifyParent(QWidget* control, WORD code);

// The modifier keys held when the key message being processed was made.
Qt::KeyboardModifiers CurrentKeyModifiers();
void SetCurrentKeyModifiers(Qt::KeyboardModifiers modifiers);
