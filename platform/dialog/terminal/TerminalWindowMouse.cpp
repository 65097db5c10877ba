// The mouse in the terminal back end, where the terminal reports it: a
// click does what it does on the desktop, and the wheel scrolls what lies
// under it. Places on the grid come from the same helpers the painter uses,
// so that a click lands on what was drawn there.
#include <algorithm>
#include <utility>

#include "CTerminalWindowSystem.h"
#include "CodePageLines.h"
#include "DialogUnitsToCells.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"

namespace {

using Kind = TerminalWindow::Kind;

// The desktop's usual double-click time.
constexpr std::chrono::milliseconds kDoubleClickTime{400};
// The lines or rows one step of the wheel scrolls, as the desktop's default.
constexpr int kWheelLines = 3;

bool Contains(CellRect rect, int column, int row)
{
    return column >= rect.left && column < rect.Right() && row >= rect.top && row < rect.Bottom();
}

int LineCount(const CString& text)
{
    return static_cast<int>(EditLines(text.View()).size());
}

// The character of `text` a click at `cells` from its start lands on: the
// one under it, or the end past the text.
int CharacterAtCell(const std::u32string& text, int cells)
{
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int width = TextWidth(std::u32string_view(&text[i], 1));
        if (cells < column + width)
            return static_cast<int>(i);
        column += width;
    }
    return static_cast<int>(text.size());
}

}  // namespace

CTerminalWindowSystem::OverlayPlaces CTerminalWindowSystem::PlaceOverlay(const Overlay& overlay) const
{
    int width = TextWidth(overlay.title) + 6;
    for (const std::u32string& line : overlay.lines)
        width = std::max(width, TextWidth(line) + 4);
    int buttons = 0;
    for (const std::u32string& choice : overlay.choices) {
        const std::u32string_view shortcut = MenuShortcut(choice);
        const int choiceWidth = overlay.menu ? TextWidth(MenuLabel(choice)) + 4 + (shortcut.empty() ? 0 : TextWidth(shortcut) + 2)
                                             : TextWidth(choice) + 7;
        buttons += choiceWidth;
        width = std::max(width, choiceWidth);
    }
    if (!overlay.menu)
        width = std::max(width, buttons + 3);
    const int height = overlay.menu ? static_cast<int>(std::ssize(overlay.choices)) + 2
                                    : static_cast<int>(std::ssize(overlay.lines)) + 5;
    width = std::min(width, m_grid.Columns());
    const TerminalWindow* owner = Find(overlay.owner);
    const CellRect over = owner != nullptr && owner->kind == Kind::Dialog ? FrameOf(overlay.owner)
                                                                          : CellRect{0, 0, m_grid.Columns(), m_grid.Rows()};
    OverlayPlaces places;
    // Centred over its owner, inside the screen.
    places.box = {std::clamp(over.left + (over.width - width) / 2, 0, std::max(0, m_grid.Columns() - width)),
                  std::clamp(over.top + (over.height - height) / 2, 0, std::max(0, m_grid.Rows() - height)), width,
                  height};
    if (overlay.menu)
        places.box = {std::clamp(overlay.at.left, 0, std::max(0, m_grid.Columns() - width)),
                      std::clamp(overlay.at.top, 0, std::max(0, m_grid.Rows() - height)), width, height};
    const CellRect box = places.box;
    int column = box.left + std::max(2, (box.width - buttons) / 2);
    for (int i = 0; i < std::ssize(overlay.choices); ++i) {
        if (overlay.menu) {
            places.choices.push_back({box.left + 1, box.top + 1 + i, box.width - 2, 1});
        } else {
            // "< Caption >" or "<[Caption]>", one blank between two.
            const int buttonWidth = TextWidth(overlay.choices[static_cast<std::size_t>(i)]) + 4;
            places.choices.push_back({column, box.Bottom() - 2, buttonWidth, 1});
            column += buttonWidth + 1;
        }
    }
    return places;
}

CellRect CTerminalWindowSystem::DroppedListCells(const TerminalWindow& window, CellRect cells, int& first) const
{
    const CComboBoxModel* combo = window.model != nullptr ? window.model->Combo() : nullptr;
    const int count = combo != nullptr ? combo->Count() : 0;
    // The template's rectangle of a combo box is that of its dropped list;
    // laid out, the field keeps one line of it. The list opens below the
    // field as far as the screen goes.
    const int asMade = DialogUnitsToCells(0, 0, 0, window.rect.bottom - window.rect.top).height - 1;
    const int room = m_grid.Rows() - (cells.top + 1) - 2;
    const int rows = std::max(1, std::min({count, asMade, room}));
    first = std::clamp(window.marked - rows + 1, 0, std::max(0, count - rows));
    return {cells.left, cells.top + 1, cells.width, rows + 2};
}

CellRect CTerminalWindowSystem::ListInside(const TerminalWindow& window, CellRect cells) const
{
    if ((window.style & WS_BORDER) != 0 && cells.width > 2 && cells.height > 2)
        return {cells.left + 1, cells.top + 1, cells.width - 2, cells.height - 2};
    return cells;
}

std::vector<int> CTerminalWindowSystem::ListColumnCells(const TerminalWindow& window) const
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
    const int firstRow = window.top;
    const int rowsShown = inside.height - 1;  // under the heading
    for (int c = 0; c < list->ColumnCount(); ++c) {
        const auto index = static_cast<std::size_t>(c);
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
        widths.push_back(std::max(given, std::min(widest, inside.width)));
    }
    return widths;
}

CellRect CTerminalWindowSystem::ListHeadingCells(HWND list, int column) const
{
    const TerminalWindow* window = Find(list);
    if (window == nullptr || window->kind != Kind::List)
        return {};
    const CellRect inside = ListInside(*window, CellsOf(list));
    const std::vector<int> widths = ListColumnCells(*window);
    if (column < 0 || column >= std::ssize(widths))
        return {};
    int left = inside.left - window->left;
    for (int c = 0; c < column; ++c)
        left += widths[static_cast<std::size_t>(c)];
    const int right = std::min(left + widths[static_cast<std::size_t>(column)], inside.Right());
    left = std::max(left, inside.left);
    if (left >= right)
        return {};
    return {left, inside.top, right - left, 1};
}

CellRect CTerminalWindowSystem::ListRowCells(HWND list, int row) const
{
    const TerminalWindow* window = Find(list);
    if (window == nullptr || window->kind != Kind::List)
        return {};
    const CellRect inside = ListInside(*window, CellsOf(list));
    const int line = inside.top + 1 + row - window->top;
    if (row < window->top || line >= inside.Bottom())
        return {};
    return {inside.left, line, inside.width, 1};
}

HWND CTerminalWindowSystem::ControlAt(HWND dialog, int column, int row) const
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr)
        return nullptr;
    for (HWND control : record->controls) {
        const TerminalWindow* window = Find(control);
        // Labels, frames and bars take no clicks: what lies under them does.
        if (window == nullptr || !window->visible || window->kind == Kind::Static ||
            window->kind == Kind::GroupBox || window->kind == Kind::Progress)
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

void CTerminalWindowSystem::HandleMouse(const TerminalEvent& event)
{
    m_modifiers = event.modifiers;
    if (m_pager != nullptr) {
        HandlePagerEvent(*m_pager, event);
        return;
    }
    if (!m_overlays.empty()) {
        HandleOverlayMouse(*m_overlays.back(), event);
        return;
    }
    if (m_closing)
        return;
    const HWND dialog = ActiveDialog();
    if (dialog == nullptr)
        return;
    if (TerminalWindow* focused = Find(m_focus); focused != nullptr && focused->dropped &&
                                                 HandleDroppedComboMouse(m_focus, *focused, event))
        return;
    // Only the window on top takes the mouse: those below wait for it, as
    // the desktop disables a modal window's owner.
    if (!Contains(FrameOf(dialog), event.column, event.row)) {
        m_mousePressed = nullptr;
        return;
    }
    const HWND control = ControlAt(dialog, event.column, event.row);
    TerminalWindow* window = Find(control);
    switch (event.kind) {
    case TerminalEventKind::Wheel:
        if (window != nullptr)
            TurnWheel(control, *window, event.wheel);
        return;
    case TerminalEventKind::MouseDown:
        if (event.button == 3 && window == nullptr) {
            // The dialog's own background: its system menu, at the pointer.
            const LPARAM point = MAKELPARAM(event.column * kDialogUnitsPerColumn, event.row * kDialogUnitsPerRow);
            m_callbacks.windowProc(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog), point);
            return;
        }
        m_mousePressed = nullptr;
        if (event.button == 1 && window != nullptr)
            PressOnControl(control, *window, event);
        return;
    case TerminalEventKind::MouseUp: {
        const HWND pressed = std::exchange(m_mousePressed, nullptr);
        // A button counts only when the mouse comes up where it went down.
        if (event.button == 1 && pressed != nullptr && pressed == control)
            Press(control, *window);
        return;
    }
    default: return;
    }
}

void CTerminalWindowSystem::PressOnControl(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const auto now = std::chrono::steady_clock::now();
    const bool twice = m_lastPress.control == control && m_lastPress.row == event.row &&
                       now - m_lastPress.at <= kDoubleClickTime;
    m_lastPress = {control, twice ? -1 : event.row, now};
    const CellRect cells = CellsOf(control);
    switch (window.kind) {
    case Kind::Button:
    case Kind::CheckBox:
        SetFocus(control);
        m_mousePressed = control;
        return;
    case Kind::Edit: {
        SetFocus(control);
        const std::u32string text = MultiByteToUtf32(window.text.View());
        const bool right = (window.style & ES_RIGHT) != 0 || (window.exStyle & WS_EX_RIGHT) != 0;
        // Only a text that shows whole from the field's left edge puts the
        // caret under the pointer; otherwise it stays at the end.
        if (!right && TextWidth(text) <= cells.width)
            window.caret = CharacterAtCell(text, event.column - cells.left);
        return;
    }
    case Kind::ComboBox: {
        SetFocus(control);
        const CComboBoxModel* combo = window.model != nullptr ? window.model->Combo() : nullptr;
        if (combo == nullptr)
            return;
        // A drop-down list opens wherever it is clicked; an editable one
        // opens at its arrow and takes the caret elsewhere.
        if (!combo->Editable() || event.column >= cells.Right() - 3) {
            window.dropped = true;
            window.marked = std::max(0, combo->Selection());
        }
        return;
    }
    case Kind::List: PressOnList(control, window, event, twice); return;
    case Kind::MultiLineEdit: SetFocus(control); return;
    default: return;
    }
}

void CTerminalWindowSystem::PressOnList(HWND control, TerminalWindow& window, const TerminalEvent& event, bool twice)
{
    SetFocus(control);
    const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
    const CellRect inside = ListInside(window, CellsOf(control));
    if (list == nullptr || !Contains(inside, event.column, event.row))
        return;
    if (event.row == inside.top) {
        // The heading: which column's part of it was clicked.
        int column = inside.left - window.left;
        const std::vector<int> widths = ListColumnCells(window);
        for (int c = 0; c < std::ssize(widths); ++c) {
            column += widths[static_cast<std::size_t>(c)];
            if (event.column < column) {
                Report(control, {ControlInput::What::ColumnClicked, c});
                return;
            }
        }
        return;
    }
    const int row = window.top + (event.row - inside.top - 1);
    if (!list->HasRow(row))
        return;
    Report(control, {ControlInput::What::ListState, row, row});
    if (twice)
        Report(control, {ControlInput::What::ListActivated, row});
}

bool CTerminalWindowSystem::HandleDroppedComboMouse(HWND combo, TerminalWindow& window, const TerminalEvent& event)
{
    int first = 0;
    const CellRect cells = CellsOf(combo);
    const CellRect list = DroppedListCells(window, cells, first);
    const CellRect items{list.left + 1, list.top + 1, list.width - 2, list.height - 2};
    const CComboBoxModel* model = window.model != nullptr ? window.model->Combo() : nullptr;
    const int count = model != nullptr ? model->Count() : 0;
    if (event.kind == TerminalEventKind::Wheel) {
        if (count > 0)
            window.marked = std::clamp(window.marked + event.wheel, 0, count - 1);
        return true;
    }
    if (Contains(items, event.column, event.row)) {
        const int item = first + (event.row - items.top);
        if (item >= count)
            return true;
        window.marked = item;
        // The item under the pointer when the button comes up is chosen.
        if (event.kind == TerminalEventKind::MouseUp && event.button == 1) {
            window.dropped = false;
            if (model->Editable())
                SetWindowText(combo, model->Item(item));
            Report(combo, {ControlInput::What::ComboChosen, item});
        }
        return true;
    }
    if (event.kind != TerminalEventKind::MouseDown)
        return true;
    // A press anywhere else closes the list and does nothing more, the
    // field's own arrow included.
    window.dropped = false;
    return true;
}

void CTerminalWindowSystem::TurnWheel(HWND control, TerminalWindow& window, int steps)
{
    const CellRect cells = CellsOf(control);
    if (window.kind == Kind::List) {
        const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
        if (list == nullptr)
            return;
        // The rows move under a selection that stays where it was.
        const int page = std::max(1, static_cast<int>(SendMessage(control, LVM_GETCOUNTPERPAGE, 0, 0)));
        window.top = std::clamp(window.top + steps * kWheelLines, 0, std::max(0, list->RowCount() - page));
    } else if (window.kind == Kind::MultiLineEdit) {
        // As the arrows scroll it: the text moves, nothing else changes.
        const int page = std::max(1, cells.height - 2);
        window.top = std::clamp(window.top + steps * kWheelLines, 0, std::max(0, LineCount(window.text) - page));
    }
}

void CTerminalWindowSystem::HandleOverlayMouse(Overlay& overlay, const TerminalEvent& event)
{
    if (event.kind == TerminalEventKind::Wheel || event.button != 1)
        return;
    const OverlayPlaces places = PlaceOverlay(overlay);
    int under = -1;
    for (int i = 0; i < std::ssize(places.choices); ++i)
        if (Contains(places.choices[static_cast<std::size_t>(i)], event.column, event.row) &&
            !(overlay.menu && overlay.choices[static_cast<std::size_t>(i)].empty()))
            under = i;
    if (event.kind == TerminalEventKind::MouseDown) {
        overlay.pressed = under;
        if (under >= 0)
            overlay.marked = under;
        // A menu closes at a press outside it; a message box waits for an answer.
        else if (overlay.menu && !Contains(places.box, event.column, event.row))
            overlay.chosen = -1;
        return;
    }
    // A menu item is chosen where the button comes up; a message box's
    // button only when it also went down on it.
    if (under >= 0 && (overlay.menu || under == overlay.pressed))
        overlay.chosen = under;
    overlay.pressed = -1;
}
