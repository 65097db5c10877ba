#pragma once

#include <string>

#include "WinTypes.h"
#include "platform/text/CString.h"

class CWnd;

// The window in which the user names a file to open, a file to write or a
// folder. It is the back end's own (WindowSystem.h: ChooseFile): on the
// desktop the toolkit's file dialog, never the platform's native one, since
// the program may run as root and a native dialog would then browse with
// root's rights in a desktop session that is not root's; in a terminal a
// path field that completes with Tab and lists the folder below it.
//
// Paths are the file system's bytes, untouched: a name on a card or in a
// folder need not be valid in any encoding. A file to write is never asked
// about an existing file here; whoever writes decides that.
class CFileDialog {
public:
    enum class Kind { kOpenFile, kSaveFile, kFolder };

    // Without an owner, the application's main window owns it, as it owns a
    // modal dialog.
    CFileDialog(Kind kind, CWnd* owner);

    void SetTitle(const CString& title);
    // Where it starts: a folder, or a file whose folder it shows and whose
    // name it offers.
    void SetInitialPath(const std::string& path);
    // IDOK once a path was chosen, IDCANCEL when the user cancelled (or no
    // window system runs).
    INT_PTR DoModal();
    // The path chosen, absolute; empty before DoModal or after a cancel.
    const std::string& GetPath() const { return m_path; }

private:
    Kind m_kind;
    CWnd* m_owner;
    CString m_title;
    std::string m_initialPath;
    std::string m_path;
};
