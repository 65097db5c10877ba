#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

using DeviceClock = std::chrono::steady_clock;

// A device call on its way, shared by the caller and the worker that runs it.
class CPendingDeviceCall {
public:
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // Blocks until the call is done or `until` has come; true when done.
    bool WaitUntil(DeviceClock::time_point until);
    // Has `wake` run on the worker's thread as soon as the call is done, or at
    // once when it is done already. An empty function clears it: after that
    // returns, `wake` is never run again.
    void SetWake(std::function<void()> wake);

    // The worker's side. Run runs the call, then marks it done and wakes the
    // waiter; after a call that was given up it runs `ifGivenUp` and any
    // release deferred to it, and returns true.
    CPendingDeviceCall(std::function<void()> call, std::function<void()> ifGivenUp);
    bool Run();
    // The caller's side once its wait ended without the call: false when the
    // call is done after all, so its results count.
    bool GiveUp();
    // Has `release` run right after the call; false when it is done already.
    bool DeferRelease(std::function<void()> release);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    // Written under the mutex, so that WaitUntil cannot miss it; read
    // without it by IsDone, which the window's loop asks at every turn.
    std::atomic<bool> m_done{false};
    bool m_givenUp = false;
    std::function<void()> m_wake;
    std::function<void()> m_call;
    std::function<void()> m_ifGivenUp;
    std::function<void()> m_releaseAfter;
};
