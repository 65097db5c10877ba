#include "CDialogManager.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "WindowSystem.h"

// The top of the framework: the only file that hands the window system the
// ways back up into the windows and the application object.

namespace {

BOOL FilterMessage(int code, MSG* msg)
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->ProcessMessageFilter(code, msg) : FALSE;
}

}  // namespace

void AfxInitWindowSystem(IWindowSystem& system)
{
    WindowSystemCallbacks callbacks;
    callbacks.windowProc = &CWnd::WindowProcedure;
    callbacks.messageFilter = &FilterMessage;
    // Lives to the end of the program: windows still open when a back end
    // goes tell it of their end.
    static CDialogManager manager;
    ExchangeWindowSystem(&system);
    manager.Install(system, callbacks);
}

void AfxTermWindowSystem()
{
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
