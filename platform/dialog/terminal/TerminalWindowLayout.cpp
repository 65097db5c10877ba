// Where the terminal back end draws its windows: each dialog laid out in
// cells for the grid's size, framed and centred over its owner.
#include <algorithm>

#include "CTerminalWindowSystem.h"
#include "CellLayout.h"
#include "CodePageLines.h"
#include "DialogUnitsToCells.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"

namespace {

using Kind = TerminalWindow::Kind;
using Role = CellLayoutItem::Role;

// A caption's width as it shows: "&" marks the mnemonic, "&&" shows one.
int CaptionWidth(const CString& text, bool prefix)
{
    // Measured in whole characters, since a character of the code page may take several bytes; the
    // result is the width of the widest line.
    const std::u32string shown = MultiByteToUtf32(text.View());
    int widest = 0;
    int width = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == U'\n') {
            widest = std::max(widest, width);
            width = 0;
            continue;
        }
        // Skips the "&" and counts what follows it: "&Save" is 4 cells wide and "A&&B" is 3. An
        // "&" at the very end has nothing to mark and counts itself.
        if (prefix && shown[i] == U'&' && i + 1 < shown.size())
            ++i;
        if (shown[i] != U'\r')
            width += TextWidth(std::u32string_view(&shown[i], 1));
    }
    return std::max(widest, width);
}

// Describes one control to LayOutCells: its place as the template gives it, the role that says how
// it may be fitted, and the width its text asks for. The rectangle is passed both in cells and,
// for top and bottom, in dialog units.
CellLayoutItem ItemOf(const TerminalWindow& window)
{
    CellLayoutItem item;
    const RECT& rect = window.rect;
    item.natural = DialogUnitsToCells(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    item.unitTop = rect.top;
    item.unitBottom = rect.bottom;
    const DWORD type = window.style & SS_TYPEMASK;
    switch (window.kind) {
    case Kind::Static:
        item.role = Role::Label;
        item.align = type == SS_CENTER ? CellLayoutItem::Align::Centre
                     : type == SS_RIGHT ? CellLayoutItem::Align::Right
                                        : CellLayoutItem::Align::Left;
        // An icon leaves here without a text width, so its text claims no cells.
        if (type == SS_ICON)
            break;
        // The program's own labels keep their text; the others it sets.
        item.textWidth = CaptionWidth(window.text, (window.style & SS_NOPREFIX) == 0);
        item.setByProgram = window.id != -1;
        break;
    case Kind::GroupBox: item.role = Role::Frame; break;
    case Kind::Button:
        item.role = Role::Button;
        // "&OK" asks for 2 + 2 = 4 cells here, and as a check box for 2 + 4 = 6.
        item.textWidth = CaptionWidth(window.text, true) + 2;
        break;
    case Kind::CheckBox:
        item.role = Role::CheckBox;
        item.textWidth = CaptionWidth(window.text, true) + 4;
        break;
    case Kind::ComboBox:
        // Its rectangle is that of its dropped list; the field is one line.
        item.role = Role::Field;
        // With 8 units to a row, a box from 20 to 80 counts as ending at 36. Only the bottom edge
        // is cut; the natural cells keep the whole height.
        item.unitBottom = rect.top + std::min<int>(rect.bottom - rect.top, 2 * kDialogUnitsPerRow);
        break;
    case Kind::Edit:
    case Kind::Progress: item.role = Role::Field; break;
    case Kind::MultiLineEdit:
    case Kind::List: item.role = Role::Pane; break;
    case Kind::Dialog: break;
    }
    item.focusMark = window.kind != Kind::Static && window.kind != Kind::GroupBox && window.kind != Kind::Progress;
    return item;
}

}  // namespace

// Works out the cells of a dialog and its controls from their rectangles and the grid's size, and
// stores them in the records. Places are relative to the client area; FrameOf, CellsOf and RoomOf
// turn them into places on the screen.
void CTerminalWindowSystem::LayOut(HWND dialog)
{
    TerminalWindow* record = Find(dialog);
    if (record == nullptr || record->kind != Kind::Dialog)
        return;
    std::vector<CellLayoutItem> items;
    std::vector<TerminalWindow*> controls;
    for (HWND control : record->controls) {
        // A handle without a record is left out of both lists, so that index i means the same
        // control in the items, the controls and the layout's results.
        if (TerminalWindow* window = Find(control)) {
            items.push_back(ItemOf(*window));
            controls.push_back(window);
        }
    }
    const CellRect client = DialogUnitsToCells(0, 0, record->rect.right - record->rect.left,
                                               record->rect.bottom - record->rect.top);
    // The frame takes a cell on each side.
    const CellLayout layout = LayOutCells(items, client.width, client.height, m_grid.Columns() - 2, m_grid.Rows() - 2);
    record->cells = {0, 0, layout.width, layout.height};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i]->cells = layout.cells[i];
        controls[i]->room = layout.rooms[i];
    }
}

void CTerminalWindowSystem::Resize(int columns, int rows)
{
    // The grid changes first, because LayOut reads the space it may use from it.
    m_grid.Resize(columns, rows);
    for (HWND dialog : m_dialogs)
        LayOut(dialog);
}

// The position is worked out on every call and not stored, so it follows the owner and the grid.
// It goes up the chain of owners by calling itself, and ends at the whole screen where an owner is
// missing or hidden.
CellRect CTerminalWindowSystem::FrameOf(HWND dialog) const
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr)
        return {};
    CellRect frame{0, 0, record->cells.width + 2, record->cells.height + 2};
    const TerminalWindow* owner = Find(record->owner);
    const CellRect over = owner != nullptr && owner->visible ? FrameOf(record->owner)
                                                             : CellRect{0, 0, m_grid.Columns(), m_grid.Rows()};
    // Centred over its owner, but inside the screen where it fits: an owner
    // near an edge does not push it off.
    frame.left = std::clamp(over.left + (over.width - frame.width) / 2, 0, std::max(0, m_grid.Columns() - frame.width));
    // On 24 rows, a frame 14 high over an owner 6 high at row 16 would start at 12 and is moved up
    // to 10. A frame higher than the screen starts at row 0, since the upper limit never falls
    // below 0.
    frame.top = std::clamp(over.top + (over.height - frame.height) / 2, 0, std::max(0, m_grid.Rows() - frame.height));
    return frame;
}

CellRect CTerminalWindowSystem::CellsOf(HWND control) const
{
    const TerminalWindow* record = Find(control);
    if (record == nullptr)
        return {};
    const CellRect frame = FrameOf(record->dialog);
    CellRect cells = record->cells;
    // The added cell steps over the dialog's frame: a control 3 cells into the client area of a
    // frame at column 20 is drawn at 24.
    cells.left += frame.left + 1;
    cells.top += frame.top + 1;
    return cells;
}

CellRect CTerminalWindowSystem::RoomOf(HWND control) const
{
    const TerminalWindow* record = Find(control);
    if (record == nullptr)
        return {};
    const CellRect frame = FrameOf(record->dialog);
    // Moved exactly as CellsOf moves the control's cells, so the two stay in step on the screen.
    CellRect room = record->room;
    room.left += frame.left + 1;
    room.top += frame.top + 1;
    return room;
}

// Scrolls an edit by lines, and no further than needed, until its selection shows. Only the first
// line shown changes, never the selection.
void CTerminalWindowSystem::KeepSelectionInView(HWND control)
{
    TerminalWindow* record = Find(control);
    if (record == nullptr || record->model == nullptr)
        return;
    const CEditModel& edit = record->model->Edit();
    const std::string_view text = record->text.View();
    // A selection may run backwards, so its ends are put in order before their lines are compared.
    const int first = LineOfPosition(text, std::min(edit.SelectionStart(), edit.SelectionEnd()));
    const int last = LineOfPosition(text, std::max(edit.SelectionStart(), edit.SelectionEnd()));
    const bool framed = (record->style & WS_BORDER) != 0 || (record->exStyle & WS_EX_CLIENTEDGE) != 0;
    // At least one row, so that a pane with no height left inside its frame still gets a usable
    // top line.
    const int rows = std::max(1, CellsOf(control).height - (framed ? 2 : 0));
    if (last >= record->top + rows)
        record->top = last - rows + 1;
    if (first < record->top)
        record->top = first;
}

// Beside the controls marked as tab stops, a multi-line edit with a vertical scroll bar takes Tab
// while its text does not fit, as the keys could not scroll it otherwise.
bool CTerminalWindowSystem::TakesTab(HWND control) const
{
    const TerminalWindow* record = Find(control);
    if (record == nullptr)
        return false;
    if (record->tabStop)
        return true;
    if (record->kind != Kind::MultiLineEdit || (record->style & WS_VSCROLL) == 0)
        return false;
    // The same page needs no focus where it shows whole, as on the desktop.
    const bool framed = (record->style & WS_BORDER) != 0 || (record->exStyle & WS_EX_CLIENTEDGE) != 0;
    // A framed pane of 40 by 12 cells has 10 rows of 38 inside: ten lines of 38 fit and need no
    // focus, while an eleventh line or a longer one makes it take Tab.
    const CellRect cells = CellsOf(control);
    const int rows = cells.height - (framed ? 2 : 0);
    const int columns = cells.width - (framed ? 2 : 0);
    const std::vector<std::string_view> shown = EditLines(record->text.View());
    const int lines = static_cast<int>(shown.size());
    std::size_t widest = 0;
    for (const std::string_view line : shown)
        widest = std::max(widest, line.size());
    // A bar takes a column when the lines do not fit.
    return lines > rows || static_cast<int>(widest) > columns - (lines > rows ? 1 : 0);
}
