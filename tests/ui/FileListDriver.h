#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SleuthKit.h"
#include "platform/dialog/testing/BeepCounter.h"

class CFileListDlg;
class CWnd;

// What the tests of the files window do with it, as a user would: open it
// from the main window, read its rows and lines, find a row by its path;
// and hold its rows against what The Sleuth Kit lists.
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

// A number as a cell or the main window shows it, its thousands separators
// dropped.
std::uint64_t ShownNumber(std::string text);
// The address the main window shows for the first sector of `cluster`, by
// the data start and the cluster size it shows.
std::string ClusterAddress(CWnd& main, std::uint32_t cluster);

// The window lists every name that fls lists and, beside its own root row,
// nothing else; `check` is given each one's cells, with the failures traced
// to its path.
using ListedCheck = std::function<void(const std::string& path, const sleuthkit::Listed& listed,
                                       const std::vector<std::string>& cells)>;
void ExpectEveryListedRow(CFileListDlg& files, const std::map<std::string, sleuthkit::Listed>& fls,
                          const ListedCheck& check);


}  // namespace filelistdriver
