#pragma once

#include "WinTypes.h"
#include "platform/CString.h"

// A modal message box over the application's main window, with the
// application's name as caption. An OK or OK/Cancel box without an icon gets
// the exclamation icon.
int AfxMessageBox(const char* text, UINT type = MB_OK);

// Shows a message box owned by `owner` (none: no owner) and returns the
// button that closed it; answered by the recorder when one is installed.
int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);
