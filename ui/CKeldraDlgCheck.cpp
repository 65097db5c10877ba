// The check window: every fault of the volume shown, with its place; and the
// main window's side of it, a finding's bytes shown as what they are.
#include <memory>
#include <vector>

#include "CCheckDlg.h"
#include "CKeldraDlg.h"
#include "render/PageText.h"

void CKeldraDlg::OnCheck()
{
    if (CCheckDlg* open = GetCheckWindow()) {
        open->SetFocus();
        return;
    }
    // A window closed earlier is destroyed here, outside its own handlers.
    m_checkDlg = std::make_unique<CCheckDlg>(*this, this);
    if (!m_checkDlg->Create(this)) {
        m_checkDlg.reset();
        return;
    }
    m_checkDlg->Check();
}

CCheckDlg* CKeldraDlg::GetCheckWindow()
{
    if (!m_checkDlg || m_checkDlg->GetSafeHwnd() == nullptr || m_checkDlg->HasEnded())
        return nullptr;
    return m_checkDlg.get();
}

void CKeldraDlg::ShowBytesAs(std::int64_t address, std::size_t length, RowInterpretation rows)
{
    // As the region buttons do: the interpretation first, so that the page
    // is drawn once, in it.
    m_showDirectory = rows == RowInterpretation::DirectoryEntries ? 1 : 0;
    m_showFat = rows == RowInterpretation::FatEntries ? 1 : 0;
    UpdateData(FALSE);
    // The page of the volume on display, whatever the drive list shows
    // chosen: the finding is of this volume.
    if (!ShowPage(address))
        return;
    SelectPageBytes(address, length);
    // A selection the program makes is no caret move of the user's, so the
    // dump tells no one; the windows that follow the caret (the structure
    // window chooses the field) hear of it here.
    const std::vector<IVolumeListener*> listeners = m_volumeListeners;
    for (IVolumeListener* listener : listeners)
        listener->OnDumpCaretMoved(address);
}

void CKeldraDlg::TellFindingChosen(std::int64_t address, bool hasCluster, std::uint32_t cluster)
{
    const std::vector<IVolumeListener*> listeners = m_volumeListeners;
    for (IVolumeListener* listener : listeners)
        listener->OnFindingChosen(address, hasCluster, cluster);
}
