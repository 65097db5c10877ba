#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "DeviceCallWait.h"
#include "DeviceLayer.h"

// Runs every call that may touch a medium on a worker thread, one at a time
// and in the order they are made, while the calling thread waits through the
// installed CDeviceCallWait. A call that the wait gives up on keeps its
// worker; later calls get a fresh one, so a drive that never answers holds
// nothing but its own thread. Calls capture what they need by value: a call
// that was given up may run on after its caller has moved on.
class CStartedDeviceCall;

class CDeviceWorker {
public:
    // Runs `call` for `handle` (INVALID_HANDLE_VALUE when it has none yet, as
    // an open). False when it was given up, or not run because a call on the
    // same handle was given up before: its results must be taken as a
    // failure. `ifGivenUp` runs on the worker after a call that was given up.
    static bool Run(DeviceHandle handle, std::function<void()> call, std::function<void()> ifGivenUp = {});
    // Run in two halves, so that the caller can work while the call runs:
    // Start queues the call behind those made before and returns at once;
    // Finish waits for it as Run does and gives what Run would have. A call
    // on a handle must be finished before the handle is released. One that
    // is never finished is given up when its record goes, and runs out.
    static CStartedDeviceCall Start(DeviceHandle handle, std::function<void()> call, std::function<void()> ifGivenUp = {});
    static bool Finish(CStartedDeviceCall& call);
    // Runs the release of `handle` like any call; when a call on the handle
    // was given up and still runs, `release` runs on its worker as soon as it
    // returns, and this returns at once.
    static void Release(DeviceHandle handle, std::function<void()> release);
    // True while a call on `handle` has been given up and the handle is not
    // yet released.
    static bool IsGivenUp(DeviceHandle handle);
    // Blocks until every call that was given up has returned; for tests, whose
    // device layers must outlive the calls into them.
    static void WaitForGivenUpCalls();
    // When a call made at `madeAt` would be given up under the budget in
    // force now; never (the clock's end) without one.
    static DeviceClock::time_point GiveUpTimeOfACallAt(DeviceClock::time_point madeAt);
};

// A call that CDeviceWorker::Start queued and Finish has not waited for.
class CStartedDeviceCall {
public:
    CStartedDeviceCall();
    CStartedDeviceCall(CStartedDeviceCall&&) noexcept;
    CStartedDeviceCall& operator=(CStartedDeviceCall&&) noexcept;
    ~CStartedDeviceCall();

private:
    friend class CDeviceWorker;
    struct Posted;
    void Abandon();
    std::shared_ptr<Posted> m_posted;  // null when refused or run inline
    bool m_ranInline = false;
};

// While one lives, device calls give up once `budget` from its construction
// is spent; a call made after that still gets `grace` of its own, enough for
// a drive that answers. Start-up uses it so that drives that never answer
// cannot keep the window from showing; the application chooses both.
class CDeviceCallBudget {
public:
    CDeviceCallBudget(std::chrono::milliseconds budget, std::chrono::milliseconds grace);
    ~CDeviceCallBudget();
    CDeviceCallBudget(const CDeviceCallBudget&) = delete;
    CDeviceCallBudget& operator=(const CDeviceCallBudget&) = delete;

private:
    DeviceClock::time_point m_previousEnd;
    std::chrono::milliseconds m_previousGrace;
    bool m_hadPrevious;
};

// While one lives, device calls run directly on the calling thread, never
// given up: for fuzzers and tools that run without a window, where a
// thread hand-off per call would only cost time.
class CInlineDeviceCalls {
public:
    CInlineDeviceCalls();
    ~CInlineDeviceCalls();
    CInlineDeviceCalls(const CInlineDeviceCalls&) = delete;
    CInlineDeviceCalls& operator=(const CInlineDeviceCalls&) = delete;

    // True while one lives: a call then never outlives its caller, so it may
    // read into the caller's own memory.
    static bool InForce();

private:
    bool m_previous;
};
