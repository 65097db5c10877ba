/*
 * Runs the application within one terminal session, holding standard error back while the screen
 * is in use.
 */
#include "TerminalMain.h"

#include "CTerminalScreen.h"
#include "CTerminalWindowSystem.h"
#include "HeldErrorOutput.h"
#include "TerminalRestore.h"
#include "platform/dialog/CWinApp.h"

bool AfxTerminalMain(int& status, std::string& error)
{
    CTerminalScreen screen;
    if (!screen.Start()) {
        error = screen.Error();
        return false;
    }
    HoldErrorOutput();
    {
        // The window system goes before the session it draws on.
        CTerminalWindowSystem system(screen.Columns(), screen.Rows(), &screen);
        status = AfxRunApplication(system);
    }
    // The session ends before the held output is released, so messages do not land on its screen.
    screen.Stop();
    ReleaseHeldErrorOutput();
    return true;
}
