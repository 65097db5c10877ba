// What surrounds the dump: the About box from the system menu, the icon of
// the minimised window, and the help page on F1.
#include "CAboutDlg.h"
#include "CKeldraDlg.h"
#include "ResourceIds.h"
#include "platform/desktop/ShellOpen.h"
#include "platform/dialog/CPaintDC.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/SystemMetrics.h"
#include "platform/dialog/WindowSystem.h"

namespace {
constexpr const char* kHelpFileName = "Morvane.html";
// Only bits 4 to 15 name a system command; the system uses the low four.
constexpr UINT kSystemCommandMask = 0xFFF0;
}  // namespace

void CKeldraDlg::OnSysCommand(UINT id, LPARAM /*param*/)
{
    switch (id & kSystemCommandMask) {
    case IDM_ABOUTBOX: {
        CAboutDlg about;
        about.DoModal();
        break;
    }
    case IDM_PARTITIONS:
        OnPartitions();
        break;
    case IDM_FIND:
        OnFind();
        break;
    case IDM_FILE_LIST:
        OnFileList();
        break;
    case IDM_STRUCTURE:
        OnStructure();
        break;
    case IDM_CHECK:
        OnCheck();
        break;
    case IDM_SAVE:
        OnSave();
        break;
    case IDM_MAP:
        OnMap();
        break;
    default:
        Default();
    }
}

void CKeldraDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    // Signed, truncating toward zero: a client area smaller than the icon
    // puts it at a negative position.
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, m_icon);
}

HCURSOR CKeldraDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_icon);
}

BOOL CKeldraDlg::OnHelpInfo(HELPINFO* /*info*/)
{
    // The page lies beside the executable, whatever the length of its path.
    const CString directory = ExecutableDirectory();
    int result = kShellOpenFileNotFound;
    if (!directory.IsEmpty()) {
        CString path = directory;
        path += "/";
        path += kHelpFileName;
        // Where no browser may be (a terminal), the window system shows the
        // page's text itself.
        switch (GetWindowSystem()->ShowHelpText(GetSafeHwnd(), path)) {
        case IWindowSystem::HelpText::Shown: return TRUE;
        case IWindowSystem::HelpText::FileNotFound: result = kShellOpenFileNotFound; break;
        case IWindowSystem::HelpText::CannotRead: result = kShellOpenNoAssociation; break;
        case IWindowSystem::HelpText::NotShown: result = ShellOpenFile(path); break;
        }
    }
    if (result <= 32) {
        const char* text = result == kShellOpenFileNotFound
                               ? "ヘルプファイルが見つかりません。\nインストーラで Morvane を修復することをお勧めします。"
                               : "ヘルプファイルが開けません。";
        MessageBox(ResourceText(text), nullptr, MB_OK | MB_ICONERROR);
    }
    return TRUE;
}
