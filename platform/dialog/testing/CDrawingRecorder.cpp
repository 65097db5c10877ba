/*
 * Appends a record for each icon, background erasure and system move, then forwards the call;
 * whatever is recorded during the forwarded call therefore comes later. Erasures and moves carry
 * zero coordinates and no icon.
 */
#include "CDrawingRecorder.h"

BOOL CDrawingRecorder::DrawIcon(HDC dc, HWND window, int x, int y, HICON icon)
{
    m_records.push_back({Kind::Icon, window, x, y, icon});
    return ForwardingWindowSystem::DrawIcon(dc, window, x, y, icon);
}

void CDrawingRecorder::EraseBackground(HDC dc, HWND window)
{
    m_records.push_back({Kind::EraseBackground, window, 0, 0, nullptr});
    ForwardingWindowSystem::EraseBackground(dc, window);
}

void CDrawingRecorder::StartSystemMove(HWND window)
{
    m_records.push_back({Kind::SystemMove, window, 0, 0, nullptr});
    ForwardingWindowSystem::StartSystemMove(window);
}
