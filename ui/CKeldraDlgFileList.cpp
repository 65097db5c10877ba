// The files window and the keys that step along a cluster chain.
#include <cstdint>

#include "CFileListDlg.h"
#include "CFindDlg.h"
#include "CKeldraDlg.h"
#include "CVolumeFiles.h"
#include "ResourceIds.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/MessageBox.h"

// Made and ended here: the windows of their own know the main window, and
// only this file needs to know them whole.
CKeldraDlg::CKeldraDlg(CWnd* parent)
    : CDialog(IDD_KELDRA_DIALOG, parent), m_volumeFiles(std::make_unique<CVolumeFiles>(m_disk))
{
    CWinApp* app = AfxGetApp();
    m_icon = app != nullptr ? app->LoadIcon(IDR_MAINFRAME) : nullptr;
}

CKeldraDlg::~CKeldraDlg()
{
    // The files window reads through the volume files: it goes first.
    m_fileList.reset();
}

void CKeldraDlg::OnFileList()
{
    if (CFileListDlg* open = GetFileListWindow()) {
        open->SetFocus();
        return;
    }
    // A window closed earlier is destroyed here, outside its own handlers.
    m_fileList = std::make_unique<CFileListDlg>(*this);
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
    if (CFileListDlg* files = GetFileListWindow())
        files->Fill();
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
    if (steps != nullptr && m_currentAddress >= 0 &&
        CVolumeFiles::ClusterOfAddress(steps->GetGeometry(), m_currentAddress, cluster) &&
        (backwards ? steps->GetPreviousCluster(cluster, target) : steps->GetNextCluster(cluster, target)) &&
        steps->GetGeometry().IsCluster(target)) {
        ShowCluster(target, false);
        return;
    }
    // The end of a chain, a free or bad cluster, a page outside the clusters.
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
