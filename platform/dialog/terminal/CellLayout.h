#pragma once

#include <span>
#include <vector>

#include "CCellGrid.h"

// Lays a dialog's controls out in cells for the room a terminal gives it.
// Dialog units map to cells four across and eight down, but a terminal's
// text does not scale as a proportional font does: a Japanese character
// takes two cells, so a label sized for its text on the desktop is too
// narrow here. The layout therefore keeps every control where its dialog
// units put it and then, without ever covering another control, gives
// each fixed text the cells it needs, keeps what a group box holds inside
// its frame, reflows the controls into a narrow screen and takes spare rows
// out of a short one. Last, a text the program set that its room cannot
// hold takes the free cells it needs beside it, so that a number shows
// whole wherever the screen has the cells for it.

struct CellLayoutItem {
    enum class Role : unsigned char {
        Label,     // a static text
        Frame,     // a group box: only its border is drawn
        Button,    // one row, with the focus mark before it
        CheckBox,  // one row, with the focus mark before it
        Field,     // an edit, a combo box or a progress bar: one row
        Pane,      // a multi-line edit or a list: as tall as it is given
    };
    enum class Align : unsigned char { Left, Centre, Right };

    Role role = Role::Label;
    Align align = Align::Left;
    // Where dialog units put it, in cells of the client area.
    CellRect natural;
    // Its vertical extent in dialog units, which pairs a label with the
    // field beside it more finely than whole rows can.
    int unitTop = 0;
    int unitBottom = 0;
    // The cells its text needs on one line; 0 when it needs nothing more
    // than its place.
    int textWidth = 0;
    // A label whose text the program sets: it may spill into free cells
    // beside it when drawn, as far as its room reaches; its textWidth is
    // that of the text it holds now, which takes free cells of its own only
    // where even its room is too narrow for it.
    bool setByProgram = false;
    // The focus mark takes the cell before the control.
    bool focusMark = false;
};

struct CellLayout {
    // The client area's size in cells.
    int width = 0;
    int height = 0;
    // Per item, in the order given: where it is drawn (without its focus
    // mark), and where its text may reach (its place and the free cells
    // beside it).
    std::vector<CellRect> cells;
    std::vector<CellRect> rooms;
};

// The layout of `items` in a client area of at most `maxWidth` by
// `maxHeight` cells; `naturalWidth` and `naturalHeight` are the client
// area's size from its dialog units. When even the smallest layout is
// taller than `maxHeight`, the result is that smallest layout: the screen
// cuts it.
CellLayout LayOutCells(std::span<const CellLayoutItem> items, int naturalWidth, int naturalHeight, int maxWidth,
                       int maxHeight);
