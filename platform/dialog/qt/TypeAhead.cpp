#include "TypeAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

namespace {

// Longer than a window manager takes to hand over the keyboard, even on a
// loaded machine; shorter than a user takes to see that it never did (a
// manager that refuses the focus) and type at the old window on purpose.
constexpr qint64 kTypeAheadMilliseconds = 1000;

}  // namespace

TypeAhead::TypeAhead()
{
    QCoreApplication::instance()->installEventFilter(this);
}

void TypeAhead::StayFirst()
{
    QCoreApplication::instance()->installEventFilter(this);
}

void TypeAhead::Opened(QWidget* window)
{
    if (window == nullptr || !window->isWindow() || window->isActiveWindow())
        return;
    m_opened = window;
    m_since.start();
}

bool TypeAhead::eventFilter(QObject* receiver, QEvent* event)
{
    if (m_opened.isNull())
        return false;
    const QEvent::Type type = event->type();
    // Once any window is made active, or a click chooses one, the keyboard
    // is where the user sees it.
    if (type == QEvent::MouseButtonPress || type == QEvent::WindowActivate) {
        m_opened = nullptr;
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* target = qobject_cast<QWidget*>(receiver);
    if (target == nullptr)
        return false;
    if (!m_opened->isVisible() || m_opened->isActiveWindow() || m_since.elapsed() > kTypeAheadMilliseconds) {
        m_opened = nullptr;
        return false;
    }
    // Only the keys of the window that opened it, which still has the
    // keyboard; a window opened since (a message box) keeps its own.
    QWidget* owner = m_opened->parentWidget();
    if (owner == nullptr || target->window() != owner->window())
        return false;
    // Sent on to the focus the window will have once active, through every
    // filter again (this one lets it pass, as it is now for that window), as
    // the toolkit would have sent it there.
    QWidget* focus = m_opened->focusWidget() != nullptr ? m_opened->focusWidget() : m_opened.data();
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(focus, copy.get());
    return true;
}
