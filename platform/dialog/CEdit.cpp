/*
 * Passes the selection on as a message and the marks straight to the dialog manager, dropping
 * marks without a window.
 */
#include "CEdit.h"

#include "CDialogManager.h"

void CEdit::SetSel(int start, int end)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CEdit::SetMarks(std::span<const EditMark> marks)
{
    if (CDialogManager* manager = AfxGetDialogManager(); manager != nullptr && m_hWnd != nullptr)
        manager->SetEditMarks(m_hWnd, marks);
}
