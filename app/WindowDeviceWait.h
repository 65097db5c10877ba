#pragma once

#include "platform/devices/DeviceCallWait.h"

// Device calls wait through the window system's wait, which keeps the windows
// painted and holds input back meanwhile; closing a window during a call
// gives up every device call until the close has been handled. Without a
// window system the calls are waited for plainly.
class CWindowDeviceWait final : public CDeviceCallWait {
public:
    bool Wait(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt) override;
};

// Installs a CWindowDeviceWait for as long as this object lives.
class CScopedWindowDeviceWait {
public:
    CScopedWindowDeviceWait();
    ~CScopedWindowDeviceWait();
    CScopedWindowDeviceWait(const CScopedWindowDeviceWait&) = delete;
    CScopedWindowDeviceWait& operator=(const CScopedWindowDeviceWait&) = delete;

private:
    CWindowDeviceWait m_wait;
};
