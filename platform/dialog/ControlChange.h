#pragma once

// What the dialog manager and a back end tell each other about a control's
// state, whose rules live above the window-system interface (CControlModel).

// Down: which part of a control's model changed, so that the back end shows
// only that. Rows, items and columns are given as the range they cover.
struct ControlChange {
    enum class What {
        All,            // everything, as when the control is made
        Check,          // a check box's state
        Selection,      // an edit's selected text, a combo box's or a list's selection
        Marks,          // a multi-line edit's marked ranges
        Value,          // a progress bar's range and position; a picture's description
        ItemInserted,   // a combo box's item `first`
        RowsInserted,   // a list's rows `first` to `last`
        RowsRemoved,    // a list's rows `first` to `last`, already gone from the model
        RowsReset,      // every row of a list gone
        ColumnInserted, // a list's column `first`
        Cells,          // the texts of rows `first` to `last` (column `column`, or all when -1); a picture's cells
        Cursor,         // a picture's cursor
    };
    What what = What::All;
    int first = 0;
    int last = -1;
    int column = -1;
};

// Up: what the user did to a control. The dialog manager brings the model up
// to date and sends the dialog the notification, if any.
struct ControlInput {
    enum class What {
        Clicked,         // a button pressed; `value` a check box's new state
        TextEdited,      // an edit's text typed into
        SelectionMoved,  // a multi-line edit's selection now runs from `value` (the anchor) to `focused` (the caret)
        ComboSelection,  // a combo box's selection moved to item `value` (-1: none)
        ComboChosen,     // item `value` chosen from a combo box's list
        ListState,       // a list's selected row `value` and focused row `focused` (-1: none)
        ListRowsSelected,    // in a list of several, rows `value` to `last` joined the selection
        ListRowsUnselected,  // in a list of several, rows `value` to `last` left the selection
        ListFocus,       // a list's focused row is now `value` (-1: none), the selection as it was
        ListActivated,   // a list's row `value` opened (Enter, double click)
        ColumnClicked,   // a list's heading `value` clicked
        PictureCursor,   // a picture's cursor put on cell `value`
        PictureActivated,  // a picture's cell `value` opened (a click, Enter)
        PictureResized,  // another number of a picture's cells fits
    };
    What what = What::Clicked;
    int value = -1;
    int focused = -1;
    int last = -1;
};
