// Waiting in the terminal back end: the screen stays drawn while a device
// call runs, and the keys typed meanwhile are held back and handled in
// order once it is over, so that no command runs inside another.
#include <algorithm>
#include <utility>

#include "CTerminalScreen.h"
#include "CTerminalWindowSystem.h"

namespace {

// A call that ends within this is waited for plainly: nothing is drawn.
constexpr std::chrono::milliseconds kQuietWait{10};

bool IsStopKey(const TerminalEvent& event)
{
    // Ctrl+C is the close box; Esc stops a wait as it would close.
    return event.kind == TerminalEventKind::Key &&
           ((event.virtualKey == 'C' && event.modifiers == kModCtrl) ||
            (event.virtualKey == VK_ESCAPE && event.modifiers == 0));
}

}  // namespace

bool CTerminalWindowSystem::WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline)
{
    if (condition.BlockUntil(std::min(deadline, WaitClock::now() + kQuietWait)))
        return true;
    if (WaitClock::now() >= deadline)
        return false;
    // Without a terminal there is nothing to keep drawn.
    if (m_screen == nullptr || m_hungUp || ActiveDialog() == nullptr)
        return condition.BlockUntil(deadline);

    ++m_waitDepth;
    CTerminalScreen* screen = m_screen;
    condition.SetWake([screen] { screen->Wake(); });
    while (!condition.IsMet() && !condition.IsAbandoned() && WaitClock::now() < deadline) {
        screen->Flush(Paint());
        int timeoutMs = -1;
        if (deadline != WaitClock::time_point::max()) {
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
            if (event.kind == TerminalEventKind::Resize) {
                Dispatch(event);
            } else if (IsStopKey(event) && m_busyWindow != nullptr && !m_closing) {
                // Stopping long work gives up the call it waits for; the
                // work's window hears the key at its next step.
                if (!condition.IsAbandoned())
                    m_afterStop = condition.Abandon();
                m_held.push_back(event);
            } else if (IsStopKey(event) && !m_closing) {
                // Closing hides every window at once; what was typed before
                // no longer matters. The close reaches the window after.
                m_closing = true;
                for (HWND dialog : m_dialogs)
                    if (TerminalWindow* record = Find(dialog))
                        record->visible = false;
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
    if (m_waitDepth == 0 && m_busyWindow == nullptr) {
        m_pending.insert(m_pending.begin(), m_held.begin(), m_held.end());
        m_held.clear();
    }
    return condition.IsMet();
}

bool CTerminalWindowSystem::PumpBusy()
{
    if (m_waitDepth == 0) {
        // Between two steps the work's window takes its input at once: its
        // own dialog is the one shown on top.
        m_pending.insert(m_pending.begin(), m_held.begin(), m_held.end());
        m_held.clear();
        if (m_screen != nullptr && !m_hungUp) {
            m_screen->Flush(Paint());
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

void CTerminalWindowSystem::EndBusy()
{
    m_busyWindow = nullptr;
    if (const auto afterStop = std::exchange(m_afterStop, {}))
        afterStop();
    m_pending.insert(m_pending.begin(), m_held.begin(), m_held.end());
    m_held.clear();
}
