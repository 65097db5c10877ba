/*
 * Holds the records behind the terminal's window handles and works out, in cells, where each
 * dialog and control lies. LayOut turns a dialog's rectangles and captions into cells relative to
 * its client area and stores them in the records. FrameOf, CellsOf and RoomOf later add the
 * dialog's place on the grid, computed afresh at each call, so a dialog follows its owner without
 * a new layout. A layout does depend on the grid's size at the time, so LayOutAll has to follow a
 * change of it. The list, combo box and edit functions build on those cells and on the scroll
 * offsets (`top`, `left`) kept in the same records.
 */
#include "CTerminalWindows.h"

#include <algorithm>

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
    // Measured in decoded characters, since the bytes of the code page say nothing about cells. A
    // caption of several lines is as wide as its widest one.
    const std::u32string shown = MultiByteToUtf32(text.View());
    int widest = 0;
    int width = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == U'\n') {
            widest = std::max(widest, width);
            width = 0;
            continue;
        }
        // Steps over the "&" and counts the character after it, whatever it is: "&Save" gives 4
        // and "A && B" gives 5. An "&" at the very end has nothing to mark and is counted itself.
        if (prefix && shown[i] == U'&' && i + 1 < shown.size())
            ++i;
        if (shown[i] != U'\r')
            width += TextWidth(std::u32string_view(&shown[i], 1));
    }
    return std::max(widest, width);
}

// Describes one control to the layout: the cells its rectangle comes to, its edges in dialog
// units, its role, and the width its text needs where that matters. A kind that sets no text width
// is placed by its rectangle and role alone.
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
        // An icon's text is no caption to show, so it leaves before any width is measured.
        if (type == SS_ICON)
            break;
        // The program's own labels keep their text; the others it sets.
        item.textWidth = CaptionWidth(window.text, (window.style & SS_NOPREFIX) == 0);
        // An id of -1 is the usual one for labels the program never addresses; any other id means
        // the text may change later.
        item.setByProgram = window.id != -1;
        break;
    case Kind::GroupBox: item.role = Role::Frame; break;
    case Kind::Button:
        item.role = Role::Button;
        // The caption and two cells more for the button's own marks; a check box below needs four.
        item.textWidth = CaptionWidth(window.text, true) + 2;
        break;
    case Kind::CheckBox:
        item.role = Role::CheckBox;
        item.textWidth = CaptionWidth(window.text, true) + 4;
        break;
    case Kind::ComboBox:
        // Its rectangle is that of its dropped list; the field is one line.
        item.role = Role::Field;
        // Cuts the dropped height to two rows of units at most, so that the layout does not hold
        // the space of the open list against the controls below it.
        item.unitBottom = rect.top + std::min<int>(rect.bottom - rect.top, 2 * kDialogUnitsPerRow);
        break;
    case Kind::Edit:
    case Kind::Progress: item.role = Role::Field; break;
    case Kind::MultiLineEdit:
    case Kind::List:
    case Kind::Picture: item.role = Role::Pane; break;
    case Kind::Dialog: break;
    }
    // The mark is drawn outside the control's own cells, so the layout has to know which controls
    // need room for one.
    item.focusMark = window.takesFocus;
    return item;
}

}  // namespace

HWND CTerminalWindows::Add(const TerminalWindow& window)
{
    // A handle is a running number, not an address, and must never be dereferenced. Numbers are
    // not given out again, so a handle kept after Erase finds nothing rather than some newer
    // window.
    HWND handle = reinterpret_cast<HWND>(m_next++);
    m_windows.emplace(handle, window);
    if (window.kind == Kind::Dialog)
        m_dialogs.push_back(handle);
    return handle;
}

// Removes this one record only: a dialog's controls have records of their own and stay until they
// are erased too. The focus is left null here, which is the state ReturnFocus looks for.
void CTerminalWindows::Erase(HWND window)
{
    if (m_focus == window)
        m_focus = nullptr;
    m_windows.erase(window);
    std::erase(m_dialogs, window);
}

// The pointer stays good while other windows are added, as the map's elements do not move, but not
// past the Erase of this window. Null and unknown handles give null, which the other methods rely
// on instead of checking handles themselves.
TerminalWindow* CTerminalWindows::Find(HWND window)
{
    auto it = m_windows.find(window);
    return it != m_windows.end() ? &it->second : nullptr;
}

const TerminalWindow* CTerminalWindows::Find(HWND window) const
{
    auto it = m_windows.find(window);
    return it != m_windows.end() ? &it->second : nullptr;
}

HWND CTerminalWindows::ActiveDialog() const
{
    // From the newest dialog down, passing over hidden ones, so a dialog made but not yet shown
    // does not take the keys from the one below.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        const TerminalWindow* record = Find(*it);
        if (record != nullptr && record->visible)
            return *it;
    }
    return nullptr;
}

// An unknown or null handle leaves the focus where it is. The control is also noted in its dialog
// as `lastFocus`, from which Activate and ReturnFocus restore it.
void CTerminalWindows::SetFocus(HWND window)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return;
    m_focus = window;
    if (TerminalWindow* dialog = Find(record->dialog)) {
        dialog->lastFocus = window;
        if (record->kind == Kind::Edit || record->kind == Kind::ComboBox) {
            // A field's caret counts characters, not bytes, and the anchor goes with it so that no
            // selection is left between them.
            record->caret = static_cast<int>(MultiByteToUtf32(record->text.View()).size());
            record->anchor = record->caret;
        }
    }
}

void CTerminalWindows::Activate(HWND dialog)
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr)
        return;
    // Focus already inside the dialog is left alone; setting it again would throw a field's caret
    // to the end of its text.
    const TerminalWindow* focused = Find(m_focus);
    if (focused != nullptr && focused->dialog == dialog)
        return;
    if (record->lastFocus != nullptr) {
        SetFocus(record->lastFocus);
        return;
    }
    // The first activation: `controls` is in template order, so the first visible tab stop wins.
    // With none, the focus does not change.
    for (HWND control : record->controls) {
        const TerminalWindow* candidate = Find(control);
        if (candidate != nullptr && candidate->tabStop && candidate->visible) {
            SetFocus(control);
            return;
        }
    }
}

// Acts only when nothing has the focus, as after Erase of the window that had it. It sets
// `m_focus` directly and not through SetFocus, so a field below keeps its caret where the user
// left it.
void CTerminalWindows::ReturnFocus()
{
    if (m_focus != nullptr)
        return;
    if (const TerminalWindow* below = Find(ActiveDialog()))
        m_focus = below->lastFocus;
}

void CTerminalWindows::SetText(HWND window, const CString& text)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return;
    record->text = text;
    if (record->kind == Kind::Edit || record->kind == Kind::ComboBox) {
        record->caret = static_cast<int>(MultiByteToUtf32(text.View()).size());
        record->anchor = record->caret;
    }
    // A page of text starts again from its beginning, since the old scroll offsets and caret
    // belong to the text just replaced.
    if (record->kind == Kind::MultiLineEdit) {
        record->top = 0;
        record->left = 0;
        record->caret = 0;
        record->anchor = 0;
    }
    // A label's or button's text may need cells its place lacks, or give
    // back those an earlier one took.
    if (record->kind == Kind::Static || record->kind == Kind::Button)
        LayOut(record->dialog);
}

CString CTerminalWindows::ShownText(HWND window) const
{
    const TerminalWindow* record = Find(window);
    if (record == nullptr)
        return {};
    // A drop-down list's field shows its selected item and nothing else.
    if (record->kind == Kind::ComboBox && record->model != nullptr && record->model->Combo() != nullptr &&
        !record->model->Combo()->Editable()) {
        const CComboBoxModel& combo = *record->model->Combo();
        // A selection below 0 means no item is chosen, and the field shows empty. An editable
        // combo box, or one without a model yet, falls through to the record's text.
        return combo.Selection() >= 0 ? combo.Item(combo.Selection()) : CString();
    }
    return record->text;
}

void CTerminalWindows::LayOut(HWND dialog)
{
    TerminalWindow* record = Find(dialog);
    if (record == nullptr || record->kind != Kind::Dialog)
        return;
    // The two vectors run in step: a handle without a record is left out of both, so that index i
    // names the same control in `items`, `controls` and the layout's results.
    std::vector<CellLayoutItem> items;
    std::vector<TerminalWindow*> controls;
    for (HWND control : record->controls) {
        if (TerminalWindow* window = Find(control)) {
            items.push_back(ItemOf(*window));
            controls.push_back(window);
        }
    }
    const CellRect client = DialogUnitsToCells(0, 0, record->rect.right - record->rect.left,
                                               record->rect.bottom - record->rect.top);
    // The frame takes a cell on each side.
    const CellLayout layout = LayOutCells(items, client.width, client.height, m_grid.Columns() - 2, m_grid.Rows() - 2);
    // For a dialog only the size counts here; its place comes from FrameOf. On a grid of 80 by 25
    // the layout is given at most 78 by 23.
    record->cells = {0, 0, layout.width, layout.height};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i]->cells = layout.cells[i];
        controls[i]->room = layout.rooms[i];
    }
}

void CTerminalWindows::LayOutAll()
{
    for (HWND dialog : m_dialogs)
        LayOut(dialog);
}

// Goes up through the owners, each frame centred over the next shown one, or over the whole grid
// where there is none, so owners must not form a ring. Contents of 40 by 10 on an 80 by 25 grid
// make a frame of 42 by 12 at column 19, row 6.
CellRect CTerminalWindows::FrameOf(HWND dialog) const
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
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // frame larger than the grid therefore starts at 0 and runs over the far edge.
    frame.top = std::clamp(over.top + (over.height - frame.height) / 2, 0, std::max(0, m_grid.Rows() - frame.height));
    return frame;
}

// Stored cells count from the dialog's client area; the extra 1 steps over the frame's edge. An
// unknown handle gives an empty rectangle, which contains no cell.
CellRect CTerminalWindows::CellsOf(HWND control) const
{
    const TerminalWindow* record = Find(control);
    if (record == nullptr)
        return {};
    const CellRect frame = FrameOf(record->dialog);
    CellRect cells = record->cells;
    cells.left += frame.left + 1;
    cells.top += frame.top + 1;
    return cells;
}

CellRect CTerminalWindows::RoomOf(HWND control) const
{
    const TerminalWindow* record = Find(control);
    if (record == nullptr)
        return {};
    const CellRect frame = FrameOf(record->dialog);
    CellRect room = record->room;
    room.left += frame.left + 1;
    room.top += frame.top + 1;
    return room;
}

HWND CTerminalWindows::ControlAt(HWND dialog, int column, int row) const
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr)
        return nullptr;
    // Where controls overlap, the first in template order takes the click.
    for (HWND control : record->controls) {
        const TerminalWindow* window = Find(control);
        // Labels, frames and bars take no clicks: what lies under them does.
        if (window == nullptr || !window->visible || !window->takesFocus)
            continue;
        CellRect cells = CellsOf(control);
        // A combo box's place is that of its open list; closed, it is its field.
        if (window->kind == Kind::ComboBox)
            cells.height = 1;
        if (Contains(cells, column, row))
            return control;
    }
    return nullptr;
}

CellRect CTerminalWindows::ListInside(const TerminalWindow& window, CellRect cells) const
{
    // A border is taken off only where something remains inside it; a smaller list keeps all its
    // cells. `cells` may be relative to the dialog or to the grid, and the result is in the same
    // terms.
    if ((window.style & WS_BORDER) != 0 && cells.width > 2 && cells.height > 2)
        return {cells.left + 1, cells.top + 1, cells.width - 2, cells.height - 2};
    return cells;
}

std::vector<int> CTerminalWindows::ListColumnCells(const TerminalWindow& window) const
{
    // The program's widths, else the heading's.
    std::vector<int> widths;
    const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
    if (list == nullptr)
        return widths;
    // The program sizes its columns in the desktop's pixels, about seven to
    // an average character of its font; a column keeps room for its whole
    // heading, which names what it holds.
    constexpr int kDesktopPixelsPerCharacter = 7;
    const CellRect inside = ListInside(window, window.cells);
    // Only the rows in view are measured, so the widths can change as the list scrolls. Drawing
    // and hit testing must both ask for them anew.
    const int firstRow = window.top;
    const int rowsShown = inside.height - 1;  // under the heading
    for (int c = 0; c < list->ColumnCount(); ++c) {
        const auto index = static_cast<std::size_t>(c);
        // A width set for this window goes before the model's; a negative one means not set. If
        // both are negative, the heading alone decides.
        const int pixels = index < window.columnWidths.size() && window.columnWidths[index] >= 0
                               ? window.columnWidths[index]
                               : list->ColumnAt(c).width;
        const int heading = TextWidth(MultiByteToUtf32(list->ColumnAt(c).heading.View())) + 1;
        const int given = pixels >= 0 ? std::max({1, heading, pixels / kDesktopPixelsPerCharacter}) : heading + 1;
        // A terminal's characters do not shrink as a desktop's font does: a
        // column widens to its widest text shown (and the cell between
        // columns), as far as the list shows at once, so that a number such
        // as a size of terabytes is never cut. What is wider still is cut
        // with a mark when drawn.
        int widest = 0;
        for (int row = firstRow; row < firstRow + rowsShown && list->HasRow(row); ++row)
            widest = std::max(widest, TextWidth(MultiByteToUtf32(list->Text(row, c).View())) + 1);
        // With the heading "Size" (5 with its gap) and 70 pixels, `given` is 10; a shown text of
        // 12 cells widens the column to 13. The list's width limits only this widening, not
        // `given`.
        widths.push_back(std::max(given, std::min(widest, inside.width)));
    }
    return widths;
}

CellRect CTerminalWindows::ListHeadingCells(HWND list, int column) const
{
    const TerminalWindow* window = Find(list);
    if (window == nullptr || window->kind != Kind::List)
        return {};
    const CellRect inside = ListInside(*window, CellsOf(list));
    const std::vector<int> widths = ListColumnCells(*window);
    if (column < 0 || column >= std::ssize(widths))
        return {};
    // Sideways scrolling is in cells, so a column may begin left of the pane. With the inside at
    // 5, scrolled by 8 and a first width of 10, column 0 runs from -3 to 7 and is cut to the two
    // cells at 5 and 6.
    int left = inside.left - window->left;
    for (int c = 0; c < column; ++c)
        left += widths[static_cast<std::size_t>(c)];
    const int right = std::min(left + widths[static_cast<std::size_t>(column)], inside.Right());
    left = std::max(left, inside.left);
    if (left >= right)
        return {};
    return {left, inside.top, right - left, 1};
}

CellRect CTerminalWindows::ListRowCells(HWND list, int row) const
{
    const TerminalWindow* window = Find(list);
    if (window == nullptr || window->kind != Kind::List)
        return {};
    const CellRect inside = ListInside(*window, CellsOf(list));
    // The 1 is the heading's line. The model is not asked whether the row exists: one past its end
    // still gets a line while the pane has room.
    const int line = inside.top + 1 + row - window->top;
    if (row < window->top || line >= inside.Bottom())
        return {};
    return {inside.left, line, inside.width, 1};
}

int CTerminalWindows::RowsShown(HWND list) const
{
    // Below its frame and heading.
    return std::max(1, CellsOf(list).height - 2 - 1);
}

bool CTerminalWindows::EnsureRowVisible(HWND list, int row)
{
    TerminalWindow* record = Find(list);
    if (record == nullptr || record->kind != Kind::List)
        return false;
    // Scrolls no further than needed: with 10 rows shown from 0, row 12 moves the top to 3, making
    // it the last one shown.
    const int rows = RowsShown(list);
    if (row < record->top)
        record->top = row;
    else if (row >= record->top + rows)
        record->top = row - rows + 1;
    return true;
}

// `cells` must be the field's place on the grid, since the space below it is measured against the
// grid's rows. The result includes the list's frame, and an empty list still gets one row.
CellRect CTerminalWindows::DroppedListCells(const TerminalWindow& window, CellRect cells, int& first) const
{
    const CComboBoxModel* combo = window.model != nullptr ? window.model->Combo() : nullptr;
    const int count = combo != nullptr ? combo->Count() : 0;
    // The template's rectangle of a combo box is that of its dropped list;
    // laid out, the field keeps one line of it. The list opens below the
    // field as far as the screen goes.
    const int asMade = DialogUnitsToCells(0, 0, 0, window.rect.bottom - window.rect.top).height - 1;
    // Less the rows down to and including the field, and two for the list's frame: a field on row
    // 10 of 25 leaves 12.
    const int room = m_grid.Rows() - (cells.top + 1) - 2;
    const int rows = std::max(1, std::min({count, asMade, room}));
    // Keeps the marked item in view, on the last line once it is past the first page: with 30
    // items, 8 rows and item 9 marked, the list starts at 2. With nothing marked (-1) it starts at
    // 0.
    first = std::clamp(window.marked - rows + 1, 0, std::max(0, count - rows));
    return {cells.left, cells.top + 1, cells.width, rows + 2};
}

void CTerminalWindows::KeepSelectionInView(HWND control)
{
    TerminalWindow* record = Find(control);
    if (record == nullptr || record->model == nullptr)
        return;
    const CEditModel& edit = record->model->Edit();
    const std::string_view text = record->text.View();
    // The selection comes from the model, not from the record's caret, and its ends may be in
    // either order.
    const int first = LineOfPosition(text, std::min(edit.SelectionStart(), edit.SelectionEnd()));
    const int last = LineOfPosition(text, std::max(edit.SelectionStart(), edit.SelectionEnd()));
    const bool framed = (record->style & WS_BORDER) != 0 || (record->exStyle & WS_EX_CLIENTEDGE) != 0;
    const int rows = std::max(1, CellsOf(control).height - (framed ? 2 : 0));
    if (last >= record->top + rows)
        record->top = last - rows + 1;
    if (first < record->top)
        record->top = first;
}

void CTerminalWindows::KeepCaretInView(HWND control)
{
    TerminalWindow* record = Find(control);
    if (record == nullptr)
        return;
    const std::string_view text = record->text.View();
    const LinePlace place = PlaceOfPosition(text, record->caret);
    const bool framed = (record->style & WS_BORDER) != 0 || (record->exStyle & WS_EX_CLIENTEDGE) != 0;
    const CellRect cells = CellsOf(control);
    const int rows = std::max(1, cells.height - (framed ? 2 : 0));
    const int lines = static_cast<int>(EditLines(text).size());
    // The bar takes a column where the lines do not fit, as the painter draws it.
    const bool bar = (record->style & WS_VSCROLL) != 0 && lines > rows;
    // The same width as drawn, or the caret could end up under the bar: a framed pane of 42 cells
    // with a bar has 39 columns.
    const int columns = std::max(1, cells.width - (framed ? 2 : 0) - (bar ? 1 : 0));
    if (place.line >= record->top + rows)
        record->top = place.line - rows + 1;
    if (place.line < record->top)
        record->top = place.line;
    // `left` counts bytes of the line. With 39 columns, a caret at byte 50 moves it from 0 to 12,
    // which puts the caret in the last column.
    if (place.byte >= record->left + columns)
        record->left = place.byte - columns + 1;
    if (place.byte < record->left)
        record->left = place.byte;
}

// Concerns only visible multi-line edits with a vertical scroll bar. The answer depends on the
// present text and cells, so it can change after SetText or a new layout and should not be kept.
bool CTerminalWindows::WantsTabStop(HWND control) const
{
    const TerminalWindow* record = Find(control);
    if (record == nullptr || !record->visible || record->kind != Kind::MultiLineEdit ||
        (record->style & WS_VSCROLL) == 0)
        return false;
    // The same page needs no focus where it shows whole, as on the desktop.
    const bool framed = (record->style & WS_BORDER) != 0 || (record->exStyle & WS_EX_CLIENTEDGE) != 0;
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
