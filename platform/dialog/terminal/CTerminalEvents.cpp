/*
 * Holds the terminal's input in order while commands, device calls and long work run. Next and
 * HandlePending take events from m_pending, whereas WaitUntil collects what arrives during a wait
 * in m_held. Held input moves to the front of m_pending once the outermost wait ends, or in
 * PumpBusy and EndBusy when a window is busy. A closing key abandons the wait's condition, and the
 * function Abandon returns is kept for Close or the busy calls to run later.
 */
#include "CTerminalEvents.h"

#include <algorithm>
#include <utility>

#include "CTerminalScreen.h"
#include "CTerminalWindows.h"

namespace {

// A call that ends within this is waited for plainly: nothing is drawn.
constexpr std::chrono::milliseconds kQuietWait{10};

}  // namespace

CTerminalEvents::CTerminalEvents(CTerminalScreen* screen, CTerminalWindows& windows,
                                 const WindowSystemCallbacks& callbacks, std::function<const CCellGrid&()> paint,
                                 std::function<void(const TerminalEvent&)> dispatch)
    : m_screen(screen), m_windows(windows), m_callbacks(callbacks), m_paint(std::move(paint)),
      m_dispatch(std::move(dispatch))
{
}

bool CTerminalEvents::RunPosted()
{
    // Input goes first: false is also returned while events are pending, so it does not prove that
    // m_posted is empty.
    if (!m_pending.empty() || m_posted.empty())
        return false;
    // Taken off the queue before it runs, since the call may itself post another or come back
    // here.
    const std::function<void()> call = std::move(m_posted.front());
    m_posted.pop_front();
    call();
    return true;
}

bool CTerminalEvents::Next(TerminalEvent& event, int timeoutMs)
{
    while (m_pending.empty()) {
        if (m_screen == nullptr && m_inputWanted != nullptr && !m_hungUp) {
            m_inputWanted();
            if (!m_pending.empty())
                break;
        }
        if (m_screen == nullptr || m_hungUp)
            return false;
        m_screen->Flush(m_paint());
        const TerminalWait wait = m_screen->Wait(timeoutMs);
        if (wait.hungUp) {
            m_hungUp = true;
            return false;
        }
        m_pending.insert(m_pending.end(), wait.events.begin(), wait.events.end());
        if (wait.timedOut)
            return false;
    }
    event = m_pending.front();
    m_pending.pop_front();
    return true;
}

void CTerminalEvents::HandlePending()
{
    // The queue is read afresh each time round, so events that a handler feeds are handled in this
    // same call.
    while (!m_pending.empty()) {
        const TerminalEvent event = m_pending.front();
        m_pending.pop_front();
        m_dispatch(event);
    }
}

bool CTerminalEvents::WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline)
{
    // The earlier time wins: with 4 ms left this blocks for 4 ms, with a minute left for 10 ms.
    if (condition.BlockUntil(std::min(deadline, WaitClock::now() + kQuietWait)))
        return true;
    if (WaitClock::now() >= deadline)
        return false;
    // Without a terminal there is nothing to keep drawn.
    if (m_screen == nullptr || m_hungUp || m_windows.ActiveDialog() == nullptr)
        return condition.BlockUntil(deadline);

    ++m_waitDepth;
    CTerminalScreen* screen = m_screen;
    // Without a deadline the wait below has no timeout, so this wake is what ends it when the
    // condition is met and no key comes.
    condition.SetWake([screen] { screen->Wake(); });
    while (!condition.IsMet() && !condition.IsAbandoned() && WaitClock::now() < deadline) {
        screen->Flush(m_paint());
        int timeoutMs = -1;
        if (deadline != WaitClock::time_point::max()) {
            // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on 0. The floor of 0
            // keeps a deadline just passed from giving −1, which means for ever.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - WaitClock::now());
            timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        const TerminalWait wait = screen->Wait(timeoutMs);
        if (wait.hungUp) {
            // Nobody is left to see the answer.
            m_hungUp = true;
            m_afterClose = condition.Abandon();
            break;
        }
        for (const TerminalEvent& event : wait.events) {
            // A new size cannot be held back, as the next pass already draws for it.
            if (event.kind == TerminalEventKind::Resize) {
                m_dispatch(event);
            } else if (ClosesAWindow(event) && m_busyWindow != nullptr && !m_closing) {
                // Stopping long work gives up the call it waits for; the
                // work's window hears the key at its next step.
                if (!condition.IsAbandoned())
                    m_afterStop = condition.Abandon();
                m_held.push_back(event);
            } else if (ClosesAWindow(event) && !m_closing) {
                // Closing hides every window at once; what was typed before
                // no longer matters. The close reaches the window after.
                m_closing = true;
                HideAll(true);
                // Of a batch "a", Ctrl+C, "b" only the close is left: "a" is cleared here, and "b"
                // is dropped because m_closing is set.
                m_held.clear();
                TerminalEvent close;
                close.virtualKey = 'C';
                close.modifiers = kModCtrl;
                m_held.push_back(close);
                m_afterClose = condition.Abandon();
            } else if (!m_closing) {
                m_held.push_back(event);
            }
        }
    }
    condition.SetWake({});
    --m_waitDepth;
    // An inner wait leaves m_held to the outer one, and a busy window's keys stay for PumpBusy or
    // EndBusy.
    if (m_waitDepth == 0 && m_busyWindow == nullptr) {
        m_pending.insert(m_pending.begin(), m_held.begin(), m_held.end());
        m_held.clear();
    }
    return condition.IsMet();
}

bool CTerminalEvents::PumpBusy()
{
    // Inside a wait nothing is dispatched, as a command would then run within another; only the
    // state is reported.
    if (m_waitDepth == 0) {
        // Between two steps the work's window takes its input at once: its
        // own dialog is the one shown on top.
        m_pending.insert(m_pending.begin(), m_held.begin(), m_held.end());
        m_held.clear();
        if (m_screen != nullptr && !m_hungUp) {
            m_screen->Flush(m_paint());
            const TerminalWait wait = m_screen->Wait(0);
            m_hungUp = m_hungUp || wait.hungUp;
            m_pending.insert(m_pending.end(), wait.events.begin(), wait.events.end());
        }
        HandlePending();
        if (const auto afterStop = std::exchange(m_afterStop, {}))
            afterStop();
    }
    return !m_closing && !m_hungUp;
}

void CTerminalEvents::EndBusy()
{
    // Cleared first, so that a wait started by afterStop no longer treats a closing key as a stop
    // for this window.
    m_busyWindow = nullptr;
    if (const auto afterStop = std::exchange(m_afterStop, {}))
        afterStop();
    m_pending.insert(m_pending.begin(), m_held.begin(), m_held.end());
    m_held.clear();
}

void CTerminalEvents::Close()
{
    if (m_closing) {
        // The close that ended a wait, handled now that the wait is over.
        m_closing = false;
        HideAll(false);
        if (const auto afterClose = std::exchange(m_afterClose, {}))
            afterClose();
    }
    // Asked for only now, since afterClose may have changed which dialog is on top.
    if (HWND dialog = m_windows.ActiveDialog())
        m_callbacks.windowProc(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CTerminalEvents::HideAll(bool hidden)
{
    for (HWND dialog : m_windows.Dialogs()) {
        if (TerminalWindow* record = m_windows.Find(dialog))
            record->visible = !hidden;
    }
}
