/*
 * Lets a device call be waited for by the window system: Wait wraps the call in a condition, or
 * waits on it directly when there is no window system.
 */
#include "WindowDeviceWait.h"

#include "platform/dialog/WindowSystem.h"

namespace {

// A device call as the window system's wait sees it.
class PendingCallCondition final : public CWaitCondition {
public:
    explicit PendingCallCondition(CPendingDeviceCall& call) : m_call(call) {}

    bool IsMet() const override { return m_call.IsDone(); }
    bool BlockUntil(WaitClock::time_point until) override { return m_call.WaitUntil(until); }
    void SetWake(std::function<void()> wake) override { m_call.SetWake(std::move(wake)); }
    // Gives up device calls at once; they resume only when the returned function is run.
    std::function<void()> Abandon() override
    {
        GiveUpDeviceCalls();
        return [] { ResumeDeviceCalls(); };
    }
    bool IsAbandoned() const override { return AreDeviceCallsGivenUp(); }

private:
    CPendingDeviceCall& m_call;
};

}  // namespace

bool CWindowDeviceWait::Wait(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt)
{
    IWindowSystem* system = GetWindowSystem();
    if (system == nullptr)
        return call.WaitUntil(giveUpAt);
    PendingCallCondition condition(call);
    return system->WaitUntil(condition, giveUpAt);
}

CScopedWindowDeviceWait::CScopedWindowDeviceWait()
{
    InstallDeviceCallWait(&m_wait);
}

CScopedWindowDeviceWait::~CScopedWindowDeviceWait()
{
    // Leaves no wait installed rather than restoring an earlier one, so these objects must not be
    // nested.
    InstallDeviceCallWait(nullptr);
}
