/*
 * Moves values between a dialog's controls and its members in the direction m_bSaveAndValidate
 * gives: TRUE reads the controls, FALSE fills them. Each DDX function first checks HasFailed, then
 * prepares its control, which records where Fail will put the focus. One object serves one pass,
 * since a failure is never reset.
 */
#include "CDataExchange.h"

#include <climits>

#include "CWnd.h"
#include "MessageBox.h"
#include "ResourceModule.h"
#include "CDialogManager.h"
#include "WindowSystem.h"

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    CWnd* control = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    m_lastControl = control != nullptr ? control->GetSafeHwnd() : nullptr;
    m_lastIsEdit = false;
    return m_lastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_lastIsEdit = true;
    return control;
}

void CDataExchange::Fail()
{
    m_failed = true;
    if (m_lastControl == nullptr)
        return;
    IWindowSystem* system = GetWindowSystem();
    system->SetFocus(m_lastControl);
    if (m_lastIsEdit)
        AfxSendMessage(m_lastControl, EM_SETSEL, 0, -1);
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    // Works in both directions but attaches just once, so later passes leave a bound member alone.
    if (pDX->HasFailed() || control.GetSafeHwnd() != nullptr)
        return;
    if (HWND window = pDX->PrepareCtrl(id))
        control.Attach(window);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    if (pDX->HasFailed())
        return;
    HWND window = pDX->PrepareEditCtrl(id);
    CWnd* control = CWnd::FromHandle(window);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        control->GetWindowText(value);
    else
        control->SetWindowText(value);
}

bool ParseDecimalInt(const CString& text, int& value)
{
    // The field is read into a buffer of 64 characters.
    const std::string_view bytes = text.View().substr(0, 63);
    // "  -12abc" gives -12: two blanks are skipped, the sign is noted and the scan ends at 'a'.
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    if (i >= bytes.size() || bytes[i] < '0' || bytes[i] > '9')
        return false;
    long long magnitude = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        // Digits stop counting once the value passes INT_MAX + 1, so a long run of them cannot
        // overflow; that limit still lets -2147483648 through exactly.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + (bytes[i] - '0');
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        value = INT_MAX;
    else if (signedValue < INT_MIN)
        value = INT_MIN;
    else
        value = static_cast<int>(signedValue);
    return true;
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    if (pDX->HasFailed())
        return;
    HWND window = pDX->PrepareEditCtrl(id);
    CWnd* control = CWnd::FromHandle(window);
    if (control == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate) {
        control->SetWindowText(CString::Format("%d", value));
        return;
    }
    CString text;
    control->GetWindowText(text);
    if (!ParseDecimalInt(text, value)) {
        CString prompt;
        AfxLoadString(AFX_IDP_PARSE_INT, prompt);
        // The box comes before Fail, so the focus goes to the field after it has closed; `value`
        // keeps its old number.
        AfxMessageBox(prompt, MB_OK);
        pDX->Fail();
    }
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    if (pDX->HasFailed())
        return;
    HWND window = pDX->PrepareCtrl(id);
    if (window == nullptr)
        return;
    // Only BST_CHECKED pulls as 1 and only 1 pushes as checked; a member holding 2 shows
    // unchecked.
    if (pDX->m_bSaveAndValidate)
        value = AfxSendMessage(window, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    else
        AfxSendMessage(window, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
}
