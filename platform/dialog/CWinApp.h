#pragma once

#include "CCmdTarget.h"
#include "WinTypes.h"

class CWnd;
class IWindowSystem;

// The application object. The program defines one global instance; the
// framework's entry point starts the toolkit and calls InitInstance, and the
// program ends when it returns false. It also takes the commands that no
// window took (the main dialog passes them on).
class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // Sees every keyboard message of the application's dialogs, message
    // boxes and menus before they act on it; true when it consumed it.
    virtual BOOL ProcessMessageFilter(int code, MSG* msg);

    HICON LoadIcon(UINT id) const;

    // Run around the initialisation (WM_INITDIALOG) of a dialog that has no
    // owner, so that the application can bound what its start-up may take.
    virtual void BeginTopLevelInit() {}
    virtual void EndTopLevelInit() {}

    // The framework's standard help (ID_HELP): the framework's own help file.
    // Linux builds carry none, so it shows nothing.
    void OnHelp();

    // The main window while it exists; cleared when its window is destroyed.
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
// The application's name, code page 932: the product name of the resource
// module's version record, else the executable's file name without its
// extension.
const char* AfxGetAppName();

// The framework's entry point, defined by the window system's back end that
// the program links: starts the window system and runs AfxRunApplication.
int AfxWinMain(int argc, char** argv);
// Makes `system` the window system and gives it the framework's window
// procedure and message filter; for programs that run the application object
// themselves, as tests do. AfxTermWindowSystem takes it away again.
void AfxInitWindowSystem(IWindowSystem& system);
void AfxTermWindowSystem();
// Runs the application object to its end on `system`; 1 without one.
int AfxRunApplication(IWindowSystem& system);
