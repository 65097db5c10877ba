#include "CDialog.h"

#include "CDataExchange.h"
#include "CDialogManager.h"
#include "CFont.h"
#include "CWinApp.h"
#include "ResourceModule.h"
#include "WindowSystem.h"

// The state of one run, reset at each creation, so the same object can be run again. The font
// lives here because the dialog manager keeps a pointer to it.
struct CDialog::Runtime {
    CFont dialogFont;
    bool inModalLoop = false;
    bool ended = false;
    int result = -1;
    DWORD style = 0;
};

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_parent(parent), m_runtime(std::make_unique<Runtime>())
{
}

CDialog::~CDialog()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

const CMessageMap* CDialog::GetMessageMap() const
{
    using Map = CMessageMapOf<CDialog>;
    static const Map::Entry entries[] = {
        Map::OnCommand(IDOK, &CDialog::OnOK),
        Map::OnCommand(IDCANCEL, &CDialog::OnCancel),
    };
    static const Map map(nullptr, entries);
    return &map;
}

bool CDialog::CreateWindowFromTemplate(CWnd* parent)
{
    const CResourceModule* module = AfxGetResourceHandle();
    const DialogTemplate* dialog = module != nullptr ? module->FindDialog(m_templateId) : nullptr;
    IWindowSystem* system = GetWindowSystem();
    if (dialog == nullptr || m_hWnd != nullptr || system == nullptr || AfxGetDialogManager() == nullptr)
        return false;
    m_runtime->inModalLoop = false;
    m_runtime->ended = false;
    m_runtime->result = -1;
    m_runtime->style = dialog->style;
    const LOGFONT description = LogFontFromTemplate(dialog->faceName, dialog->pointSize, dialog->weight,
                                                    dialog->italic != 0, dialog->charSet);
    m_runtime->dialogFont.CreateFontIndirect(&description);
    HWND owner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    HWND window = AfxGetDialogManager()->CreateDialogWindow(*module, *dialog, owner, &m_runtime->dialogFont, description);
    if (window == nullptr)
        return false;
    Attach(window);
    CWinApp* app = owner == nullptr ? AfxGetApp() : nullptr;
    if (app != nullptr)
        app->BeginTopLevelInit();
    const LRESULT focusFirst = SendMessage(WM_INITDIALOG);
    if (app != nullptr)
        app->EndTopLevelInit();
    if (focusFirst != 0) {
        if (HWND first = AfxGetDialogManager()->GetNextDlgTabItem(window, nullptr, false))
            system->FocusControl(first);
    }
    return true;
}

int CDialog::DoModal()
{
    // Without a parent of its own, a modal dialog is owned by the
    // application's main window, as the window system's modal boxes are.
    CWnd* owner = m_parent;
    if (CWinApp* app = AfxGetApp(); owner == nullptr && app != nullptr && app->m_pMainWnd != this)
        owner = app->m_pMainWnd;
    if (!CreateWindowFromTemplate(owner))
        return -1;
    // EndDialog during OnInitDialog skips the loop, and its value is still returned.
    if (!m_runtime->ended) {
        m_runtime->inModalLoop = true;
        GetWindowSystem()->RunModalLoop(m_hWnd);
        m_runtime->inModalLoop = false;
    }
    DestroyWindow();
    return m_runtime->result;
}

BOOL CDialog::Create(CWnd* parent)
{
    if (!CreateWindowFromTemplate(parent))
        return FALSE;
    // A dialog that ended while it was initialising stays hidden, yet Create still succeeds.
    if ((m_runtime->style & WS_VISIBLE) != 0 && !m_runtime->ended)
        GetWindowSystem()->ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    // Recorded even without a window. The window is not destroyed here, as one of its handlers may
    // still be running: DoModal does that after its loop, and a modeless dialog is just hidden.
    m_runtime->ended = true;
    m_runtime->result = result;
    if (m_hWnd == nullptr)
        return;
    if (m_runtime->inModalLoop)
        GetWindowSystem()->EndModalLoop(m_hWnd, result);
    else
        GetWindowSystem()->ShowWindow(m_hWnd, SW_HIDE);
}

bool CDialog::HasEnded(int* result) const
{
    if (result != nullptr)
        *result = m_runtime->result;
    return m_runtime->ended;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.HasFailed() ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK()
{
    // A failed pull keeps the dialog open, so the user can correct the field.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_INITDIALOG) {
        // The BOOL becomes the message's result, which CreateWindowFromTemplate reads to place the
        // focus.
        const BOOL focusFirst = OnInitDialog();
        if (result != nullptr)
            *result = focusFirst;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnCmdMsg(WORD code, WORD id)
{
    if (CWnd::OnCmdMsg(code, id))
        return TRUE;
    // Only commands, never notifications or system commands.
    constexpr WORD kFirstSystemCommand = 0xF000;
    // BN_CLICKED is 0, the code that menu commands carry too.
    if (code != BN_CLICKED || id >= kFirstSystemCommand)
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->OnCmdMsg(code, id) : FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing a dialog is its Cancel command.
    if (message == WM_CLOSE) {
        // Sent as a command, so that the message map entry for IDCANCEL decides what closing does.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
