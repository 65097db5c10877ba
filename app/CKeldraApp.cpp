#include "CKeldraApp.h"

#include "WindowDeviceWait.h"
#include "mapfile/CMapfile.h"
#include "mapfile/MapfileFile.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/dialog/Accelerators.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/text/ControlCharacters.h"
#include "ui/CFileListDlg.h"
#include "ui/CFindDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/CStructureDlg.h"
#include "ui/ResourceIds.h"

CKeldraApp::CKeldraApp() = default;
CKeldraApp::~CKeldraApp() = default;

BOOL CKeldraApp::InitInstance()
{
    CWinApp::InitInstance();
    const CScopedWindowDeviceWait deviceWait;
    m_accelTable = LoadAccelerators(AfxGetResourceHandle(), IDR_ACCELERATOR);
    CKeldraDlg dialog;
    dialog.SetImageFiles(m_imageFiles);
    if (m_mapfile)
        dialog.SetMapfileAtStart(m_mapfile, m_mapfileName);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The program ends with its window.
    return FALSE;
}

bool CKeldraApp::LoadMapfile(const std::string& path)
{
    auto mapfile = std::make_shared<CMapfile>();
    MapfileError error;
    if (!ReadMapfileFile(path, *mapfile, error)) {
        PutShownLine(stderr, "morvane: " + path + ": " + error.message);
        return false;
    }
    m_mapfile = std::move(mapfile);
    m_mapfileName = path;
    return true;
}

void CKeldraApp::BeginTopLevelInit()
{
    m_startup = std::make_unique<CDeviceCallBudget>(m_startupBudget, m_startupGrace);
}

void CKeldraApp::EndTopLevelInit()
{
    m_startup.reset();
}

const CMessageMap* CKeldraApp::GetMessageMap() const
{
    using Map = CMessageMapOf<CKeldraApp>;
    static const Map::Entry entries[] = {
        Map::OnCommand(static_cast<WORD>(ID_HELP), &CKeldraApp::OnHelp),
    };
    static const Map map(nullptr, entries);
    return &map;
}

BOOL CKeldraApp::ProcessMessageFilter(int code, MSG* msg)
{
    // Alt+Left and Alt+Right arrive as system keys.
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    if (m_pMainWnd != nullptr && keyDown && m_accelTable != nullptr) {
        const HWND main = m_pMainWnd->GetSafeHwnd();
        if ((msg->hwnd == main || m_pMainWnd->IsChild(CWnd::FromHandle(msg->hwnd))) &&
            TranslateAccelerator(main, m_accelTable, msg) != 0)
            return TRUE;
        // The find window takes F3 and Shift+F3 as the main window does; its
        // other keys stay its own (PageUp moves in its list, not the dump).
        auto* keldra = dynamic_cast<CKeldraDlg*>(m_pMainWnd);
        CWnd* find = keldra != nullptr ? keldra->GetFindWindow() : nullptr;
        if (find != nullptr && msg->wParam == VK_F3 &&
            (msg->hwnd == find->GetSafeHwnd() || find->IsChild(CWnd::FromHandle(msg->hwnd))) &&
            TranslateAccelerator(main, m_accelTable, msg) != 0)
            return TRUE;
        // Ctrl+S in the files window saves its rows, as its button does; in
        // the main window it is the main window's save.
        CFileListDlg* files = keldra != nullptr ? keldra->GetFileListWindow() : nullptr;
        if (files != nullptr && msg->message == WM_KEYDOWN && msg->wParam == 'S' && GetKeyState(VK_CONTROL) < 0 &&
            GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0 &&
            (msg->hwnd == files->GetSafeHwnd() || files->IsChild(CWnd::FromHandle(msg->hwnd)))) {
            files->Save();
            return TRUE;
        }
        // The structure window shows the page on display, so it takes the
        // page keys as the main window does, the arrows moving in its list;
        // in a terminal, where it lies over the main window, they are the
        // only way on to the next sector while it is open.
        CWnd* structure = keldra != nullptr ? keldra->GetStructureWindow() : nullptr;
        if (structure != nullptr && (msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT) &&
            (msg->hwnd == structure->GetSafeHwnd() || structure->IsChild(CWnd::FromHandle(msg->hwnd))) &&
            TranslateAccelerator(main, m_accelTable, msg) != 0)
            return TRUE;
    }
    return CWinApp::ProcessMessageFilter(code, msg);
}
