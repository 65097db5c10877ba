#pragma once

#include <vector>

#include "platform/dialog/WindowSystem.h"

class DialogWindow;
class IconCache;
class QFont;
class QWidget;
class WindowRecords;

// Makes the toolkit window of a dialog template, hidden, with its controls
// in template order (which is also the tab order) and a record for each.
// Dialog units become pixels from the dialog font as the window system does
// it: the horizontal base unit is the average width of the letters A-Z and
// a-z, the vertical one the font's height; x and widths scale by base/4, y
// and heights by base/8.
struct DialogBuild {
    const CResourceModule& module;
    const DialogTemplate& dialog;
    QWidget* owner;
    const QFont& font;
    WindowRecords& records;
    IconCache& icons;
};
DialogWindow* BuildDialogWindow(const DialogBuild& build);

// The window system's own items of a system menu: Move, Minimize when the
// window has a minimise box, Close.
std::vector<MenuItem> PlatformSystemMenu(bool minimizeBox);

struct DialogBaseUnits {
    int x;
    int y;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);
