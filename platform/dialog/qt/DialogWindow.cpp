#include "DialogWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>

#include "WindowRecord.h"

DialogWindow::DialogWindow(WindowRecords& records, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), m_records(records)
{
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The window closes only when the program destroys it.
    event->ignore();
    m_records.Send(this, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the dialog's own background: a control that passes the click on
    // (a static text) does not open the menu. Group boxes take no clicks.
    if (event->reason() == QContextMenuEvent::Mouse && childAt(event->pos()) != nullptr)
        return;
    const QPoint at = event->globalPos();
    m_records.Send(this, WM_CONTEXTMENU, 0, MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
}

void DialogWindow::paintEvent(QPaintEvent* /*event*/)
{
    WindowRecord& record = m_records.Of(this);
    const bool wasPainting = record.painting;
    record.painting = true;
    m_records.Send(this, WM_PAINT, 0, 0);
    // The dialog may have gone while it painted.
    if (WindowRecord* still = m_records.Find(this))
        still->painting = wasPainting;
}
