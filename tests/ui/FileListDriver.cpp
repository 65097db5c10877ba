#include "FileListDriver.h"

#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace filelistdriver {

CFileListDlg* OpenFiles(CWnd& main)
{
    wd::PressKey(main, 'L', wd::kControl);
    wd::ProcessEvents();
    return static_cast<CKeldraDlg&>(main).GetFileListWindow();
}

CWnd& List(CFileListDlg& files)
{
    return *files.GetDlgItem(IDC_FILE_ROWS);
}

Rows AllRows(CFileListDlg& files)
{
    return wd::ListRows(List(files), wd::ListRange::All);
}

int RowOf(CFileListDlg& files, const std::string& path)
{
    const Rows rows = AllRows(files);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty() && rows[i][0] == path)
            return static_cast<int>(i);
    return -1;
}

std::string ProgressLine(CFileListDlg& files)
{
    return wd::Text(*files.GetDlgItem(IDC_FILE_PROGRESS_TEXT));
}

std::string OwnerLine(CFileListDlg& files)
{
    return wd::Text(*files.GetDlgItem(IDC_FILE_OWNER));
}

}  // namespace filelistdriver
