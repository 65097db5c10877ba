#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of its own (find, files) opens: beside its owner, so that
// the page it drives stays in view. To the owner's right where the screen
// has room, else to its left, else where it covers least of `keepVisible`
// (the owner's largest control, its dump); always inside the screen. All
// rectangles are frames in the screen's coordinates.
QPoint PlaceBesideOwner(const QRect& owner, const QSize& window, const QRect& screen, const QRect& keepVisible);

// Moves `window`, a top-level window about to show, beside its owner as
// above, on the owner's screen.
void MoveBesideOwner(QWidget* window);
