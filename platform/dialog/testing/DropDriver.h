#pragma once

#include <string>
#include <vector>

class CWnd;

namespace windowdriver {

// Drops local files on a control or window, as a file manager's drag ends.
void DropFiles(CWnd& target, const std::vector<std::string>& paths);

}  // namespace windowdriver
