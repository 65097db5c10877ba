// The page display and the location label.
#include <cstdint>
#include <memory>
#include <vector>

#include "CKeldraDlg.h"
#include "render/DirEntries.h"
#include "render/ExFatEntries.h"
#include "render/FatEntries.h"
#include "render/LocationLabel.h"
#include "render/PageText.h"

// Reads one sector, renders it as the dump and tells the listeners which page is up. A missing
// drive or a failed read returns false before the dump, the kept bytes and the history change. The
// kept bytes and their address let other methods map between dump text and disk addresses, while
// the directory and FAT boxes pick the columns.
bool CKeldraDlg::ShowPage(std::int64_t address)
{
    UpdateData(TRUE);
    DriveInfo info;
    if (!m_disk.GetDriveInfo(info) || info.bytesPerSector == 0)
        return false;
    m_addressCombo.SetWindowText(CString::Format("%I64x", address));
    const auto sectorSize = static_cast<std::int64_t>(info.bytesPerSector);
    // Rounds down to the start of the sector: 1000 with 512-byte sectors gives 512. The address
    // box keeps the unrounded value.
    const std::int64_t aligned = address / sectorSize * sectorSize;
    // Set before the read, so that paging can step on past a sector that cannot be read.
    m_currentAddress = aligned;

    const auto sector = std::make_unique<std::uint8_t[]>(info.bytesPerSector);
    if (!m_disk.ReadSectorAt(aligned, sector.get()))
        return false;
    DescribeLocation(aligned);

    RowInterpretation interpretation = RowInterpretation::Plain;
    // With both flags set, the directory columns win.
    if (m_showDirectory != 0)
        interpretation = RowInterpretation::DirectoryEntries;
    else if (m_showFat != 0)
        interpretation = RowInterpretation::FatEntries;
    ColumnProducers producers;
    producers.fatEntries = [this](std::int64_t rowAddress, RowView row, bool notLastRow) {
        return FormatFatEntries(rowAddress, row, notLastRow);
    };
    FatLayout layout;
    const bool exFat = m_disk.GetLayout(layout) && layout.fatType == kFatTypeExFat;
    producers.dirEntryHead = exFat ? FormatExFatEntryHead : FormatDirEntryHead;
    producers.dirEntryTail = exFat ? FormatExFatEntryTail : FormatDirEntryTail;
    m_dumpEdit.SetWindowText(FormatPageText(aligned, sector.get(), info.bytesPerSector, interpretation, producers));
    m_pageBytes.assign(sector.get(), sector.get() + info.bytesPerSector);
    m_pageAddress = aligned;
    // A page reached through the history is not recorded again. CurrentStep reads m_currentAddress
    // and both flags, so they must be final by now.
    if (!m_revisiting)
        m_history.Record(CurrentStep(), m_paging);
    // A copy: a listener may come or go while it is told.
    const std::vector<IVolumeListener*> listeners = m_volumeListeners;
    for (IVolumeListener* listener : listeners)
        listener->OnPageShown(aligned);
    return true;
}

void CKeldraDlg::DescribeLocation(std::int64_t address)
{
    m_locationText.Empty();
    m_locationText = FormatLocation(address, m_disk.GetVolumeFacts());
    UpdateData(FALSE);
}

CString CKeldraDlg::FormatFatEntries(std::int64_t rowAddress, RowView row, bool notLastRow) const
{
    DriveInfo info;
    FatLayout layout;
    const bool hasDriveInfo = m_disk.GetDriveInfo(info);
    m_disk.GetLayout(layout);
    // The leading :: picks the free function; without it the name would find this member.
    return ::FormatFatEntries(hasDriveInfo, layout, rowAddress, row, notLastRow);
}
