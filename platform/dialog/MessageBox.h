#pragma once

#include "WinTypes.h"

// A modal message box over the application's main window, with the
// application's name as caption. An OK or OK/Cancel box without an icon gets
// the exclamation icon.
int AfxMessageBox(const char* text, UINT type = MB_OK);

// The alert sound of the desktop; `type` (MB_OK, MB_ICON*) is accepted for
// the window system's signature, and every type sounds the same.
BOOL MessageBeep(UINT type);
