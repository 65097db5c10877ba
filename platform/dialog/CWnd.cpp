#include "CWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QVariant>
#include <QWidget>

#include "CDC.h"
#include "CFont.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "FontMapping.h"
#include "Icons.h"
#include "MessageBox.h"
#include "QtText.h"
#include "WidgetText.h"
#include "WindowRegistry.h"

namespace {
constexpr const char* kFontProperty = "morvaneFont";
constexpr const char* kBigIconProperty = "morvaneBigIcon";
constexpr const char* kSmallIconProperty = "morvaneSmallIcon";
// The height a combo box has with its list dropped down, in pixels.
constexpr const char* kDroppedHeightProperty = "morvaneDroppedHeight";
constexpr const char* kSystemMenuProperty = "morvaneSystemMenu";
constexpr const char* kMinimizeBoxProperty = "morvaneMinimizeBox";

int WindowHeight(const QWidget* widget)
{
    const QVariant dropped = widget->property(kDroppedHeightProperty);
    return dropped.isValid() ? dropped.toInt() : widget->height();
}
}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd != nullptr && AttachedWindow(ToWidget(m_hWnd)) == this)
        DetachWindow(ToWidget(m_hWnd));
}

CWnd* CWnd::FromHandle(HWND window)
{
    return WindowObject(ToWidget(window));
}

CWnd* CWnd::GetFocus()
{
    return WindowObject(QApplication::focusWidget());
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = GetFocus();
    if (m_hWnd != nullptr)
        ToWidget(m_hWnd)->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    return WindowObject(FindControl(ToWidget(m_hWnd), id));
}

int CWnd::GetDlgCtrlID() const
{
    return m_hWnd != nullptr ? ControlId(ToWidget(m_hWnd)) : 0;
}

CWnd* CWnd::GetParent() const
{
    return m_hWnd != nullptr ? WindowObject(ToWidget(m_hWnd)->parentWidget()) : nullptr;
}

BOOL CWnd::IsChild(const CWnd* window) const
{
    if (m_hWnd == nullptr || window == nullptr || window->m_hWnd == nullptr || window->m_hWnd == m_hWnd)
        return FALSE;
    return ToWidget(m_hWnd)->isAncestorOf(ToWidget(window->m_hWnd)) ? TRUE : FALSE;
}

void CWnd::SetWindowText(const char* text)
{
    if (m_hWnd != nullptr)
        SetWidgetText(ToWidget(m_hWnd), ToQString(text));
}

void CWnd::GetWindowText(CString& text) const
{
    text = m_hWnd != nullptr ? ToCString(GetWidgetText(ToWidget(m_hWnd))) : CString();
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd != nullptr && ToWidget(m_hWnd)->isMinimized() ? TRUE : FALSE;
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (rect == nullptr)
        return;
    *rect = {};
    if (m_hWnd != nullptr) {
        const QWidget* widget = ToWidget(m_hWnd);
        rect->right = widget->width();
        rect->bottom = widget->height();
    }
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd != nullptr && ToWidget(m_hWnd)->isVisible() ? TRUE : FALSE;
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    if (m_hWnd == nullptr || !ToWidget(m_hWnd)->property(kSystemMenuProperty).toBool())
        return nullptr;
    if (!m_systemMenu || revert) {
        // The platform's own items come first; what the program appends
        // follows them.
        m_systemMenu = std::make_unique<CMenu>();
        if (ToWidget(m_hWnd)->property(kMinimizeBoxProperty).toBool())
            m_systemMenu->AppendMenu(MF_STRING, SC_MINIMIZE, ResourceText("最小化(&N)"));
        m_systemMenu->AppendMenu(MF_STRING, SC_CLOSE, ResourceText("閉じる(&C)\tAlt+F4"));
        if (revert)
            return nullptr;
    }
    return m_systemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    if (m_hWnd == nullptr)
        return nullptr;
    QWidget* widget = ToWidget(m_hWnd);
    const char* property = bigIcon ? kBigIconProperty : kSmallIconProperty;
    HICON previous = GetIcon(bigIcon);
    widget->setProperty(property, QVariant::fromValue(reinterpret_cast<quintptr>(icon)));
    // The toolkit keeps one icon with every size in it; both calls set it.
    widget->setWindowIcon(IconFromHandle(icon));
    return previous;
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    const QVariant value = ToWidget(m_hWnd)->property(bigIcon ? kBigIconProperty : kSmallIconProperty);
    return value.isValid() ? reinterpret_cast<HICON>(value.value<quintptr>()) : nullptr;
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    LOGFONT description{};
    if (m_hWnd == nullptr || font == nullptr || font->GetLogFont(&description) == 0)
        return;
    QWidget* widget = ToWidget(m_hWnd);
    widget->setProperty(kFontProperty, QVariant::fromValue(reinterpret_cast<quintptr>(font)));
    widget->setFont(FontFromLogFont(description));
    if (redraw)
        widget->update();
}

CFont* CWnd::GetFont() const
{
    for (QWidget* widget = ToWidget(m_hWnd); widget != nullptr; widget = widget->parentWidget()) {
        const QVariant value = widget->property(kFontProperty);
        if (value.isValid())
            return reinterpret_cast<CFont*>(value.value<quintptr>());
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (m_hWnd == nullptr || rect == nullptr)
        return;
    const QWidget* widget = ToWidget(m_hWnd);
    const QPoint topLeft = widget->isWindow() ? widget->geometry().topLeft() : widget->mapToGlobal(QPoint(0, 0));
    *rect = {topLeft.x(), topLeft.y(), topLeft.x() + widget->width(), topLeft.y() + WindowHeight(widget)};
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (m_hWnd == nullptr || rect == nullptr)
        return;
    const QWidget* widget = ToWidget(m_hWnd);
    const QPoint origin = widget->isWindow() ? widget->geometry().topLeft() : widget->mapToGlobal(QPoint(0, 0));
    *rect = {rect->left - origin.x(), rect->top - origin.y(), rect->right - origin.x(), rect->bottom - origin.y()};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (m_hWnd == nullptr)
        return;
    QWidget* widget = ToWidget(m_hWnd);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A combo box's window height is that of its dropped list; the field
        // itself keeps its own height.
        const int fieldHeight = combo->height();
        combo->setProperty(kDroppedHeightProperty, height);
        const int rowHeight = qMax(1, combo->fontMetrics().height() + 2);
        combo->setMaxVisibleItems(qMax(1, (height - fieldHeight) / rowHeight));
        combo->setGeometry(x, y, width, fieldHeight);
    } else {
        widget->setGeometry(x, y, width, height);
    }
    if (repaint)
        widget->update();
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    return ShowMessageBox(m_hWnd, CString(text), CString(caption != nullptr ? caption : AfxGetAppName()), type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd != nullptr ? SendWindowMessage(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    QWidget* widget = ToWidget(m_hWnd);
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    m_systemMenu.reset();
    delete widget;  // detaches this object and its controls' objects
    m_hWnd = nullptr;
    return TRUE;
}

BOOL CWnd::Attach(HWND window)
{
    if (window == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_hWnd = window;
    AttachWindow(ToWidget(window), this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (window != nullptr)
        DetachWindow(ToWidget(window));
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
        for (const CMessageMap* map = GetMessageMap(); map != nullptr; map = map->GetBase()) {
            if (map->DispatchWindowMessage(*this, message, wParam, lParam, result))
                return TRUE;
        }
        return FALSE;
    }
    // Menu items and accelerators carry no control; both arrive as commands.
    const WORD code = lParam == 0 ? BN_CLICKED : HIWORD(wParam);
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
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd == nullptr)
        return 0;
    QWidget* widget = ToWidget(m_hWnd);
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: widget->showMinimized(); break;
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        default: break;
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ICONERASEBKGND:
        EraseWindowBackground(reinterpret_cast<HDC>(wParam), m_hWnd);
        return 1;
    case WM_HELP: {
        // A help request that no window took: a control's goes to its
        // dialog; a window's becomes the standard help command of the main
        // window, which the application object handles.
        if (!widget->isWindow()) {
            CWnd* parent = GetParent();
            return parent != nullptr ? parent->SendMessage(WM_HELP, wParam, lParam) : 0;
        }
        CWinApp* app = AfxGetApp();
        if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd->GetSafeHwnd() != nullptr)
            app->m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), BN_CLICKED), 0);
        return TRUE;
    }
    default:
        return 0;
    }
}
