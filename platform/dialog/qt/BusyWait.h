#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>

#include "platform/PendingDeviceCall.h"

class QWidget;

// The wait for a device call, like the window system's modal loops: while a
// call runs on the device worker, every window keeps painting and answering
// the desktop (exposure, the window manager's pings, the accessibility bus);
// after a moment the busy cursor shows. User input that arrives meanwhile
// (keys, mouse, wheel, shortcuts, drops) is held back and handled in order
// once the call has returned, as if it had been quick, so no command ever
// runs inside another. Closing the window (close box, Esc, the window
// manager) hides every window at once and gives up the call; the close is
// then handled like any held input, and the program ends.
class BusyWait final : public QObject {
public:
    BusyWait();

    // True once `call` is done; false when given up at `giveUpAt` or because
    // the program is closing.
    bool Wait(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt);
    // Keeps this the first to see the application's events.
    void StayFirst();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    bool Pump(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt);
    void CloseWhileWaiting(QWidget* window);
    void ScheduleReplay();
    void Replay();

    int m_depth = 0;
    bool m_replaying = false;
    bool m_closing = false;
    std::deque<Held> m_held;
};
