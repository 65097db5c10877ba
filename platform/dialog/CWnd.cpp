/*
 * Ties window handles to objects and routes messages to them. WindowProcedure finds or makes the
 * object, records the message and calls WindowProc, which tries OnWndMsg and then falls back to
 * DefWindowProc. The handle-to-object table is kept by the dialog manager, and the remaining
 * methods mostly forward to it or to the window system. WM_NCDESTROY ends the tie, so a CWnd
 * pointer made by FromHandle must not be kept past its window.
 */
#include "CWnd.h"

#include "CDialogManager.h"
#include "CFont.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "ResourceModule.h"
#include "WindowSystem.h"

namespace {

IWindowSystem* System()
{
    return GetWindowSystem();
}

CDialogManager* Manager()
{
    return AfxGetDialogManager();
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // The entry is cleared only if it still names this object, since Attach may have given the
    // handle to another one. The window itself is not destroyed.
    if (m_hWnd != nullptr && Manager() != nullptr && Manager()->GetWindowObject(m_hWnd) == this)
        Manager()->SetWindowObject(m_hWnd, nullptr);
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (window == nullptr || Manager() == nullptr || System() == nullptr)
        return nullptr;
    if (CWnd* attached = Manager()->GetWindowObject(window))
        return attached;
    // Registering the new object makes later calls for this handle return the same one. Nobody
    // else owns it: WM_NCDESTROY or an Attach to the handle deletes it.
    auto* object = new CWnd;
    object->m_hWnd = window;
    object->m_temporary = true;
    Manager()->SetWindowObject(window, object);
    return object;
}

LRESULT CWnd::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        // The window is gone: its object lets go of the handle before
        // another window can take the same one.
        CWnd* object = Manager() != nullptr ? Manager()->GetWindowObject(window) : nullptr;
        // The lookup bypasses FromHandle, which would create an object for a window that is
        // already going away.
        if (object == nullptr)
            return 0;
        // With the handle cleared first, the destructor run by the delete below leaves the
        // manager's table alone.
        object->m_hWnd = nullptr;
        object->m_systemMenu.reset();
        if (object->m_temporary)
            delete object;
        return 0;
    }
    CWnd* object = FromHandle(window);
    if (object == nullptr)
        return 0;
    // A handler may send this window another message before it returns. Saving and restoring the
    // record lets Default() in the outer handler still act on the outer message.
    const CurrentMessage saved = object->m_current;
    object->m_current = {message, wParam, lParam};
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    object->m_current = saved;
    return result;
}

CWnd* CWnd::GetFocus()
{
    return System() != nullptr ? FromHandle(System()->GetFocus()) : nullptr;
}

CWnd* CWnd::SetFocus()
{
    // Read before the focus moves, or the result would be this window.
    CWnd* previous = GetFocus();
    if (m_hWnd != nullptr)
        System()->SetFocus(m_hWnd);
    return previous;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return m_hWnd != nullptr ? FromHandle(Manager()->GetDlgItem(m_hWnd, id)) : nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    return m_hWnd != nullptr ? Manager()->GetDlgCtrlID(m_hWnd) : 0;
}

CWnd* CWnd::GetParent() const
{
    return m_hWnd != nullptr ? FromHandle(System()->GetParent(m_hWnd)) : nullptr;
}

BOOL CWnd::IsChild(const CWnd* window) const
{
    // A window does not count as its own child.
    if (m_hWnd == nullptr || window == nullptr || window->m_hWnd == nullptr || window->m_hWnd == m_hWnd)
        return FALSE;
    // A child at any depth: a combo box's field lies in the box, the box in
    // its dialog.
    for (HWND parent = System()->GetParent(window->m_hWnd); parent != nullptr; parent = System()->GetParent(parent)) {
        if (parent == m_hWnd)
            return TRUE;
    }
    return FALSE;
}

void CWnd::SetWindowText(const char* text)
{
    if (m_hWnd == nullptr)
        return;
    System()->SetWindowText(m_hWnd, CString(text));
    // Comes after the text is stored, so the manager finds the new text when it looks.
    if (Manager() != nullptr)
        Manager()->OnTextSet(m_hWnd);
}

void CWnd::GetWindowText(CString& text) const
{
    text = m_hWnd != nullptr ? System()->GetWindowText(m_hWnd) : CString();
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd != nullptr && System()->IsIconic(m_hWnd) ? TRUE : FALSE;
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (rect == nullptr)
        return;
    *rect = m_hWnd != nullptr ? System()->GetClientRect(m_hWnd) : RECT{};
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd != nullptr && System()->IsWindowVisible(m_hWnd) ? TRUE : FALSE;
}

void CWnd::Invalidate(BOOL /*erase*/)
{
    if (m_hWnd != nullptr)
        System()->Invalidate(m_hWnd);
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The menu is built on first use and cached. With `revert` the manager is asked to reset it,
    // the cached object is replaced and null is returned, so a pointer from an earlier call is
    // dead after that. The caller never owns the menu.
    if (!m_systemMenu || revert) {
        std::vector<MenuItem> items;
        if (!Manager()->GetSystemMenu(m_hWnd, revert != FALSE, items)) {
            m_systemMenu.reset();
            return nullptr;
        }
        m_systemMenu = std::make_unique<CMenu>();
        m_systemMenu->AttachSystemMenu(m_hWnd, std::move(items));
        if (revert)
            return nullptr;
    }
    return m_systemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    if (m_hWnd == nullptr)
        return nullptr;
    // Fetched before SetIcon below replaces it.
    HICON previous = Manager()->GetIcon(m_hWnd, bigIcon != FALSE);
    Manager()->SetIcon(m_hWnd, icon, bigIcon != FALSE);
    return previous;
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    return m_hWnd != nullptr ? Manager()->GetIcon(m_hWnd, bigIcon != FALSE) : nullptr;
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    LOGFONT description{};
    // A font that cannot describe itself leaves the current one in place.
    if (m_hWnd == nullptr || font == nullptr || font->GetLogFont(&description) == 0)
        return;
    Manager()->SetFont(m_hWnd, font, description, redraw != FALSE);
}

CFont* CWnd::GetFont() const
{
    return m_hWnd != nullptr ? Manager()->GetFont(m_hWnd) : nullptr;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    // Without a window the caller's rectangle stays as it was, whereas GetClientRect zeroes it.
    if (m_hWnd != nullptr && rect != nullptr)
        *rect = Manager() != nullptr ? Manager()->GetWindowRect(m_hWnd) : System()->GetWindowRect(m_hWnd);
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (m_hWnd == nullptr || rect == nullptr)
        return;
    // Only the position shifts, not the size: with the client area at (100, 50), a corner at (130,
    // 70) becomes (30, 20).
    const POINT origin = System()->GetClientOrigin(m_hWnd);
    *rect = {rect->left - origin.x, rect->top - origin.y, rect->right - origin.x, rect->bottom - origin.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (m_hWnd == nullptr)
        return;
    // RECT holds edges, not sizes: x 10 and width 200 give a right edge of 210.
    const RECT rect{x, y, x + width, y + height};
    if (Manager() != nullptr)
        Manager()->MoveWindow(m_hWnd, rect, repaint != FALSE);
    else
        System()->MoveWindow(m_hWnd, rect, repaint != FALSE);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    // With no manager nothing can be shown, and the caller gets the answer of a cancelled box.
    if (Manager() == nullptr)
        return IDCANCEL;
    return Manager()->MessageBox(m_hWnd, CString(text), CString(caption != nullptr ? caption : AfxGetAppName()), type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd != nullptr ? AfxSendMessage(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    CWinApp* app = AfxGetApp();
    // Cleared before the window goes, so that code running during the destruction, such as the
    // WM_HELP default, no longer finds it as the main window.
    if (app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    m_systemMenu.reset();
    // Detaches this object and its controls' objects through WM_NCDESTROY.
    System()->DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    return TRUE;
}

BOOL CWnd::Attach(HWND window)
{
    if (window == nullptr || m_hWnd != nullptr || Manager() == nullptr)
        return FALSE;
    // A temporary object gives way to this one, and pointers to it become invalid. Its destructor
    // clears the table entry, so the delete must precede SetWindowObject below.
    if (CWnd* previous = Manager()->GetWindowObject(window); previous != nullptr && previous->m_temporary)
        delete previous;
    m_hWnd = window;
    Manager()->SetWindowObject(window, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    // The window lives on without this object; its next message gets a temporary one through
    // FromHandle.
    HWND window = m_hWnd;
    if (window != nullptr)
        Manager()->SetWindowObject(window, nullptr);
    m_hWnd = nullptr;
    return window;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_COMMAND) {
        // The search goes from the object's own map through its bases, and the first map that
        // takes the message ends it.
        for (const CMessageMap* map = GetMessageMap(); map != nullptr; map = map->GetBase()) {
            if (map->DispatchWindowMessage(*this, message, wParam, lParam, result))
                return TRUE;
        }
        return FALSE;
    }
    // Menu items and accelerators carry no control; both arrive as commands.
    const WORD code = lParam == 0 ? BN_CLICKED : HIWORD(wParam);
    // An accelerator for command 5 arrives as wParam 0x00010005 with lParam 0: the high word is
    // ignored, giving BN_CLICKED and id 5. A control's notification keeps its high word as the
    // code.
    const WORD id = LOWORD(wParam);
    if (!OnCmdMsg(code, id))
        return FALSE;
    if (result != nullptr)
        *result = 0;
    return TRUE;
}

void CWnd::OnPaint()
{
    Default();
}

LRESULT CWnd::Default()
{
    // Uses the parameters as they first arrived, even if the handler changed its copies. Outside a
    // message the record is zero and the result is 0.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd == nullptr)
        return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        // The window system uses the low four bits of the command itself, so they are masked off
        // before comparing: 0xF012 counts as 0xF010.
        switch (wParam & 0xFFF0) {
        case SC_MOVE: System()->StartSystemMove(m_hWnd); break;
        case SC_MINIMIZE: System()->ShowWindow(m_hWnd, SW_MINIMIZE); break;
        // Sent as a message rather than destroying directly, so that a WM_CLOSE handler can decide
        // first.
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        default: break;
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ICONERASEBKGND:
        // The sender passes its device context in wParam; the 1 returned reports the background as
        // erased.
        System()->EraseBackground(reinterpret_cast<HDC>(wParam), m_hWnd);
        return 1;
    case WM_HELP: {
        // A help request that no window took: a control's goes to its
        // dialog; a window's becomes the standard help command of the main
        // window, which the application object handles.
        if (CWnd* parent = GetParent()) {
            // Each parent tries its own message map before its default passes the request further
            // up.
            return parent->SendMessage(WM_HELP, wParam, lParam);
        }
        CWinApp* app = AfxGetApp();
        // The zero lParam makes OnWndMsg treat this as a menu command, and so it goes through
        // OnCmdMsg.
        if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd->GetSafeHwnd() != nullptr)
            app->m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), BN_CLICKED), 0);
        return TRUE;
    }
    default:
        return 0;
    }
}
