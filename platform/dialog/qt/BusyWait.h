#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>

#include <functional>

#include "platform/dialog/WaitCondition.h"

class QWidget;

// The wait for a condition, like the window system's modal loops: while
// work runs elsewhere (a device call on the device worker, for one), every
// window keeps painting and answering the desktop (exposure, the window
// manager's pings, the accessibility bus); after a moment the busy cursor
// shows. User input that arrives meanwhile (keys, mouse, wheel, shortcuts,
// drops) is held back and handled in order once the wait is over, as if the
// work had been quick, so no command ever runs inside another. Closing the
// window (close box, Esc, the window manager) hides every window at once and
// abandons the condition; the close is then handled like any held input, and
// the program ends.
class BusyWait final : public QObject {
public:
    BusyWait();

    // True once `condition` holds; false at `deadline` or when abandoned
    // because the program is closing.
    bool Wait(CWaitCondition& condition, WaitClock::time_point deadline);
    // Keeps this the first to see the application's events.
    void StayFirst();

    // Long work shown in `window`, run in steps by the caller: see
    // IWindowSystem::BeginBusy. `isCancelControl` tells the window's Cancel
    // button.
    void BeginBusy(QWidget* window);
    bool PumpBusy();
    void EndBusy();
    void SetCancelControlTest(std::function<bool(QWidget*)> isCancelControl)
    {
        m_isCancelControl = std::move(isCancelControl);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    bool Pump(CWaitCondition& condition, WaitClock::time_point deadline);
    void CloseWhileWaiting(QWidget* window, CWaitCondition* condition);
    // Esc, the close box or a press on the Cancel button of the busy window.
    bool IsStop(QObject* receiver, QEvent* event, bool escape) const;
    void ScheduleReplay();
    void Replay();

    int m_depth = 0;
    bool m_replaying = false;
    bool m_closing = false;
    // Runs once the close that abandoned a wait has been handled.
    std::function<void()> m_afterClose;
    CWaitCondition* m_waiting = nullptr;
    // Long work's own window, whose input is let through between its steps.
    QPointer<QWidget> m_busyWindow;
    std::function<bool(QWidget*)> m_isCancelControl;
    // The work's window asked to stop during a wait, which was abandoned;
    // `m_afterStop` runs once the window has heard of it.
    bool m_stopping = false;
    std::function<void()> m_afterStop;
    std::deque<Held> m_held;
};
