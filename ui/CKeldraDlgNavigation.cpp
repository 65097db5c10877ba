// The commands by which the user moves through the disk, and the reading of
// the address box.
#include <cstdint>

#include "CKeldraDlg.h"
#include "ResourceIds.h"

namespace {

// Address arithmetic wraps as the machine's does, so that a typed address
// at the very ends of the 64-bit range steps without undefined behaviour.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t WrappingMultiply(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t AlignDown(std::int64_t address, std::uint32_t bytesPerSector)
{
    const auto size = static_cast<std::int64_t>(bytesPerSector);
    return address / size * size;
}

}  // namespace

void CKeldraDlg::OnBnClickedOk()
{
    CWnd* focus = GetFocus();
    CWnd* clusterBox = GetDlgItem(IDC_CLUSTER);
    if (focus != nullptr && clusterBox != nullptr && focus->GetSafeHwnd() == clusterBox->GetSafeHwnd()) {
        GoToCluster();
        return;
    }
    const CString selected = DriveOfEntry(m_driveCombo.GetCurSel());
    if (!(m_currentDrive == selected)) {
        ShowVolumeSummary(selected);
        m_currentDrive = selected;
    }
    const std::int64_t address = ReadAddressField();
    if (address != -1)
        ShowPage(address);
}

void CKeldraDlg::OnBnClickedCancel()
{
    CDialog::OnCancel();
}

void CKeldraDlg::ShowRegion(std::int64_t address, int showDirectory, int showFat)
{
    m_showDirectory = showDirectory;
    m_showFat = showFat;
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
    if (m_clusterNumber < 2)
        return;
    DriveInfo info;
    FatLayout layout;
    if (!m_disk.GetDriveInfo(info) || !m_disk.GetLayout(layout))
        return;
    const std::int64_t index = m_clusterNumber - 2;
    ShowPage(WrappingAdd(WrappingMultiply(index, layout.clusterSize), layout.dataStart));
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
    const std::int64_t current = m_currentAddress;
    DriveInfo info;
    if (!m_disk.GetDriveInfo(info) || info.bytesPerSector == 0)
        return;
    const auto step = static_cast<std::int64_t>(info.bytesPerSector);
    if (current == -1) {
        ShowPage(0);
        return;
    }
    if (backwards) {
        if (current != 0)
            ShowPage(WrappingAdd(current, -step));
        return;
    }
    if (current < info.diskSize - step)
        ShowPage(current + step);
}

std::int64_t CKeldraDlg::ReadAddressField()
{
    DriveInfo info;
    if (!m_disk.GetDriveInfo(info) || info.bytesPerSector == 0)
        return -1;
    CString text;
    m_addressCombo.GetWindowText(text);
    const std::int64_t aligned = AlignDown(ParseHex(text), info.bytesPerSector);
    m_addressCombo.SetWindowText(CString::Format("%I64x", aligned));
    return aligned;
}

std::int64_t CKeldraDlg::ParseHex(const CString& text)
{
    std::uint64_t value = 0;
    for (const char c : text.View()) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value += static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value += static_cast<std::uint64_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value += static_cast<std::uint64_t>(c - 'A' + 10);
        else
            return 0;
    }
    return static_cast<std::int64_t>(value);
}
