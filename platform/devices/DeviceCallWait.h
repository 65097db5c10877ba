#pragma once

#include "PendingDeviceCall.h"

// How the calling thread waits while a device call runs on the device worker.
// The default blocks; a window system installs a wait that keeps its windows
// painted meanwhile. Nothing here knows any toolkit.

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
// Waits for `call` through the installed wait.
bool WaitForDeviceCall(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt);

// From now on, until ResumeDeviceCalls, every device call fails at once and a
// call that is being waited for is given up: the program is closing.
void GiveUpDeviceCalls();
void ResumeDeviceCalls();
bool AreDeviceCallsGivenUp();
