#pragma once

#include <vector>

#include "platform/dialog/WindowSystem.h"

class DialogWindow;
class IconCache;
class QFont;
class QWidget;
class WindowRecords;

// Makes the toolkit window of a dialog template, hidden, where `layout`
// puts it and its controls, each control of the kind and with the tab stop
// the layout gives, in template order, each with a record; `controls` gets
// their handles.
struct DialogBuild {
    const CResourceModule& module;
    const DialogTemplate& dialog;
    const DialogLayout& layout;
    QWidget* owner;
    const QFont& font;
    WindowRecords& records;
    IconCache& icons;
    std::vector<HWND>& controls;
};
DialogWindow* BuildDialogWindow(const DialogBuild& build);

// The dialog base units of `font` (see DialogBaseUnits).
DialogBaseUnits BaseUnitsOf(const QFont& font);
