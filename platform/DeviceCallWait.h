#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// How the calling thread waits while a device call runs on the device worker.
// The default blocks; a window system installs a wait that keeps its windows
// painted meanwhile. Nothing here knows any toolkit.

using DeviceClock = std::chrono::steady_clock;

// A device call on its way, shared by the caller and the worker that runs it.
class CPendingDeviceCall {
public:
    bool IsDone() const { return m_doneFlag.load(std::memory_order_acquire); }
    // Blocks until the call is done or `until` has come; true when done.
    bool WaitUntil(DeviceClock::time_point until);
    // Has `wake` run on the worker's thread as soon as the call is done, or at
    // once when it is done already. An empty function clears it: after that
    // returns, `wake` is never run again.
    void SetWake(std::function<void()> wake);

    // The worker's side. Run runs the call, then marks it done and wakes the
    // waiter; after a call that was given up it runs `ifGivenUp` and any
    // release deferred to it.
    CPendingDeviceCall(std::function<void()> call, std::function<void()> ifGivenUp);
    void Run();
    // The caller's side once its wait ended without the call: false when the
    // call is done after all, so its results count.
    bool GiveUp();
    // Has `release` run right after the call; false when it is done already.
    bool DeferRelease(std::function<void()> release);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    // m_done, readable without the lock, for the caller's short spin.
    std::atomic<bool> m_doneFlag{false};
    bool m_givenUp = false;
    std::function<void()> m_wake;
    std::function<void()> m_call;
    std::function<void()> m_ifGivenUp;
    std::function<void()> m_releaseAfter;
};

class CDeviceCallWait {
public:
    virtual ~CDeviceCallWait() = default;
    // Returns true once `call` is done, or false when the wait gives up on it:
    // at `giveUpAt`, or when device calls are being given up (the program is
    // closing, see GiveUpDeviceCalls).
    virtual bool Wait(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt) = 0;
};

// Installs the wait for every device call from now on; null restores the
// plain blocking wait. The installer keeps it alive while it is installed.
void InstallDeviceCallWait(CDeviceCallWait* wait);

// From now on, until ResumeDeviceCalls, every device call fails at once and a
// call that is being waited for is given up: the program is closing.
void GiveUpDeviceCalls();
void ResumeDeviceCalls();
bool AreDeviceCallsGivenUp();
