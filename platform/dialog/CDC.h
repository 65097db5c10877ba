#pragma once

#include "WinTypes.h"

// A device context: the surface a window draws on while it paints. Null
// when there is none, and then drawing does nothing.
class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    // Draws `icon` at the standard icon size (SM_CXICON by SM_CYICON) with its
    // top-left corner at x, y, in the window's client pixels.
    BOOL DrawIcon(int x, int y, HICON icon);

protected:
    HDC m_hDC = nullptr;
    HWND m_hWnd = nullptr;  // the window drawn on
};
