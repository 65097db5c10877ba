// The files window and the keys that step along a cluster chain.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "CChainScanDlg.h"
#include "CFileListDlg.h"
#include "CFindDlg.h"
#include "CKeldraDlg.h"
#include "CVolumeFiles.h"
#include "ResourceIds.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/MessageBox.h"

namespace {

// The cluster before `cluster`, through a scan of FAT1 where that is
// needed. A scan that ends within a moment shows nothing; a longer one
// goes on in a window of its own that shows its progress and can stop it.
bool FindPrevious(CWnd* owner, CChainSteps& steps, std::uint32_t cluster, std::uint32_t& previous, bool& stopped)
{
    using Search = CChainSteps::Search;
    constexpr std::chrono::milliseconds kQuietScan{250};
    stopped = false;
    Search search = steps.BeginPrevious(cluster, previous);
    const auto started = std::chrono::steady_clock::now();
    while (search == Search::kRunning && std::chrono::steady_clock::now() - started < kQuietScan)
        search = steps.StepPrevious(previous);
    if (search == Search::kRunning) {
        CChainScanDlg window(owner);
        if (!window.Create(owner)) {
            steps.StopPrevious();
            return false;
        }
        search = window.Run(steps, previous, stopped);
    }
    return search == Search::kFound;
}

}  // namespace

void CKeldraDlg::OnFileList()
{
    if (CFileListDlg* open = GetFileListWindow()) {
        open->SetFocus();
        return;
    }
    // A window closed earlier is destroyed here, outside its own handlers.
    m_fileList = std::make_unique<CFileListDlg>(*this, this);
    if (!m_fileList->Create(this)) {
        m_fileList.reset();
        return;
    }
    m_fileList->Fill();
}

CFileListDlg* CKeldraDlg::GetFileListWindow()
{
    if (!m_fileList || m_fileList->GetSafeHwnd() == nullptr || m_fileList->HasEnded())
        return nullptr;
    return m_fileList.get();
}

void CKeldraDlg::ForgetVolume()
{
    m_volumeFiles->Forget();
    m_pageBytes.clear();
    m_pageAddress = -1;
    // Another partition of the same drive keeps the mapfile: its positions
    // are on the drive.
    const bool otherDrive = !(m_mapfileDrive == m_currentDrive) || m_mapfileMedium != m_disk.GetMediumId();
    const bool dropMapfile = m_volumeFiles->GetMapfile() != nullptr && otherDrive;
    if (dropMapfile)
        m_volumeFiles->SetMapfile(nullptr, std::string());
    const std::vector<IVolumeListener*> listeners = m_volumeListeners;
    for (IVolumeListener* listener : listeners)
        listener->OnVolumeChanged();
    if (dropMapfile)
        for (IVolumeListener* listener : listeners)
            listener->OnMapfileChanged();
}

void CKeldraDlg::SetMapfile(std::shared_ptr<const CMapfile> mapfile, std::string name)
{
    m_mapfileDrive = m_currentDrive;
    m_mapfileMedium = m_disk.GetMediumId();
    m_volumeFiles->SetMapfile(std::move(mapfile), std::move(name));
    const std::vector<IVolumeListener*> listeners = m_volumeListeners;
    for (IVolumeListener* listener : listeners)
        listener->OnMapfileChanged();
}

void CKeldraDlg::AddVolumeListener(IVolumeListener& listener)
{
    if (std::find(m_volumeListeners.begin(), m_volumeListeners.end(), &listener) == m_volumeListeners.end())
        m_volumeListeners.push_back(&listener);
}

void CKeldraDlg::RemoveVolumeListener(IVolumeListener& listener)
{
    m_volumeListeners.erase(std::remove(m_volumeListeners.begin(), m_volumeListeners.end(), &listener),
                            m_volumeListeners.end());
}

void CKeldraDlg::OnNextCluster()
{
    StepChain(false);
}

void CKeldraDlg::OnPreviousCluster()
{
    StepChain(true);
}

void CKeldraDlg::StepChain(bool backwards)
{
    CChainSteps* steps = m_volumeFiles->GetChainSteps();
    std::uint32_t cluster = 0;
    std::uint32_t target = 0;
    bool stopped = false;
    if (steps != nullptr && m_currentAddress >= 0 &&
        CVolumeFiles::ClusterOfAddress(steps->GetGeometry(), m_currentAddress, cluster) &&
        (backwards ? FindPrevious(this, *steps, cluster, target, stopped) : steps->GetNextCluster(cluster, target)) &&
        steps->GetGeometry().IsCluster(target)) {
        ShowCluster(target, false);
        return;
    }
    // The end of a chain, a free or bad cluster, a page outside the clusters;
    // a scan the user stopped has nothing to say.
    if (!stopped)
        MessageBeep(MB_OK);
}

void CKeldraDlg::ShowCluster(std::uint32_t cluster, bool asDirectory)
{
    if (asDirectory && cluster == 0) {
        OnBnClickedRoot();
        return;
    }
    // Through the cluster box, so that it names the cluster on display and the
    // page is shown exactly as its button shows one.
    if (CWnd* box = GetDlgItem(IDC_CLUSTER))
        box->SetWindowText(CString::Format("%u", cluster));
    if (asDirectory) {
        UpdateData(TRUE);
        m_showDirectory = 1;
        m_showFat = 0;
        UpdateData(FALSE);
    }
    GoToCluster();
}
