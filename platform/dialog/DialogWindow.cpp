/*
 * Passes what the user does to the dialog's frame and background on to the program as window
 * messages. A close request and a choice from the system menu both go out as WM_SYSCOMMAND, a
 * paint event as WM_PAINT. The menu itself is rebuilt at each opening from the items of the CWnd
 * object that belongs to the widget.
 */
#include "DialogWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>

#include "CMenu.h"
#include "CWnd.h"
#include "QtText.h"
#include "WindowRegistry.h"

DialogWindow::DialogWindow(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags) {}

void DialogWindow::ShowSystemMenu(const QPoint& globalPosition)
{
    CWnd* object = WindowObject(this);
    CMenu* menu = object != nullptr ? object->GetSystemMenu(FALSE) : nullptr;
    if (menu == nullptr)
        return;
    QMenu popup(this);
    popup.setObjectName(QStringLiteral("systemMenu"));
    for (const CMenu::Item& item : menu->GetItems()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup.addSeparator();
            continue;
        }
        QString text = ToQString(item.text);
        QString shortcut;
        // An item text of "Close\tAlt+F4" splits into the label "Close" and the shortcut "Alt+F4".
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text.truncate(tab);
        }
        QAction* action = popup.addAction(text);
        action->setData(item.id);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
    }
    // Blocks until the menu closes, and gives null when the user dismisses it. The action belongs
    // to popup, so its id is read before popup goes out of scope.
    QAction* chosen = popup.exec(globalPosition);
    if (chosen != nullptr)
        SendWindowMessage(ToHandle(this), WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The window closes only when the program destroys it.
    event->ignore();
    SendWindowMessage(ToHandle(this), WM_SYSCOMMAND, SC_CLOSE, 0);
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
    // Restoring the earlier value, not false, keeps the flag set for an outer paint if calls nest.
    const bool wasPainting = m_painting;
    m_painting = true;
    SendWindowMessage(ToHandle(this), WM_PAINT, 0, 0);
    m_painting = wasPainting;
}
