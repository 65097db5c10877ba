/*
 * Drives the files window through its controls and reads back what they show, so that tests
 * compare cell text and not the program's own data. The row helpers read the list anew on each
 * call, so a position holds only until the list is sorted, filtered or walked again.
 */
#include "FileListDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ProgramRun.h"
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

namespace {

// Works on rows already read, so that ExpectEveryListedRow reads the window once for all its
// paths.
int RowIn(const Rows& rows, const std::string& path)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty() && rows[i][0] == path)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

int RowOf(CFileListDlg& files, const std::string& path)
{
    return RowIn(AllRows(files), path);
}

std::string ProgressLine(CFileListDlg& files)
{
    return wd::Text(*files.GetDlgItem(IDC_FILE_PROGRESS_TEXT));
}

std::string OwnerLine(CFileListDlg& files)
{
    return wd::Text(*files.GetDlgItem(IDC_FILE_OWNER));
}

std::uint64_t ShownNumber(std::string text)
{
    // "13,893" becomes 13893; text that doesn't start with a number gives 0.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return std::strtoull(text.c_str(), nullptr, 10);
}

std::string ClusterAddress(CWnd& main, std::uint32_t cluster)
{
    // Data clusters count from 2, so `cluster` must not be less. With a data start of 14200 (hex)
    // and clusters of 512 bytes, cluster 12 is at 14200 + 10 * 200 = 15600.
    const std::uint64_t data = std::strtoull(Shown(main, IDC_DATA).c_str(), nullptr, 16);
    char text[32];
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(data + (cluster - 2) * ShownNumber(Shown(main, IDC_CLUSTER_SIZE))));
    return text;
}

void ExpectEveryListedRow(CFileListDlg& files, const std::map<std::string, sleuthkit::Listed>& fls,
                          const ListedCheck& check)
{
    const Rows rows = AllRows(files);
    // One more for the root row; once each path is found below, an equal count leaves no room for
    // strays.
    EXPECT_EQ(rows.size(), fls.size() + 1);
    for (const auto& [path, listed] : fls) {
        SCOPED_TRACE(path);
        const int row = RowIn(rows, path);
        ASSERT_GE(row, 0) << "not in the window";
        check(path, listed, rows[static_cast<std::size_t>(row)]);
    }
}

}  // namespace filelistdriver
