#pragma once

#include <string>
#include <vector>

#include "WinTypes.h"

// Files dropped on a window from the file manager. A window that accepts
// them receives WM_DROPFILES with the drop's handle in wParam; the handle is
// valid while the message is handled, and names the files by their paths as
// the system spells them (bytes, not code page text).
struct HDROP__ {
    std::vector<std::string> paths;
};
using HDROP = HDROP__*;

inline constexpr UINT WM_DROPFILES = 0x0233;

// Lets the window, and every control in it, take dropped files, or stops it.
void DragAcceptFiles(HWND window, BOOL accept);

// With `index` 0xFFFFFFFF: the number of files. Otherwise the length of the
// path of file `index` when `buffer` is null, or copies it with its end mark
// into `buffer` of `size` bytes, cut short to fit, and gives the bytes copied
// without the end mark. 0 for an index beyond the files.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
