// The structure window, and the dump's side of it: the bytes of a field
// marked, and the byte under the caret told.
#include <memory>
#include <vector>

#include "CKeldraDlg.h"
#include "CStructureDlg.h"
#include "render/DumpSelection.h"

void CKeldraDlg::OnStructure()
{
    if (CStructureDlg* open = GetStructureWindow()) {
        open->SetFocus();
        return;
    }
    // A window closed earlier is destroyed here, outside its own handlers.
    m_structureDlg = std::make_unique<CStructureDlg>(*this, this);
    if (!m_structureDlg->Create(this)) {
        m_structureDlg.reset();
        return;
    }
    m_structureDlg->ShowPage();
}

CStructureDlg* CKeldraDlg::GetStructureWindow()
{
    if (!m_structureDlg || m_structureDlg->GetSafeHwnd() == nullptr || m_structureDlg->HasEnded())
        return nullptr;
    return m_structureDlg.get();
}

void CKeldraDlg::MarkBytes(std::int64_t address, std::size_t length, bool caretToStart)
{
    if (m_pageBytes.empty() || length == 0 || address < m_pageAddress ||
        address - m_pageAddress >= static_cast<std::int64_t>(m_pageBytes.size())) {
        m_dumpEdit.SetMarks({});
        return;
    }
    CString page;
    m_dumpEdit.GetWindowText(page);
    const auto first = static_cast<std::size_t>(address - m_pageAddress);
    // The plain column shows a character for each byte; the FAT and
    // directory columns say what bytes mean together, so only the digits.
    const bool characterColumn = m_showDirectory == 0 && m_showFat == 0;
    std::vector<EditMark> marks;
    for (const TextRange& piece : PageTextPiecesOfBytes(page, first, first + length - 1, characterColumn))
        marks.push_back({ShownPosition(page, piece.start), ShownPosition(page, piece.end)});
    m_dumpEdit.SetMarks(marks);
    if (caretToStart && !marks.empty())
        m_dumpEdit.SetSel(marks.front().start, marks.front().start);
}

void CKeldraDlg::OnEnSelchangeDump(NMHDR* header, LRESULT* /*result*/)
{
    if (m_pageBytes.empty() || m_volumeListeners.empty())
        return;
    const auto* change = reinterpret_cast<const SELCHANGE*>(header);
    CString page;
    m_dumpEdit.GetWindowText(page);
    const bool characterColumn = m_showDirectory == 0 && m_showFat == 0;
    std::size_t byte = 0;
    if (!ByteAtPageText(page, TextOffsetOfShownPosition(page, change->chrg.cpMin), characterColumn, byte) ||
        byte >= m_pageBytes.size())
        return;
    const std::int64_t address = m_pageAddress + static_cast<std::int64_t>(byte);
    // A copy: a listener may come or go while it is told.
    const std::vector<IVolumeListener*> listeners = m_volumeListeners;
    for (IVolumeListener* listener : listeners)
        listener->OnDumpCaretMoved(address);
}
