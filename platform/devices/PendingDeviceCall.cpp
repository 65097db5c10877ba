/*
 * Passes one device call between the worker that runs it and the caller that waits. Finishing and
 * giving up are settled under one mutex, so either GiveUp wins and Run does the clean-up, or the
 * call is done and its results count.
 */
#include "PendingDeviceCall.h"

#include "SpinBriefly.h"

CPendingDeviceCall::CPendingDeviceCall(std::function<void()> call, std::function<void()> ifGivenUp)
    : m_call(std::move(call)), m_ifGivenUp(std::move(ifGivenUp))
{
}

bool CPendingDeviceCall::WaitUntil(DeviceClock::time_point until)
{
    // Most calls return within microseconds: looked for a moment before the
    // caller sleeps, which would cost a wake-up as long as the call.
    if (SpinBriefly([this] { return m_done.load(std::memory_order_acquire); }))
        return true;
    std::unique_lock lock(m_mutex);
    // Returns the predicate's last value, so a call that finishes right at the deadline still
    // counts as done.
    return m_doneChanged.wait_until(lock, until, [this] { return m_done.load(std::memory_order_relaxed); });
}

void CPendingDeviceCall::SetWake(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
    if (m_done && m_wake)
        m_wake();
}

bool CPendingDeviceCall::Run()
{
    m_call();
    bool givenUp;
    {
        std::lock_guard lock(m_mutex);
        m_done.store(true, std::memory_order_release);
        givenUp = m_givenUp;
        // Runs with the mutex held, so clearing the wake waits for a running one; a wake that
        // calls SetWake or GiveUp here would deadlock.
        if (m_wake)
            m_wake();
    }
    m_doneChanged.notify_all();
    if (!givenUp)
        return false;
    if (m_ifGivenUp)
        m_ifGivenUp();
    std::function<void()> release;
    {
        std::lock_guard lock(m_mutex);
        release = std::move(m_releaseAfter);
    }
    // Runs unlocked and after m_ifGivenUp; a release deferred without a successful GiveUp never
    // gets here.
    if (release)
        release();
    return true;
}

bool CPendingDeviceCall::GiveUp()
{
    std::lock_guard lock(m_mutex);
    if (m_done)
        return false;
    m_givenUp = true;
    return true;
}

bool CPendingDeviceCall::DeferRelease(std::function<void()> release)
{
    std::lock_guard lock(m_mutex);
    if (m_done)
        return false;
    m_releaseAfter = std::move(release);
    return true;
}
