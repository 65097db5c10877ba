/*
 * Reads a control's present text back and writes the new one only where the two differ.
 */
#include "ControlText.h"

#include "platform/dialog/CWnd.h"

void SetControlText(CWnd& dialog, int id, const CString& text)
{
    CWnd* control = dialog.GetDlgItem(id);
    if (control == nullptr)
        return;
    CString shown;
    control->GetWindowText(shown);
    if (!(shown == text))
        control->SetWindowText(text);
}
