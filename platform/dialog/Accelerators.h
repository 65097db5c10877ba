#pragma once

#include "WinTypes.h"

struct CResourceModule;

// The keyboard accelerators of a program: a table of its resources turns
// a key into a command of the window it is for.

// The table `id` of `module`; null when it has none or an empty one.
HACCEL LoadAccelerators(const CResourceModule* module, UINT id);
// Translates a key-down into the table's command, sent to `window`'s
// procedure as a WM_COMMAND; nonzero when it did.
int TranslateAccelerator(HWND window, HACCEL table, MSG* msg);
// The state of a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) while the key
// message being processed was made: negative when it was held down.
SHORT GetKeyState(int virtualKey);
