// Image files as entries of the drive list: given on the command line or
// dropped on the window. The list shows a file's name; the drive behind the
// entry is the device layer's own name for the file.
#include <cstdio>
#include <string>

#include "CKeldraDlg.h"
#include "disk/CRawDisk.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/text/ControlCharacters.h"

namespace {

// DragQueryFile's index that asks for the number of files.
constexpr UINT kFileCount = 0xFFFFFFFFU;

// A file read in sectors of another size than its volume states (most often
// by --sector-size, which stays the user's choice) shows every address and
// size scaled by their ratio; said once, when the file becomes an entry.
void TellSectorSizeDifference(const std::string& path, const CFatDisk& probe)
{
    SectorSizeCheck check;
    if (!probe.GetSectorSizeCheck(check) || !check.differs)
        return;
    PutShownLine(stderr, "morvane: " + path + ": read in sectors of " + std::to_string(check.driveBytes) +
                             " bytes, but its boot record states " + std::to_string(check.statedBytes) +
                             " bytes a sector");
}

}  // namespace

CString CKeldraDlg::DriveOfEntry(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_entryDrives.size())
        return {};
    return m_entryDrives[static_cast<std::size_t>(index)];
}

int CKeldraDlg::EntryOf(const CString& driveName) const
{
    if (driveName.IsEmpty())
        return -1;
    for (std::size_t i = 0; i < m_entryDrives.size(); ++i)
        if (m_entryDrives[i] == driveName)
            return static_cast<int>(i);
    return -1;
}

CString CKeldraDlg::AddImageFiles(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    CString last;
    const auto registered = CRawDisk::AddImageFiles(paths);
    for (std::size_t i = 0; i < registered.size(); ++i) {
        const auto& file = registered[i];
        if (file.driveName.IsEmpty()) {
            ReportRefusedFile(paths[i], file.reason);
            continue;
        }
        if (EntryOf(file.driveName) < 0) {
            // A probe of its own, so that the drive on display stays bound.
            CFatDisk probe;
            if (!probe.Probe(file.driveName))
                continue;
            TellSectorSizeDifference(paths[i], probe);
            m_driveCombo.AddString(file.entryText);
            m_entryDrives.push_back(file.driveName);
        }
        last = file.driveName;
    }
    return last;
}

void CKeldraDlg::ReportRefusedFile(const std::string& path, const std::string& reason)
{
    const std::string text = "ファイル「" + path + "」を開けません。\n" + reason;
    PutShownLine(stderr, "morvane: ファイル「" + path + "」を開けません。" + reason);
    AfxMessageBox(ResourceText(text.c_str()), MB_OK | MB_ICONERROR);
}

void CKeldraDlg::OnDropFiles(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFile(drop, kFileCount, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string path(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        path.resize(DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(std::move(path));
    }
    const int entry = EntryOf(AddImageFiles(paths));
    if (entry < 0)
        return;
    // As if the user had chosen the file in the list.
    m_driveCombo.SetCurSel(entry);
    OnCbnSelendokDrive();
}
