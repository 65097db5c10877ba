/*
 * Lists the plan's candidates and lets the user settle on one. Each candidate is inserted at its
 * own index, so the selected row is directly the index GetChosen gives; sorting the list would
 * break that. The plan is only read: applying the choice is left to the caller.
 */
#include "CSaveCandidateDlg.h"

#include "FileRowText.h"
#include "Formatting.h"
#include "ListColumns.h"
#include "ResourceIds.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// The order matches the column numbers that OnInitDialog writes: 0 with InsertItem, then 1 to 3.
constexpr ListColumn kColumns[] = {
    {"先頭クラスタ", LVCFMT_RIGHT, 90},
    {"FAT", LVCFMT_LEFT, 60},
    {"先頭のバイト", LVCFMT_LEFT, 120},
    {"続く空き", LVCFMT_RIGHT, 80},
};

}  // namespace

// The plan is held by reference and must outlive the window. The choice starts as the plan's own,
// so it has a value before the user does anything.
CSaveCandidateDlg::CSaveCandidateDlg(const FilePlan& plan, CWnd* owner)
    : CDialog(IDD_SAVE_CANDIDATE, owner), m_plan(plan), m_chosen(plan.chosenCandidate)
{
}

void CSaveCandidateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAVE_CANDIDATES, m_list);
}

const CMessageMap* CSaveCandidateDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CSaveCandidateDlg>;
    static const Map::Entry entries[] = {
        Map::OnNotifyMessage(LVN_ITEMACTIVATE, IDC_SAVE_CANDIDATES, &CSaveCandidateDlg::OnItemActivate),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CSaveCandidateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InsertColumns(m_list, kColumns);
    CString text = ResourceText("削除で先頭クラスタの上位ワードが消えています: ");
    text += ShowControls(m_plan.path);
    if (CWnd* label = GetDlgItem(IDC_SAVE_CANDIDATE_TEXT))
        label->SetWindowText(text);
    for (std::size_t i = 0; i < m_plan.candidates.size(); ++i) {
        const HighWordCandidate& candidate = m_plan.candidates[i];
        const CString cluster = CString::Format("%u", candidate.firstCluster);
        const int item = m_list.InsertItem(static_cast<int>(i), cluster.GetString());
        m_list.SetItemText(item, 1, ResourceText(candidate.free ? "空き" : "使用中").GetString());
        m_list.SetItemText(item, 2, ResourceText(candidate.signatureMatches ? "拡張子と合う" : "合わない").GetString());
        m_list.SetItemText(item, 3, FormatGroupedUnsigned(candidate.freeRun).GetString());
    }
    // An index past the candidates falls back to the first row: with 3 candidates, 3 or more
    // selects row 0.
    const int chosen = static_cast<int>(m_chosen < m_plan.candidates.size() ? m_chosen : 0);
    m_list.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(chosen, FALSE);
    m_list.SetFocus();
    return FALSE;
}

// With no row selected the window stays open and the former choice stands; m_chosen changes only
// together with a close by IDOK.
void CSaveCandidateDlg::OnOK()
{
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_plan.candidates.size())
        return;
    m_chosen = static_cast<std::size_t>(selected);
    EndDialog(IDOK);
}

// The header is not needed, because the row comes from the list's selection, as with the button.
void CSaveCandidateDlg::OnItemActivate(NMHDR* /*header*/, LRESULT* /*result*/)
{
    OnOK();
}
