// The partition window, and showing the volume of the partition chosen.
#include "CKeldraDlg.h"
#include "CPartitionDlg.h"

void CKeldraDlg::OnPartitions()
{
    // The table is read through the device worker before the window opens,
    // as every read is; a drive that holds another medium now shows none.
    DrivePartitions partitions;
    if (m_currentDrive.IsEmpty() || !m_disk.GetPartitions(partitions))
        return;
    CPartitionDlg dialog(partitions, this);
    if (dialog.DoModal() == IDOK)
        ShowPartition(dialog.GetChosenStart());
}

void CKeldraDlg::ShowPartition(std::int64_t start)
{
    // As choosing a drive does: a fresh probe of the drive on display, then
    // the volume bound where the partition starts.
    m_bpbButton.SetWindowText("- - - -");
    if (m_disk.Probe(m_currentDrive)) {
        m_disk.BindVolumeAt(start);
        FillVolumeSummary();
    }
    // The files and clusters of the volume shown before are no longer it.
    ForgetVolume();
    m_dumpEdit.SetWindowText("");
    UpdateData(FALSE);
}
