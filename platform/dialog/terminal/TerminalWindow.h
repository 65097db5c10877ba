#pragma once

#include <vector>

#include "CCellGrid.h"
#include "platform/dialog/WinTypes.h"
#include "platform/text/CString.h"

class CControlModel;

// What the terminal back end keeps of one window it made: a dialog or one of
// its controls. Sizes are "pixels" of one dialog unit each, so that a cell is
// 4 pixels across and 8 down, as dialog units map to cells.
struct TerminalWindow {
    enum class Kind { Dialog, Static, GroupBox, Button, CheckBox, Edit, MultiLineEdit, ComboBox, List, Progress, Picture };

    Kind kind = Kind::Static;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    CString text;
    // A dialog: its client size; a control: its place in the client area.
    RECT rect{};
    // Where the layout puts it, in cells of its dialog's client area: a
    // dialog's client size, a control's place, and the cells a text the
    // program sets may reach beside that place.
    CellRect cells;
    CellRect room;
    bool visible = false;

    // A control: its dialog, and the model the dialog manager keeps for it.
    HWND dialog = nullptr;
    const CControlModel* model = nullptr;
    bool tabStop = false;
    // A control that takes the focus, shows its mark and takes clicks, as
    // the dialog manager says of its kind: labels, frames and bars never do.
    bool takesFocus = false;
    bool defaultButton = false;
    // An edit's caret, in characters; the first line and column, or list
    // row, shown; an open combo box and the item its list marks.
    int caret = 0;
    // An edit's selection runs from here to the caret: the program selects
    // (EM_SETSEL), and typing replaces what it selected in a field; in a
    // pane the keys and the mouse move both, and the dialog hears of it. In
    // a list of several, the row that Shift with an arrow selects from.
    int anchor = 0;
    int top = 0;
    int left = 0;
    bool dropped = false;
    int marked = -1;
    // A list's column widths in pixels, as the program set them.
    std::vector<int> columnWidths;
    // A picture: the cells it had room for when last laid out.
    int pictureColumns = 0;
    int pictureRows = 0;

    // A dialog: its owner, its controls in template order, the control that
    // had the focus, and its modal run.
    HWND owner = nullptr;
    std::vector<HWND> controls;
    HWND lastFocus = nullptr;
    bool ended = false;
    int result = -1;
};
