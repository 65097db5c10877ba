#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// The top left that keeps `window` inside `screen` on the given axis,
// starting from `wanted`; a window larger than the screen keeps its top or
// left edge on it.
int Inside(int wanted, int length, int screenStart, int screenLength)
{
    return std::max(screenStart, std::min(wanted, screenStart + screenLength - length));
}

long long Area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

}  // namespace

QPoint PlaceBesideOwner(const QRect& owner, const QSize& window, const QRect& screen, const QRect& keepVisible)
{
    const int top = Inside(owner.top(), window.height(), screen.top(), screen.height());
    if (owner.right() + 1 + window.width() <= screen.right() + 1)
        return {owner.right() + 1, top};
    if (owner.left() - window.width() >= screen.left())
        return {owner.left() - window.width(), top};
    // No room on either side: the place inside the screen that covers least
    // of what must stay in view, the right first when they tie.
    const int right = Inside(screen.right() + 1 - window.width(), window.width(), screen.left(), screen.width());
    const int left = screen.left();
    const int bottom = Inside(screen.bottom() + 1 - window.height(), window.height(), screen.top(), screen.height());
    const std::array<QPoint, 6> candidates = {QPoint(right, top),        QPoint(left, top),
                                              QPoint(right, bottom),     QPoint(left, bottom),
                                              QPoint(right, screen.top()), QPoint(left, screen.top())};
    QPoint best = candidates[0];
    long long least = -1;
    for (const QPoint& at : candidates) {
        const long long covered = Area(QRect(at, window).intersected(keepVisible));
        if (least < 0 || covered < least) {
            least = covered;
            best = at;
        }
    }
    return best;
}

void MoveBesideOwner(QWidget* window)
{
    QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible())
        return;
    QScreen* screen = owner->screen();
    if (screen == nullptr)
        return;
    // The owner's frame as the window manager drew it; the new window's frame
    // is taken to be as thick as the owner's.
    const QRect ownerFrame = owner->frameGeometry();
    const QSize margins = ownerFrame.size() - owner->geometry().size();
    const QSize frame = window->size() + margins;
    // The owner's largest control is what the user looks at.
    QRect keep = ownerFrame;
    long long largest = 0;
    for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        const QRect rect(child->mapToGlobal(QPoint(0, 0)), child->size());
        if (Area(rect) > largest) {
            largest = Area(rect);
            keep = rect;
        }
    }
    const QPoint frameAt = PlaceBesideOwner(ownerFrame, frame, screen->availableGeometry(), keep);
    // move() places the frame's top left.
    window->move(frameAt);
}
