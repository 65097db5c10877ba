#include "CPaintDC.h"

#include <QPainter>

#include "CWnd.h"
#include "DialogWindow.h"
#include "WindowRegistry.h"

struct CPaintDC::Painter {
    QPainter painter;
};

CPaintDC::CPaintDC(CWnd* window)
{
    if (window == nullptr || window->GetSafeHwnd() == nullptr)
        return;
    m_hWnd = window->GetSafeHwnd();
    auto* dialog = dynamic_cast<DialogWindow*>(ToWidget(m_hWnd));
    // The toolkit lets a widget be painted on only while it paints it.
    if (dialog == nullptr || !dialog->IsPainting())
        return;
    m_painter = std::make_unique<Painter>();
    if (m_painter->painter.begin(dialog))
        m_hDC = reinterpret_cast<HDC>(&m_painter->painter);
}

CPaintDC::~CPaintDC()
{
    if (m_painter && m_painter->painter.isActive())
        m_painter->painter.end();
}
