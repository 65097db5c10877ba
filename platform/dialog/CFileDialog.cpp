/*
 * Asks the window system for a path with one ChooseFile call and keeps the answer for GetPath.
 */
#include "CFileDialog.h"

#include <utility>

#include "CWinApp.h"
#include "CWnd.h"
#include "WindowSystem.h"

namespace {

FileChooserKind ChooserKindOf(CFileDialog::Kind kind)
{
    switch (kind) {
    case CFileDialog::Kind::kOpenFile: return FileChooserKind::OpenFile;
    case CFileDialog::Kind::kSaveFile: return FileChooserKind::SaveFile;
    case CFileDialog::Kind::kFolder: return FileChooserKind::Folder;
    }
    return FileChooserKind::OpenFile;
}

}  // namespace

CFileDialog::CFileDialog(Kind kind, CWnd* owner) : m_kind(kind), m_owner(owner) {}

void CFileDialog::SetTitle(const CString& title)
{
    m_title = title;
}

void CFileDialog::SetInitialPath(const std::string& path)
{
    m_initialPath = path;
}

INT_PTR CFileDialog::DoModal()
{
    // Cleared before anything can fail, so a cancel leaves no path from an earlier run.
    m_path.clear();
    IWindowSystem* system = GetWindowSystem();
    if (system == nullptr)
        return IDCANCEL;
    // The main window is looked up at each run and not stored in m_owner, so a later run uses the
    // main window of that time.
    CWnd* owner = m_owner;
    if (CWinApp* app = AfxGetApp(); owner == nullptr && app != nullptr)
        owner = app->m_pMainWnd;
    FileChooserRequest request;
    request.kind = ChooserKindOf(m_kind);
    request.title = m_title;
    request.initialPath = m_initialPath;
    std::string chosen;
    // An empty path counts as a cancel, so IDOK guarantees a non-empty one.
    if (!system->ChooseFile(owner != nullptr ? owner->GetSafeHwnd() : nullptr, request, chosen) || chosen.empty())
        return IDCANCEL;
    m_path = std::move(chosen);
    return IDOK;
}
