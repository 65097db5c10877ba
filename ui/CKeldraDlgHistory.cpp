// Alt+Left and Alt+Right: back and forward through the pages shown.
#include "CKeldraDlg.h"
#include "platform/dialog/MessageBox.h"

PageStep CKeldraDlg::CurrentStep() const
{
    PageStep step;
    step.drive = m_currentDrive;
    step.mediumId = m_disk.GetMediumId();
    VolumeStart start;
    if (m_disk.GetVolumeStart(start))
        step.volumeStart = start.offset;
    step.address = m_currentAddress;
    step.showFat = m_showFat;
    step.showDirectory = m_showDirectory;
    return step;
}

bool CKeldraDlg::RevisitStep(const PageStep& step)
{
    // The medium must be the one the page was shown on: a card changed
    // since would show other bytes under the old address.
    const int entry = EntryOf(step.drive);
    CFatDisk probe;
    if (entry < 0 || !probe.Probe(step.drive) || probe.GetMediumId() != step.mediumId)
        return false;
    if (!(m_currentDrive == step.drive)) {
        m_driveCombo.SetCurSel(entry);
        ShowVolumeSummary(step.drive);
        m_mediaTypeText = m_disk.GetMediaTypeText();
        m_currentDrive = step.drive;
        ForgetVolume();
    }
    VolumeStart start;
    if (!m_disk.GetVolumeStart(start) || start.offset != step.volumeStart)
        ShowPartition(step.volumeStart);
    m_showFat = step.showFat;
    m_showDirectory = step.showDirectory;
    UpdateData(FALSE);
    m_revisiting = true;
    const bool shown = ShowPage(step.address);
    m_revisiting = false;
    return shown;
}

void CKeldraDlg::OnHistoryBack()
{
    StepThroughHistory(false);
}

void CKeldraDlg::OnHistoryForward()
{
    StepThroughHistory(true);
}

void CKeldraDlg::StepThroughHistory(bool forward)
{
    // A step that can no longer be shown is passed over, with a beep; so is
    // a key with no step left to go to.
    PageStep step;
    bool skipped = false;
    while (forward ? m_history.Forward(step) : m_history.Back(step)) {
        if (RevisitStep(step)) {
            if (skipped)
                MessageBeep(MB_OK);
            return;
        }
        skipped = true;
    }
    MessageBeep(MB_OK);
}
