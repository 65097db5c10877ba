#pragma once

#include <string>
#include <vector>

class CWnd;

// What the main dialog shows of a volume, for tests that compare two drives:
// the summary's texts, and the pages a user looks at first (each region, a
// step past it, a typed address, the directory view of the root), each with
// its label.
std::vector<std::string> Summary(CWnd& dialog);
std::vector<std::string> Pages(CWnd& dialog);
std::string SelectedEntry(CWnd& dialog);
