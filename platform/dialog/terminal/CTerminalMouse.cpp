#include "CTerminalMouse.h"

#include <algorithm>
#include <utility>

#include "CTerminalKeys.h"
#include "CTerminalOverlays.h"
#include "CTerminalWindows.h"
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

void CTerminalMouse::Handle(HWND dialog, const TerminalEvent& event)
{
    const HWND focus = m_windows.Focus();
    if (TerminalWindow* focused = m_windows.Find(focus);
        focused != nullptr && focused->dropped && m_overlays.HandleDroppedMouse(focus, *focused, event))
        return;
    if (!CTerminalWindows::Contains(m_windows.FrameOf(dialog), event.column, event.row)) {
        m_pressed = nullptr;
        return;
    }
    const HWND control = m_windows.ControlAt(dialog, event.column, event.row);
    TerminalWindow* window = m_windows.Find(control);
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
        m_pressed = nullptr;
        if (event.button == 1 && window != nullptr)
            PressOnControl(control, *window, event);
        return;
    case TerminalEventKind::MouseUp: {
        const HWND pressed = std::exchange(m_pressed, nullptr);
        // A button counts only when the mouse comes up where it went down.
        if (event.button == 1 && pressed != nullptr && pressed == control)
            m_keys.Press(control, *window);
        return;
    }
    default: return;
    }
}

void CTerminalMouse::Report(HWND control, const ControlInput& input) const
{
    if (m_callbacks.controlInput != nullptr)
        m_callbacks.controlInput(control, input);
}

void CTerminalMouse::PressOnControl(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const auto now = std::chrono::steady_clock::now();
    const bool twice = m_lastPress.control == control && m_lastPress.row == event.row &&
                       now - m_lastPress.at <= kDoubleClickTime;
    m_lastPress = {control, twice ? -1 : event.row, now};
    const CellRect cells = m_windows.CellsOf(control);
    switch (window.kind) {
    case Kind::Button:
    case Kind::CheckBox:
        m_windows.SetFocus(control);
        m_pressed = control;
        return;
    case Kind::Edit: {
        m_windows.SetFocus(control);
        const std::u32string text = MultiByteToUtf32(window.text.View());
        const bool right = (window.style & ES_RIGHT) != 0 || (window.exStyle & WS_EX_RIGHT) != 0;
        // Only a text that shows whole from the field's left edge puts the
        // caret under the pointer; otherwise it stays at the end.
        if (!right && TextWidth(text) <= cells.width)
            window.caret = CharacterAtCell(text, event.column - cells.left);
        return;
    }
    case Kind::ComboBox: {
        m_windows.SetFocus(control);
        const CComboBoxModel* combo = window.model != nullptr ? window.model->Combo() : nullptr;
        if (combo == nullptr)
            return;
        // A drop-down list opens wherever it is clicked; an editable one
        // opens at its arrow and takes the caret elsewhere.
        if (!combo->Editable() || event.column >= cells.Right() - 3)
            CTerminalOverlays::Drop(window);
        return;
    }
    case Kind::List: PressOnList(control, window, event, twice); return;
    case Kind::Picture: {
        // A click opens the cell under it, as on the desktop.
        m_windows.SetFocus(control);
        const CPictureModel* picture = window.model != nullptr ? window.model->Picture() : nullptr;
        const int column = event.column - cells.left;
        const int row = event.row - cells.top;
        if (picture == nullptr || column < 0 || row < 0 || column >= picture->Columns())
            return;
        const int cell = row * picture->Columns() + column;
        if (picture->HasCell(cell))
            Report(control, {ControlInput::What::PictureActivated, cell});
        return;
    }
    case Kind::MultiLineEdit: PressOnPane(control, window, event); return;
    default: return;
    }
}

void CTerminalMouse::PressOnPane(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    m_windows.SetFocus(control);
    const bool framed = (window.style & WS_BORDER) != 0 || (window.exStyle & WS_EX_CLIENTEDGE) != 0;
    const CellRect cells = m_windows.CellsOf(control);
    const CellRect inside =
        framed && cells.width > 2 && cells.height > 2 ? CellRect{cells.left + 1, cells.top + 1, cells.width - 2, cells.height - 2}
                                                      : cells;
    if (!CTerminalWindows::Contains(inside, event.column, event.row))
        return;
    // The caret goes before the character under the pointer, as a click in
    // the desktop's edit puts it; the frame and the bar keep it where it was.
    const std::string_view text = window.text.View();
    const int lines = LineCount(window.text);
    const bool bar = (window.style & WS_VSCROLL) != 0 && lines > inside.height;
    if (bar && event.column == inside.Right() - 1)
        return;
    const int top = std::clamp(window.top, 0, std::max(0, lines - inside.height));
    const int caret = PositionOfPlace(text, top + event.row - inside.top, window.left + event.column - inside.left);
    const bool moved = caret != window.caret || caret != window.anchor;
    window.caret = caret;
    window.anchor = caret;
    if (moved)
        Report(control, {ControlInput::What::SelectionMoved, caret, caret});
}

void CTerminalMouse::PressOnList(HWND control, TerminalWindow& window, const TerminalEvent& event, bool twice)
{
    m_windows.SetFocus(control);
    const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
    const CellRect inside = m_windows.ListInside(window, m_windows.CellsOf(control));
    if (list == nullptr || !CTerminalWindows::Contains(inside, event.column, event.row))
        return;
    if (event.row == inside.top) {
        // The heading: which column's part of it was clicked.
        int column = inside.left - window.left;
        const std::vector<int> widths = m_windows.ListColumnCells(window);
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
    window.anchor = row;
    Report(control, {ControlInput::What::ListState, row, row});
    if (twice)
        Report(control, {ControlInput::What::ListActivated, row});
}

void CTerminalMouse::TurnWheel(HWND control, TerminalWindow& window, int steps)
{
    const CellRect cells = m_windows.CellsOf(control);
    if (window.kind == Kind::List) {
        const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
        if (list == nullptr)
            return;
        // The rows move under a selection that stays where it was.
        const int page = m_windows.RowsShown(control);
        window.top = std::clamp(window.top + steps * kWheelLines, 0, std::max(0, list->RowCount() - page));
    } else if (window.kind == Kind::MultiLineEdit) {
        // As the arrows scroll it: the text moves, nothing else changes.
        const int page = std::max(1, cells.height - 2);
        window.top = std::clamp(window.top + steps * kWheelLines, 0, std::max(0, LineCount(window.text) - page));
    }
}
