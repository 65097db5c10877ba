#pragma once

#include <chrono>
#include <functional>

using WaitClock = std::chrono::steady_clock;

// Something the window system waits for while its windows stay painted, as
// a modal loop waits for its dialog to end: work on another thread, for one.
// The framework knows nothing of what it is; the application supplies it.
class CWaitCondition {
public:
    virtual ~CWaitCondition() = default;
    // True once the condition holds.
    virtual bool IsMet() const = 0;
    // Blocks the calling thread until the condition holds or `until` comes;
    // true when it holds. For waits with no window to keep painted.
    virtual bool BlockUntil(WaitClock::time_point until) = 0;
    // Has `wake` run, on any thread, as soon as the condition holds, or at
    // once when it holds already. An empty function clears it: after that
    // returns, `wake` is never run again.
    virtual void SetWake(std::function<void()> wake) = 0;
    // The user closed a window during the wait: the wait ends without the
    // condition, and so does every wait until the close has been handled.
    // Returns what to run once it has been.
    virtual std::function<void()> Abandon() = 0;
    // True while waits are being abandoned.
    virtual bool IsAbandoned() const = 0;
};
