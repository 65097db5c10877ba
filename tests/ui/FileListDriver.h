#pragma once

#include <string>
#include <vector>

#include "platform/dialog/testing/BeepCounter.h"

class CFileListDlg;
class CWnd;

// What the tests of the files window do with it, as a user would: open it
// from the main window, read its rows and lines, find a row by its path.
namespace filelistdriver {

using Rows = std::vector<std::vector<std::string>>;

// Ctrl+L in the main window; the files window once its walk has run, or
// null when none opened.
CFileListDlg* OpenFiles(CWnd& main);
CWnd& List(CFileListDlg& files);
// Every row in list order: path, size, first cluster, cluster count,
// attributes and state, as the cells show them.
Rows AllRows(CFileListDlg& files);
// The list position of the row whose path cell is `path`; -1 when none.
int RowOf(CFileListDlg& files, const std::string& path);
std::string ProgressLine(CFileListDlg& files);
std::string OwnerLine(CFileListDlg& files);


}  // namespace filelistdriver
