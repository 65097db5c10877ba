/*
 * Hands icon drawing to the window system; FALSE without one.
 */
#include "CDC.h"

#include "WindowSystem.h"

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    IWindowSystem* system = GetWindowSystem();
    return system != nullptr ? system->DrawIcon(m_hDC, m_hWnd, x, y, icon) : FALSE;
}
