#include "CDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <optional>

#include "CDataExchange.h"
#include "CWinApp.h"
#include "CFont.h"
#include "DialogBuilder.h"
#include "DialogManager.h"
#include "DialogWindow.h"
#include "ResourceModule.h"
#include "WindowRegistry.h"
#include "platform/DeviceWorker.h"

namespace {
constexpr std::chrono::milliseconds kStartupBudget{5000};
}  // namespace

struct CDialog::Runtime {
    CFont dialogFont;
    QEventLoop* loop = nullptr;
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
    if (dialog == nullptr || m_hWnd != nullptr || QApplication::instance() == nullptr)
        return false;
    DialogManager::Install();
    *m_runtime = {};
    m_runtime->style = dialog->style;
    QWidget* owner = parent != nullptr && parent->GetSafeHwnd() != nullptr ? ToWidget(parent->GetSafeHwnd())->window() : nullptr;
    DialogWindow* window = BuildDialogWindow(*dialog, owner, m_runtime->dialogFont);
    Attach(ToHandle(window));
    // A main window shows within its start-up budget, whatever its drives
    // do: device calls that have not answered by then are given up.
    std::optional<CDeviceCallBudget> startup;
    if (owner == nullptr)
        startup.emplace(kStartupBudget);
    const LRESULT focusFirst = SendMessage(WM_INITDIALOG);
    startup.reset();
    if (focusFirst != 0) {
        for (QWidget* widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain()) {
            if (widget->isVisibleTo(window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0) {
                widget->setFocus(Qt::TabFocusReason);
                break;
            }
        }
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
    if (!m_runtime->ended) {
        QWidget* window = ToWidget(m_hWnd);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        window->activateWindow();
        QEventLoop loop;
        m_runtime->loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_runtime->loop = nullptr;
    }
    DestroyWindow();
    return m_runtime->result;
}

BOOL CDialog::Create(CWnd* parent)
{
    if (!CreateWindowFromTemplate(parent))
        return FALSE;
    if ((m_runtime->style & WS_VISIBLE) != 0 && !m_runtime->ended) {
        QWidget* window = ToWidget(m_hWnd);
        window->show();
        window->activateWindow();
    }
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_runtime->ended = true;
    m_runtime->result = result;
    if (m_runtime->loop != nullptr)
        m_runtime->loop->exit(result);
    else if (m_hWnd != nullptr)
        ToWidget(m_hWnd)->hide();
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
    if (code != BN_CLICKED || id >= kFirstSystemCommand)
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->OnCmdMsg(code, id) : FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing a dialog is its Cancel command.
    if (message == WM_CLOSE) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
