#include "CDC.h"

#include <QIcon>
#include <QPainter>
#include <QWidget>

#include "CDrawingRecorder.h"
#include "Icons.h"
#include "SystemMetrics.h"
#include "WindowRegistry.h"

namespace {
QPainter* PainterOf(HDC dc)
{
    auto* painter = reinterpret_cast<QPainter*>(dc);
    return painter != nullptr && painter->isActive() ? painter : nullptr;
}
}  // namespace

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    if (CDrawingRecorder* recorder = CDrawingRecorder::Active())
        recorder->Add({CDrawingRecorder::Kind::Icon, m_hWnd, x, y, icon});
    QPainter* painter = PainterOf(m_hDC);
    if (painter == nullptr || icon == nullptr)
        return FALSE;
    // The icon picks the image that suits the surface's pixel density.
    IconFromHandle(icon).paint(painter, QRect(x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    return TRUE;
}

void EraseWindowBackground(HDC dc, HWND window)
{
    if (CDrawingRecorder* recorder = CDrawingRecorder::Active())
        recorder->Add({CDrawingRecorder::Kind::EraseBackground, window, 0, 0, nullptr});
    QPainter* painter = PainterOf(dc);
    if (painter == nullptr || window == nullptr)
        return;
    const QWidget* widget = ToWidget(window);
    painter->fillRect(widget->rect(), widget->palette().window());
}
