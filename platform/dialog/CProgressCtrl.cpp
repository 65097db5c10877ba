/*
 * Turns each call into a progress bar message to the control's window and keeps no range or
 * position in the object.
 */
#include "CProgressCtrl.h"

#include "CDialogManager.h"
#include "WindowSystem.h"

void CProgressCtrl::SetRange32(int low, int high)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<std::intptr_t>(low)), high);
}

void CProgressCtrl::GetRange(int& low, int& high) const
{
    PBRANGE range;
    // Without a window the record keeps its initial zeros, so both ends come back as 0.
    if (m_hWnd != nullptr)
        AfxSendMessage(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    low = range.iLow;
    high = range.iHigh;
}

int CProgressCtrl::SetPos(int position)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(position))));
}

int CProgressCtrl::GetPos() const
{
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, PBM_GETPOS, 0, 0)) : 0;
}
