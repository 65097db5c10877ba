// The commands by which the user moves through the disk, and the reading of
// the address box.
#include <cstdint>

#include "CKeldraDlg.h"
#include "Formatting.h"
#include "ResourceIds.h"
#include "render/Navigation.h"

// Turns buttons, boxes and paging commands into a byte address and hands it to ShowPage, which
// does the reading and drawing. Enter goes to the cluster box's number when that box has the
// focus, and otherwise to the typed address. The region buttons take their address from the
// volume's start or layout and go through ShowRegion. A command that finds no drive or layout
// shows no page.
void CKeldraDlg::OnBnClickedOk()
{
    CWnd* focus = GetFocus();
    CWnd* clusterBox = GetDlgItem(IDC_CLUSTER);
    if (focus != nullptr && clusterBox != nullptr && focus->GetSafeHwnd() == clusterBox->GetSafeHwnd()) {
        GoToCluster();
        return;
    }
    GoToTypedAddress();
}

// Changes drive first when the list's choice is not the one on display, because ReadAddressField
// aligns to the sector size m_disk reports. False means no usable address, or a page that ShowPage
// could not show.
bool CKeldraDlg::GoToTypedAddress()
{
    const CString selected = DriveOfEntry(m_driveCombo.GetCurSel());
    if (!(m_currentDrive == selected)) {
        ShowVolumeSummary(selected);
        m_currentDrive = selected;
        ForgetVolume();
    }
    const std::int64_t address = ReadAddressField();
    return address != -1 && ShowPage(address);
}

void CKeldraDlg::OnBnClickedCancel()
{
    CDialog::OnCancel();
}

void CKeldraDlg::ShowRegion(std::int64_t address, int showDirectory, int showFat)
{
    m_showDirectory = showDirectory;
    m_showFat = showFat;
    // ShowPage begins by reading the boxes back into these two members, so the new values must
    // reach the boxes first or the old ticks would win.
    UpdateData(FALSE);
    ShowPage(address);
}

void CKeldraDlg::OnBnClickedBpb()
{
    VolumeStart start;
    if (m_disk.GetVolumeStart(start))
        ShowRegion(start.offset, 0, 0);
}

void CKeldraDlg::OnBnClickedFat1()
{
    FatLayout layout;
    if (m_disk.GetLayout(layout))
        ShowRegion(layout.fat1Start, 0, 1);
}

void CKeldraDlg::OnBnClickedFat2()
{
    FatLayout layout;
    if (m_disk.GetLayout(layout))
        ShowRegion(layout.fat2Start, 0, 1);
}

void CKeldraDlg::OnBnClickedRoot()
{
    FatLayout layout;
    if (m_disk.GetLayout(layout))
        ShowRegion(layout.rootStart, 1, 0);
}

void CKeldraDlg::OnBnClickedData()
{
    FatLayout layout;
    if (m_disk.GetLayout(layout))
        ShowRegion(layout.dataStart, 0, 0);
}

void CKeldraDlg::OnBnClickedShowDirectory()
{
    ApplyCheckBox(m_showDirectory, m_showFat);
}

void CKeldraDlg::OnBnClickedShowFat()
{
    ApplyCheckBox(m_showFat, m_showDirectory);
}

// The box has changed its state when its command arrives: a ticked box clears
// the other one, and the page of the address box is shown again.
void CKeldraDlg::ApplyCheckBox(int& ticked, int& other)
{
    UpdateData(TRUE);
    // Unticking leaves the other box alone, so both can be off.
    if (ticked != 0) {
        other = 0;
        UpdateData(FALSE);
    }
    DriveInfo info;
    if (m_disk.GetDriveInfo(info)) {
        const std::int64_t address = ReadAddressField();
        if (address != -1)
            ShowPage(address);
    }
}

void CKeldraDlg::GoToCluster()
{
    UpdateData(TRUE);
    // FAT numbers its data clusters from 2, so 0 and 1 name no place to go to.
    if (m_clusterNumber < 2)
        return;
    DriveInfo info;
    FatLayout layout;
    if (!m_disk.GetDriveInfo(info) || !m_disk.GetLayout(layout))
        return;
    std::int64_t address = 0;
    if (ClusterStartAddress(m_clusterNumber, layout, address))
        ShowPage(address);
}

void CKeldraDlg::OnPageUp()
{
    StepPage(true);
}

void CKeldraDlg::OnPageDown()
{
    StepPage(false);
}

void CKeldraDlg::StepPage(bool backwards)
{
    DriveInfo info;
    std::int64_t next = 0;
    if (m_disk.GetDriveInfo(info) && StepPageAddress(m_currentAddress, backwards, info, next)) {
        // Set only around this call: ShowPage passes it to the history with the page it records.
        m_paging = true;
        ShowPage(next);
        m_paging = false;
    }
}

std::int64_t CKeldraDlg::ReadAddressField()
{
    DriveInfo info;
    if (!m_disk.GetDriveInfo(info) || info.bytesPerSector == 0)
        return -1;
    CString text;
    m_addressCombo.GetWindowText(text);
    const std::int64_t aligned = AlignToSector(ParseHex(text), info.bytesPerSector);
    m_addressCombo.SetWindowText(CString::Format("%I64x", aligned));
    return aligned;
}
