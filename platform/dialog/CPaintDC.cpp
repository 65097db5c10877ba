/*
 * Pairs the window system's BeginPaint and EndPaint over the object's lifetime; without a window
 * or a window system, construction skips BeginPaint.
 */
#include "CPaintDC.h"

#include "CWnd.h"
#include "WindowSystem.h"

CPaintDC::CPaintDC(CWnd* window)
{
    if (window == nullptr || window->GetSafeHwnd() == nullptr || GetWindowSystem() == nullptr)
        return;
    m_hWnd = window->GetSafeHwnd();
    m_hDC = GetWindowSystem()->BeginPaint(m_hWnd);
}

CPaintDC::~CPaintDC()
{
    if (m_hDC != nullptr && GetWindowSystem() != nullptr)
        GetWindowSystem()->EndPaint(m_hWnd, m_hDC);
}
