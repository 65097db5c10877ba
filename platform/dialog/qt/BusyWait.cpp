#include "BusyWait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>


namespace {

// A call that ends within this is waited for plainly: no frame is missed,
// and the hand-off stays as cheap as the worker makes it.
constexpr std::chrono::milliseconds kQuietWait{10};
constexpr std::chrono::milliseconds kBusyCursorDelay{100};

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

bool IsKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

// The top-level widget that an event for `receiver` closes: the widget's own
// window, or the widget of a toolkit window.
QWidget* TopLevelOf(QObject* receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver)->window();
    if (receiver->isWindowType())
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == receiver)
                return top;
    return nullptr;
}

bool AnyWindowShown()
{
    const auto tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [](const QWidget* top) { return top->isVisible(); });
}

}  // namespace

bool BusyWait::Wait(CWaitCondition& condition, WaitClock::time_point deadline)
{
    const auto quietEnd = WaitClock::now() + kQuietWait;
    if (condition.BlockUntil(std::min(deadline, quietEnd)))
        return true;
    if (WaitClock::now() >= deadline)
        return false;
    // Before the first window shows there is nothing to keep painted, and
    // nothing of the program may run early.
    if (QThread::currentThread() != thread() || !AnyWindowShown())
        return condition.BlockUntil(deadline);
    return Pump(condition, deadline);
}

bool BusyWait::Pump(CWaitCondition& condition, WaitClock::time_point deadline)
{
    ++m_depth;
    CWaitCondition* outer = m_waiting;
    m_waiting = &condition;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    condition.SetWake([dispatcher] { dispatcher->wakeUp(); });

    // Timers only to wake the loop below.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    if (deadline != WaitClock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - WaitClock::now());
        giveUp.start(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    bool busyCursor = false;
    QTimer cursor;
    cursor.setSingleShot(true);
    QObject::connect(&cursor, &QTimer::timeout, [&busyCursor] {
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        busyCursor = true;
    });
    cursor.start(kBusyCursorDelay - kQuietWait);

    while (!condition.IsMet() && !condition.IsAbandoned() && WaitClock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    condition.SetWake({});
    m_waiting = outer;
    if (busyCursor)
        QApplication::restoreOverrideCursor();
    --m_depth;
    if (m_depth == 0)
        ScheduleReplay();
    return condition.IsMet();
}

bool BusyWait::eventFilter(QObject* receiver, QEvent* event)
{
    const bool busy = !m_busyWindow.isNull();
    if (m_depth == 0 && m_replaying)
        return false;  // a held event, delivered now
    if (m_depth == 0 && !busy && m_held.empty())
        return false;
    const QEvent::Type type = event->type();
    const bool escape = type == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
    QWidget* window = (type == QEvent::Close || escape || IsUserInput(type)) ? TopLevelOf(receiver) : nullptr;
    const bool inBusyWindow = busy && window != nullptr && window == m_busyWindow;
    // Between two steps of long work its own window takes its input at once.
    if (m_depth == 0 && inBusyWindow)
        return false;
    if (inBusyWindow && IsStop(receiver, event, escape)) {
        // Stopping the work gives up the call it waits for, without closing
        // anything; the window hears of it at the next step.
        if (!m_stopping && m_waiting != nullptr)
            m_afterStop = m_waiting->Abandon();
        m_stopping = true;
        if (type == QEvent::Close) {
            event->ignore();
            m_held.push_back({window, std::make_unique<QCloseEvent>()});
        } else {
            m_held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        }
        return true;
    }
    if (type == QEvent::Close || (escape && (m_depth > 0 || busy))) {
        // The close must not go on to the toolkit, which would count the
        // window as closed; the dialog closes itself when it is replayed.
        event->ignore();
        if (m_closing)
            return true;
        if (window == nullptr)
            return false;
        if (m_depth > 0 || busy)
            CloseWhileWaiting(window, m_waiting);
        else
            m_held.push_back({window, std::make_unique<QCloseEvent>()});
        return true;
    }
    if (!IsUserInput(type))
        return false;
    if (!m_closing)
        m_held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

bool BusyWait::IsStop(QObject* receiver, QEvent* event, bool escape) const
{
    if (escape || event->type() == QEvent::Close)
        return true;
    if (event->type() != QEvent::MouseButtonPress || !receiver->isWidgetType())
        return false;
    return m_isCancelControl && m_isCancelControl(static_cast<QWidget*>(receiver));
}

void BusyWait::BeginBusy(QWidget* window)
{
    m_busyWindow = window;
}

bool BusyWait::PumpBusy()
{
    if (m_depth == 0) {
        Replay();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (m_stopping && m_depth == 0) {
        m_stopping = false;
        if (const auto afterStop = std::exchange(m_afterStop, {}))
            afterStop();
    }
    return !m_closing;
}

void BusyWait::EndBusy()
{
    m_busyWindow = nullptr;
    if (m_stopping) {
        m_stopping = false;
        if (const auto afterStop = std::exchange(m_afterStop, {}))
            afterStop();
    }
    ScheduleReplay();
}

void BusyWait::CloseWhileWaiting(QWidget* window, CWaitCondition* condition)
{
    m_closing = true;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops)
        if (top->isVisible())
            top->hide();
    // What was typed before no longer matters: the user asked to close.
    m_held.clear();
    m_held.push_back({window, std::make_unique<QCloseEvent>()});
    if (condition != nullptr)
        m_afterClose = condition->Abandon();
}

void BusyWait::ScheduleReplay()
{
    if (!m_held.empty())
        QMetaObject::invokeMethod(this, [this] { Replay(); }, Qt::QueuedConnection);
}

void BusyWait::Replay()
{
    if (m_depth > 0 || m_replaying)
        return;
    m_replaying = true;
    // While long work runs, only its own window's input is handled; the rest
    // waits for the work to end.
    std::deque<Held> later;
    while (!m_held.empty()) {
        Held next = std::move(m_held.front());
        m_held.pop_front();
        if (!m_busyWindow.isNull() && !next.receiver.isNull() && !m_closing) {
            QWidget* window = TopLevelOf(next.receiver);
            if (window != m_busyWindow) {
                later.push_back(std::move(next));
                continue;
            }
        }
        const bool close = next.event->type() == QEvent::Close;
        if (close && m_closing) {
            m_closing = false;
            if (const auto afterClose = std::exchange(m_afterClose, {}))
                afterClose();
        }
        if (next.receiver.isNull())
            continue;
        QObject* target = next.receiver;
        // Keys go where the focus is now, as they would have after a quick
        // call; a toolkit window passes them on to its focus itself.
        if (IsKey(next.event->type()) && target->isWidgetType() && QApplication::focusWidget() != nullptr)
            target = QApplication::focusWidget();
        // Delivered as the toolkit delivered the original, spontaneous or not.
        QCoreApplication::instance()->notify(target, next.event.get());
    }
    m_held = std::move(later);
    m_replaying = false;
}

BusyWait::BusyWait()
{
    QCoreApplication::instance()->installEventFilter(this);
}

void BusyWait::StayFirst()
{
    // The filter installed last sees events first; a watcher installed after
    // this one (a drop target) must not get input that is being held back.
    QCoreApplication::instance()->installEventFilter(this);
}
