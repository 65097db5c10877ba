/*
 * Reads and sets the check state through button messages; without a window GetCheck answers
 * BST_UNCHECKED.
 */
#include "CButton.h"

#include "CDialogManager.h"
#include "WindowSystem.h"

int CButton::GetCheck() const
{
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

void CButton::SetCheck(int state)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
}
