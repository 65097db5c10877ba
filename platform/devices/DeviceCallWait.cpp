/*
 * Holds the process-wide choice of how callers wait for device calls, and the flag that says calls
 * are being given up. Both are atomic, so threads may read them while another changes them.
 */
#include "DeviceCallWait.h"

#include <atomic>

namespace {

class PlainWait final : public CDeviceCallWait {
public:
    bool Wait(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt) override { return call.WaitUntil(giveUpAt); }
};

struct WaitState {
    PlainWait plainWait;
    std::atomic<CDeviceCallWait*> wait{&plainWait};
    std::atomic<bool> closing{false};
};

// Never destroyed: a call given up at the program's end may still ask it.
WaitState& State()
{
    static WaitState& state = *new WaitState;
    return state;
}

}  // namespace

void InstallDeviceCallWait(CDeviceCallWait* wait)
{
    WaitState& state = State();
    state.wait = wait != nullptr ? wait : &state.plainWait;
}

bool WaitForDeviceCall(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt)
{
    // The pointer is loaded once, so installing another wait affects later calls only; the one in
    // use must outlive this call.
    return State().wait.load()->Wait(call, giveUpAt);
}

void GiveUpDeviceCalls()
{
    State().closing = true;
}

void ResumeDeviceCalls()
{
    State().closing = false;
}

bool AreDeviceCallsGivenUp()
{
    return State().closing;
}
