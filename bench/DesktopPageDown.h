#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// PageDown as the desktop's window system delivers it to the focus: first as
// a possible shortcut, then as the key pressed and released.
inline void SendPageDown(QWidget* focus)
{
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(focus, &shortcut);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(focus, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(focus, &up);
}
