#pragma once

#include "ResourceModule.h"

class CFont;
class DialogWindow;
class QWidget;

// Makes the toolkit window of a dialog template, hidden, with its controls
// in template order (which is also the tab order). Dialog units become pixels
// from the dialog font as the window system does it: the horizontal base unit
// is the average width of the letters A-Z and a-z, the vertical one the
// font's height; x and widths scale by base/4, y and heights by base/8.
// `dialogFont` receives the template's font.
DialogWindow* BuildDialogWindow(const DialogTemplate& dialog, QWidget* owner, CFont& dialogFont);

struct DialogBaseUnits {
    int x;
    int y;
};
DialogBaseUnits BaseUnitsOf(const class QFont& font);
