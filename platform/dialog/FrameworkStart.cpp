#include "CWinApp.h"
#include "CWnd.h"
#include "WindowSystem.h"
#include "platform/DeviceCallWait.h"

// The top of the framework: the only file that hands the window system the
// ways back up into the windows and the application object.

namespace {

BOOL FilterMessage(int code, MSG* msg)
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->ProcessMessageFilter(code, msg) : FALSE;
}

// Device calls wait through the window system, which keeps the windows
// painted meanwhile.
class WindowSystemWait final : public CDeviceCallWait {
public:
    bool Wait(CPendingDeviceCall& call, DeviceClock::time_point giveUpAt) override
    {
        IWindowSystem* system = GetWindowSystem();
        return system != nullptr ? system->WaitForDeviceCall(call, giveUpAt) : call.WaitUntil(giveUpAt);
    }
};

WindowSystemWait s_deviceCallWait;

}  // namespace

void AfxInitWindowSystem(IWindowSystem& system)
{
    WindowSystemCallbacks callbacks;
    callbacks.windowProc = &CWnd::WindowProcedure;
    callbacks.messageFilter = &FilterMessage;
    system.Install(callbacks);
    ExchangeWindowSystem(&system);
    InstallDeviceCallWait(&s_deviceCallWait);
}

void AfxTermWindowSystem()
{
    InstallDeviceCallWait(nullptr);
    ExchangeWindowSystem(nullptr);
}

int AfxRunApplication(IWindowSystem& system)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    AfxInitWindowSystem(system);
    app->InitInstance();
    AfxTermWindowSystem();
    // The program sets no exit code of its own.
    return 0;
}
