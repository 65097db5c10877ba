/*
 * Asks one question and keeps the answer for the caller to read after IDOK. The three buttons and
 * Enter all go through Answer, which differs only in the value it is given.
 */
#include "CSaveConflictDlg.h"

#include "ResourceIds.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"

CSaveConflictDlg::CSaveConflictDlg(const CString& shownName, CWnd* owner)
    : CDialog(IDD_SAVE_CONFLICT, owner), m_shownName(shownName)
{
}

void CSaveConflictDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SAVE_FOR_ALL, m_forAll);
}

const CMessageMap* CSaveConflictDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CSaveConflictDlg>;
    static const Map::Entry entries[] = {
        Map::OnCommand(IDC_SAVE_REPLACE, &CSaveConflictDlg::OnReplace),
        Map::OnCommand(IDC_SAVE_KEEP_BOTH, &CSaveConflictDlg::OnKeepBoth),
        Map::OnCommand(IDC_SAVE_SKIP, &CSaveConflictDlg::OnSkip),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CSaveConflictDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString text = ResourceText("「");
    text += m_shownName;
    text += ResourceText("」は保存先にすでにあります。");
    if (CWnd* label = GetDlgItem(IDC_SAVE_CONFLICT_TEXT))
        label->SetWindowText(text);
    // The focus on the default answer, so that Enter keeps both.
    if (CWnd* keep = GetDlgItem(IDC_SAVE_KEEP_BOTH))
        keep->SetFocus();
    // TRUE would let the framework move the focus off the button just chosen.
    return FALSE;
}

// UpdateData fetches the check box into m_forAll and must run while the window still exists, so it
// comes before EndDialog. If it fails, the window stays open with no answer taken.
void CSaveConflictDlg::Answer(IRecoverDestination::Conflict answer)
{
    if (!UpdateData(TRUE))
        return;
    m_answer = answer;
    EndDialog(IDOK);
}
