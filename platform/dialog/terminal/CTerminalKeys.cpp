/*
 * Turns a key for the dialog on top into work on the focused control. Handle offers it to the
 * message filter, then a handler is chosen by the control's kind; a handler returns true when it
 * has used the key up, even if nothing moved. Caret, anchor, scrolling and field text change in
 * the TerminalWindow at once, while the models are only read: checks, selections and cursors are
 * reported to the controlInput callback instead. The caret counts bytes in a pane but characters
 * in a field, and a list's anchor is a row.
 */
#include "CTerminalKeys.h"

#include <algorithm>
#include <climits>

#include "CTerminalOverlays.h"
#include "CTerminalWindows.h"
#include "CodePageLines.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"
#include "platform/text/CodePage.h"

namespace {

using Kind = TerminalWindow::Kind;

// F4 opens a combo box's list, as on the desktop.
constexpr int kF4 = VK_F1 + 3;

std::u32string ToUtf32(const CString& text)
{
    return MultiByteToUtf32(text.View());
}

CString FromUtf32(const std::u32string& text)
{
    std::string utf8;
    for (char32_t ch : text)
        AppendUtf8(utf8, ch);
    return CString(Utf8ToMultiByte(utf8));
}

}  // namespace

void CTerminalKeys::Handle(HWND dialog, const TerminalEvent& event)
{
    // The filter sees the key as a desktop key message, with Alt making it WM_SYSKEYDOWN. A
    // character that comes without a virtual key skips the filter.
    if (event.virtualKey != 0 && m_callbacks.messageFilter != nullptr) {
        MSG msg;
        msg.hwnd = m_windows.Focus() != nullptr ? m_windows.Focus() : dialog;
        msg.message = (event.modifiers & kModAlt) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(event.virtualKey);
        msg.lParam = 1;
        if (m_callbacks.messageFilter(MSGF_DIALOGBOX, &msg) != FALSE)
            return;
    }
    // The filter may have closed the dialog or moved the focus.
    const HWND focus = m_windows.Focus();
    if (TerminalWindow* focused = m_windows.Find(focus))
        HandleControlKey(focus, *focused, event);
}

void CTerminalKeys::Press(HWND control, const TerminalWindow& window) const
{
    if (window.kind == Kind::CheckBox) {
        // The box is not changed here; the state it should take is reported. A checked box asks to
        // be unchecked, and one in another state, or without a model, to be checked.
        const bool checked = window.model != nullptr && window.model->Check() == BST_CHECKED;
        Report(control, {ControlInput::What::Clicked, checked ? BST_UNCHECKED : BST_CHECKED});
    } else if (window.kind == Kind::Button) {
        Report(control, {ControlInput::What::Clicked});
    }
}

void CTerminalKeys::Report(HWND control, const ControlInput& input) const
{
    if (m_callbacks.controlInput != nullptr)
        m_callbacks.controlInput(control, input);
}

bool CTerminalKeys::HandleControlKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    switch (window.kind) {
    case Kind::Button:
    case Kind::CheckBox:
        if (event.virtualKey == VK_SPACE && event.modifiers == 0) {
            Press(control, window);
            return true;
        }
        return false;
    case Kind::Edit: return HandleEditKey(control, window, event);
    case Kind::MultiLineEdit: return HandlePaneKey(control, window, event);
    case Kind::ComboBox: return HandleComboKey(control, window, event);
    case Kind::List: return HandleListKey(control, window, event);
    case Kind::Picture: return HandlePictureKey(control, window, event);
    default: return false;
    }
}

bool CTerminalKeys::HandlePaneKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    // Ctrl and Alt with a key are commands, not the caret's, as on the
    // desktop; Shift with one draws the selection out from where it began.
    if ((event.modifiers & (kModCtrl | kModAlt)) != 0)
        return false;
    const std::string_view text = window.text.View();
    const int lines = static_cast<int>(EditLines(text).size());
    const int page = std::max(1, m_windows.CellsOf(control).height - 2);
    // The caret is a byte offset into the whole text, split here into a line and a byte in it;
    // PositionOfPlace joins them again. INT_MAX as the byte asks for the line's end.
    const LinePlace place = PlaceOfPosition(text, window.caret);
    int caret = window.caret;
    // Up and down keep the caret's column of bytes, which in a dump is the
    // same byte of the next row.
    switch (event.virtualKey) {
    case VK_UP: caret = PositionOfPlace(text, std::max(0, place.line - 1), place.byte); break;
    case VK_DOWN: caret = PositionOfPlace(text, std::min(lines - 1, place.line + 1), place.byte); break;
    case VK_PRIOR: caret = PositionOfPlace(text, std::max(0, place.line - page), place.byte); break;
    case VK_NEXT: caret = PositionOfPlace(text, std::min(lines - 1, place.line + page), place.byte); break;
    case VK_LEFT: caret = std::max(0, caret - 1); break;
    case VK_RIGHT: caret = std::min(PositionOfPlace(text, lines - 1, INT_MAX), caret + 1); break;
    case VK_HOME: caret = PositionOfPlace(text, place.line, 0); break;
    case VK_END: caret = PositionOfPlace(text, place.line, INT_MAX); break;
    default: return false;
    }
    // Without Shift the anchor joins the caret and the selection is gone. From 5 for both,
    // Shift+Right selects 5 to 6, and a plain Left then brings both back to 5.
    const int anchor = (event.modifiers & kModShift) != 0 ? window.anchor : caret;
    // Losing the selection counts as a move too: Home at the start of a line leaves the caret
    // alone, yet must be reported if text was selected.
    const bool moved = caret != window.caret || anchor != window.anchor;
    window.caret = caret;
    window.anchor = anchor;
    m_windows.KeepCaretInView(control);
    if (moved)
        Report(control, {ControlInput::What::SelectionMoved, anchor, caret});
    return true;
}

bool CTerminalKeys::HandleComboKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const CComboBoxModel* combo = window.model != nullptr ? window.model->Combo() : nullptr;
    if (combo == nullptr)
        return false;
    const bool alt = (event.modifiers & kModAlt) != 0;
    if (event.virtualKey == kF4 || (alt && event.virtualKey == VK_DOWN)) {
        CTerminalOverlays::Drop(window);
        return true;
    }
    if (!alt && (event.virtualKey == VK_UP || event.virtualKey == VK_DOWN) && combo->Count() > 0) {
        const int step = event.virtualKey == VK_UP ? -1 : 1;
        // The clamp also serves a selection of -1, from which Down and Up both reach item 0. At
        // either end of the list the same item is reported again.
        const int next = std::clamp(combo->Selection() + step, 0, combo->Count() - 1);
        // The field gets the item's text before the selection is reported, so whoever is told
        // finds the new text there.
        if (combo->Editable())
            m_windows.SetText(control, combo->Item(next));
        Report(control, {ControlInput::What::ComboSelection, next});
        return true;
    }
    return combo->Editable() && HandleEditKey(control, window, event);
}

bool CTerminalKeys::HandleEditKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    std::u32string text = ToUtf32(window.text);
    const int length = static_cast<int>(text.size());
    // The stored positions may lie past the end of the present text, where erase and insert would
    // throw.
    window.caret = std::clamp(window.caret, 0, length);
    window.anchor = std::clamp(window.anchor, 0, length);
    // What the program selected goes with the next key that edits, as in a
    // desktop field; a key that only moves the caret lets it go.
    const int selectionStart = std::min(window.anchor, window.caret);
    const int selectionEnd = std::max(window.anchor, window.caret);
    const bool selected = selectionStart < selectionEnd;
    const bool typed = event.character >= 0x20 && (event.modifiers & (kModCtrl | kModAlt)) == 0;
    const bool readOnly = (window.style & ES_READONLY) != 0;
    bool edited = false;
    // With "abcdef", anchor 1 and caret 4, typing x first removes "bcd" and puts the caret at 1,
    // then inserts: "axef" with the caret at 2.
    const auto eraseSelection = [&] {
        text.erase(static_cast<std::size_t>(selectionStart), static_cast<std::size_t>(selectionEnd - selectionStart));
        window.caret = selectionStart;
        edited = true;
    };
    switch (event.virtualKey) {
    // With a selection the arrows go to its start or end, not one character on. Shift is not
    // looked at: unlike in a pane, the anchor follows the caret below in any case.
    case VK_LEFT: window.caret = selected ? selectionStart : std::max(0, window.caret - 1); break;
    case VK_RIGHT: window.caret = selected ? selectionEnd : std::min(length, window.caret + 1); break;
    case VK_HOME: window.caret = 0; break;
    case VK_END: window.caret = length; break;
    case VK_BACK:
        if (readOnly)
            break;
        if (selected) {
            eraseSelection();
        } else if (window.caret > 0) {
            text.erase(static_cast<std::size_t>(window.caret - 1), 1);
            --window.caret;
            edited = true;
        }
        break;
    case VK_DELETE:
        if (readOnly)
            break;
        if (selected) {
            eraseSelection();
        } else if (window.caret < length) {
            text.erase(static_cast<std::size_t>(window.caret), 1);
            edited = true;
        }
        break;
    default:
        // A character typed into a read-only field is used up without effect, while a key that is
        // no text is left unused. Both leave the selection standing.
        if (!typed || readOnly)
            return typed;
        if (selected)
            eraseSelection();
        text.insert(static_cast<std::size_t>(window.caret), 1, event.character);
        ++window.caret;
        edited = true;
        break;
    }
    window.anchor = window.caret;
    if (!edited)
        return true;
    const int caret = window.caret;
    window.text = FromUtf32(text);
    window.caret = caret;
    window.anchor = caret;
    // The report does not carry the text, so text, caret and anchor are stored before it goes out.
    Report(control, {ControlInput::What::TextEdited});
    return true;
}

bool CTerminalKeys::HandlePictureKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const CPictureModel* picture = window.model != nullptr ? window.model->Picture() : nullptr;
    if (picture == nullptr || event.modifiers != 0)
        return false;
    if (event.virtualKey == VK_RETURN) {
        if (picture->HasCell(picture->Cursor()))
            Report(control, {ControlInput::What::PictureActivated, picture->Cursor()});
        return true;
    }
    const int cell = picture->CellAfterKey(event.virtualKey);
    if (cell < 0)
        return false;
    // A key that leads to the cell the cursor is already on is used up but not reported.
    if (cell != picture->Cursor())
        Report(control, {ControlInput::What::PictureCursor, cell});
    return true;
}

bool CTerminalKeys::HandleListKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
    if (list == nullptr)
        return false;
    // The keys for several rows go first, since their Shift or Ctrl would be turned away just
    // below. What is left, plain arrows included, works as in a list of single selection.
    if (list->Multiple() && HandleSeveralKey(control, window, *list, event))
        return true;
    if (event.modifiers != 0)
        return false;
    const int rows = list->RowCount();
    const int page = m_windows.RowsShown(control);
    // With no focused or selected row this is negative, and Down from -1 reaches row 0, as does
    // Up.
    const int from = list->FocusedRow() >= 0 ? list->FocusedRow() : list->SelectedRow();
    int to = from;
    switch (event.virtualKey) {
    case VK_UP: to = std::max(0, from - 1); break;
    case VK_DOWN: to = std::min(rows - 1, from + 1); break;
    case VK_HOME: to = CListModel::RowAfterKey(CListModel::PageKey::Home, from, rows, window.top, page); break;
    case VK_END: to = CListModel::RowAfterKey(CListModel::PageKey::End, from, rows, window.top, page); break;
    case VK_PRIOR: to = CListModel::RowAfterKey(CListModel::PageKey::PageUp, from, rows, window.top, page); break;
    case VK_NEXT: to = CListModel::RowAfterKey(CListModel::PageKey::PageDown, from, rows, window.top, page); break;
    case VK_LEFT:
    case VK_RIGHT: {
        // Columns wider than the list: the arrows scroll a column sideways.
        const std::vector<int> widths = m_windows.ListColumnCells(window);
        const int shown = m_windows.ListInside(window, m_windows.CellsOf(control)).width;
        int total = 0;
        int to = 0;
        // Right looks for the first column that starts beyond the left edge, Left for the last one
        // that starts before it; `to` stays 0 when there is none.
        for (int width : widths) {
            if (event.virtualKey == VK_RIGHT ? total > window.left && to <= window.left
                                             : total < window.left)
                to = total;
            total += width;
        }
        const int last = std::max(0, total - shown);
        // With columns of 10, 8 and 12 cells and 15 shown, `last` is 15: Right goes from 0 to 10,
        // then to 15 rather than 18, so that no blank follows the last column. Left goes from 15
        // back to 10. Only the view moves, so nothing is reported.
        window.left = event.virtualKey == VK_RIGHT ? (to > window.left ? std::min(to, last) : last) : std::min(to, last);
        return true;
    }
    case VK_RETURN:
        // The dialog manager leaves Enter to a list: it opens the row.
        if (list->SelectedRow() >= 0)
            Report(control, {ControlInput::What::ListActivated, list->SelectedRow()});
        return true;
    default: return false;
    }
    // In an empty list Down has made `to` -1, which must not reach the calls below.
    if (rows == 0)
        return true;
    m_windows.EnsureRowVisible(control, to);
    window.anchor = to;
    Report(control, {ControlInput::What::ListState, to, to});
    return true;
}

bool CTerminalKeys::HandleSeveralKey(HWND control, TerminalWindow& window, const CListModel& list,
                                     const TerminalEvent& event)
{
    const int rows = list.RowCount();
    const int cursor = list.FocusedRow() >= 0 ? list.FocusedRow() : list.SelectedRow();
    if (event.virtualKey == VK_SPACE && event.modifiers == 0) {
        // A terminal has no Ctrl+click: Space takes the row under the cursor
        // into the selection or out of it, and the cursor stays.
        if (cursor < 0)
            return rows > 0;
        const auto what = list.IsSelected(cursor) ? ControlInput::What::ListRowsUnselected
                                                  : ControlInput::What::ListRowsSelected;
        window.anchor = cursor;
        Report(control, {what, cursor, -1, cursor});
        return true;
    }
    const bool up = event.virtualKey == VK_UP;
    if ((event.modifiers != kModShift && event.modifiers != kModCtrl) || (!up && event.virtualKey != VK_DOWN) ||
        rows == 0)
        return false;
    const int to = std::clamp(cursor + (up ? -1 : 1), 0, rows - 1);
    // The cursor first: the dialog then hears of the rows with the cursor
    // on the one it reached.
    Report(control, {ControlInput::What::ListFocus, to});
    m_windows.EnsureRowVisible(control, to);
    // Ctrl moves the cursor alone, to a row for Space, as the desktop's
    // list does.
    if (event.modifiers == kModCtrl)
        return true;
    // Shift makes the selection the rows from the anchor (the row last
    // clicked, reached or toggled, while it stays selected; else the row
    // the cursor left) to the row reached, as on the desktop: turning back
    // gives up the rows passed again.
    const int anchor = list.IsSelected(window.anchor) ? window.anchor : std::max(cursor, 0);
    window.anchor = anchor;
    // With the anchor at 5, Shift+Up from 7 to 6 makes the range 5 to 6, and row 7 is given up.
    // Going on past the anchor to 4 makes it 4 to 5.
    const int first = std::min(anchor, to);
    const int last = std::max(anchor, to);
    // Rows inside the range are left alone, so they are not unselected and selected again. Each
    // search starts from the row just handled, so the walk goes on even if the report has already
    // taken that row out of the selection.
    for (int row = list.NextItem(-1, LVNI_SELECTED); row >= 0; row = list.NextItem(row, LVNI_SELECTED))
        if (row < first || row > last)
            Report(control, {ControlInput::What::ListRowsUnselected, row, -1, row});
    Report(control, {ControlInput::What::ListRowsSelected, first, -1, last});
    return true;
}
