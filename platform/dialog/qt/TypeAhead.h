#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

// Keys typed just after a window was opened, before the window manager has
// handed it the keyboard, belong to that window: the user asked for it with
// the key before, or saw it open. Until it is active, for a moment at most,
// they go to its focus instead of the window that still has the keyboard.
// Without this, an Esc typed right after Ctrl+L would reach the main window
// and end the program instead of closing the window it just opened.
class TypeAhead final : public QObject {
public:
    TypeAhead();
    // Keeps this the first to see the application's events, ahead of the
    // wait that holds input back, so that held keys are held for the window
    // they were typed for.
    void StayFirst();
    // `window` was shown and asked to be made active.
    void Opened(QWidget* window);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QPointer<QWidget> m_opened;
    QElapsedTimer m_since;
};
