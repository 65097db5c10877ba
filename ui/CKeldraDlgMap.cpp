// The map window: the clusters of the volume as a picture.
#include <vector>

#include "CKeldraDlg.h"
#include "CMapDlg.h"

void CKeldraDlg::OnMap()
{
    if (CMapDlg* open = GetMapWindow()) {
        open->SetFocus();
        return;
    }
    // A window closed earlier is destroyed here, outside its own handlers.
    m_mapDlg = std::make_unique<CMapDlg>(*this, this);
    if (!m_mapDlg->Create(this)) {
        m_mapDlg.reset();
        return;
    }
    m_mapDlg->Fill();
}

CMapDlg* CKeldraDlg::GetMapWindow()
{
    if (!m_mapDlg || m_mapDlg->GetSafeHwnd() == nullptr || m_mapDlg->HasEnded())
        return nullptr;
    return m_mapDlg.get();
}

void CKeldraDlg::TellFileChosen(std::uint32_t row)
{
    // A copy: a listener may come or go while it is told.
    const std::vector<IVolumeListener*> listeners = m_volumeListeners;
    for (IVolumeListener* listener : listeners)
        listener->OnFileChosen(row);
}
