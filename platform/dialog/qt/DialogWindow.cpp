#include "DialogWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>

#include "QtText.h"
#include "WindowRecord.h"

DialogWindow::DialogWindow(WindowRecords& records, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), m_records(records)
{
}

void DialogWindow::ShowSystemMenu(const QPoint& globalPosition)
{
    const WindowRecord* record = m_records.Find(this);
    if (record == nullptr || !record->hasSystemMenu)
        return;
    QMenu popup(this);
    popup.setObjectName(QStringLiteral("systemMenu"));
    for (const MenuItem& item : record->systemMenu) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup.addSeparator();
            continue;
        }
        QString text = ToQString(item.text);
        QString shortcut;
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text.truncate(tab);
        }
        QAction* action = popup.addAction(text);
        action->setData(item.id);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
    }
    QAction* chosen = popup.exec(globalPosition);
    if (chosen != nullptr)
        m_records.Send(this, WM_SYSCOMMAND, chosen->data().toUInt(), 0);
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
    ShowSystemMenu(event->globalPos());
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
