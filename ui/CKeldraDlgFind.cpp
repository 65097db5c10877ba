// The find window and the keys that search again from the main window.
#include <memory>

#include "CFindDlg.h"
#include "CKeldraDlg.h"
#include "render/DumpSelection.h"

void CKeldraDlg::OnFind()
{
    if (!m_findDlg) {
        m_findDlg = std::make_unique<CFindDlg>(*this, this);
        if (!m_findDlg->Create(this)) {
            m_findDlg.reset();
            return;
        }
    }
    m_findDlg->Bring();
}

void CKeldraDlg::OnFindNext()
{
    if (!m_findDlg) {
        OnFind();
        return;
    }
    // The window shows the search, and Esc stops it there.
    if (!m_findDlg->IsWindowVisible())
        m_findDlg->Bring();
    m_findDlg->Search(SearchDirection::Forward);
}

void CKeldraDlg::OnFindPrevious()
{
    if (!m_findDlg) {
        OnFind();
        return;
    }
    // The window shows the search, and Esc stops it there.
    if (!m_findDlg->IsWindowVisible())
        m_findDlg->Bring();
    m_findDlg->Search(SearchDirection::Backward);
}

void CKeldraDlg::ShowHit(std::int64_t address, std::size_t length)
{
    m_addressCombo.SetWindowText(CString::Format("%I64x", address));
    if (GoToTypedAddress())
        SelectPageBytes(address, length);
}

void CKeldraDlg::SelectPageBytes(std::int64_t address, std::size_t length)
{
    if (m_currentAddress < 0 || address < m_currentAddress || length == 0)
        return;
    CString page;
    m_dumpEdit.GetWindowText(page);
    const auto first = static_cast<std::size_t>(address - m_currentAddress);
    const bool characterColumn = m_showDirectory == 0 && m_showFat == 0;
    const TextRange range = PageTextRangeOfBytes(page, first, first + length - 1, characterColumn);
    m_dumpEdit.SetSel(ShownPosition(page, range.start), ShownPosition(page, range.end));
}
