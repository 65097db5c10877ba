/*
 * Shows message boxes through the dialog manager and sounds the alert through the window system;
 * when these are not there, a box returns IDCANCEL and a beep FALSE.
 */
#include "MessageBox.h"

#include "CDialogManager.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "WindowSystem.h"

int AfxMessageBox(const char* text, UINT type)
{
    // MB_OKCANCEL (0x1) alone becomes 0x31; a type that names an icon stays as it is.
    if ((type & MB_ICONMASK) == 0 && ((type & MB_TYPEMASK) == MB_OK || (type & MB_TYPEMASK) == MB_OKCANCEL))
        type |= MB_ICONEXCLAMATION;
    CDialogManager* manager = AfxGetDialogManager();
    if (manager == nullptr || GetWindowSystem() == nullptr)
        return IDCANCEL;
    CWinApp* app = AfxGetApp();
    HWND owner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    return manager->MessageBox(owner, CString(text), CString(AfxGetAppName()), type);
}

BOOL MessageBeep(UINT /*type*/)
{
    IWindowSystem* system = GetWindowSystem();
    if (system == nullptr)
        return FALSE;
    system->Beep();
    return TRUE;
}
