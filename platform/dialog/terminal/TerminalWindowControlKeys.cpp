// The keys of the terminal back end's focused field and list: typing and
// the caret in a single-line edit, the selection and sideways scrolling in
// a list.
#include <algorithm>

#include "CTerminalWindowSystem.h"
#include "DialogUnitsToCells.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"
#include "platform/text/CodePage.h"

namespace {

// Caret and anchor count characters, so edits work on UTF-32 rather than on the bytes of the
// stored multibyte text.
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

// Edits a copy of the text and stores it only if something changed. True means the key is used up;
// false lets HandleKey try it as Tab or a mnemonic. Editable combo boxes come through here too.
bool CTerminalWindowSystem::HandleEditKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    std::u32string text = ToUtf32(window.text);
    const int length = static_cast<int>(text.size());
    // Both positions are brought inside the present text first, since erase and insert throw for a
    // position past its end.
    window.caret = std::clamp(window.caret, 0, length);
    window.anchor = std::clamp(window.anchor, 0, length);
    // What the program selected goes with the next key that edits, as in a
    // desktop field; a key that only moves the caret lets it go.
    const int selectionStart = std::min(window.anchor, window.caret);
    const int selectionEnd = std::max(window.anchor, window.caret);
    const bool selected = selectionStart < selectionEnd;
    // Characters with Ctrl or Alt held are not typing, so that Alt with a letter can still reach
    // the mnemonics.
    const bool typed = event.character >= 0x20 && (event.modifiers & (kModCtrl | kModAlt)) == 0;
    const bool readOnly = (window.style & ES_READONLY) != 0;
    bool edited = false;
    const auto eraseSelection = [&] {
        text.erase(static_cast<std::size_t>(selectionStart), static_cast<std::size_t>(selectionEnd - selectionStart));
        window.caret = selectionStart;
        edited = true;
    };
    // With "abcd", anchor 1 and caret 3, Left goes to 1 and Right to 3, while typing x erases "bc"
    // and leaves "axd" with the caret at 2.
    switch (event.virtualKey) {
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
        // A character typed into a read-only field is swallowed, so it does not act as a mnemonic;
        // other unknown keys are passed on.
        if (!typed || readOnly)
            return typed;
        if (selected)
            eraseSelection();
        text.insert(static_cast<std::size_t>(window.caret), 1, event.character);
        ++window.caret;
        edited = true;
        break;
    }
    // Every key handled up to here ends the selection, even one that edits nothing; Shift with an
    // arrow does not extend it.
    window.anchor = window.caret;
    if (!edited)
        return true;
    const int caret = window.caret;
    window.text = FromUtf32(text);
    window.caret = caret;
    window.anchor = caret;
    // Reported last, so that the program finds the new text and caret in place, and `window` is
    // not used after its callback has run.
    Report(control, {ControlInput::What::TextEdited});
    return true;
}

// Moves through the rows and reports the new one. False, for a key with modifiers or one the list
// has no use for, leaves it to HandleKey.
bool CTerminalWindowSystem::HandleListKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
    if (list == nullptr || event.modifiers != 0)
        return false;
    const int rows = list->RowCount();
    const int page = std::max(1, static_cast<int>(SendMessage(control, LVM_GETCOUNTPERPAGE, 0, 0)));
    // With neither a focused nor a selected row this is negative, and both Up and Down then lead
    // to row 0.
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
        const std::vector<int> widths = ListColumnCells(window);
        const int shown = ListInside(window, CellsOf(control)).width;
        int total = 0;
        // A cell offset here, not the row of the outer `to`: Right looks for the first column
        // start beyond window.left, Left for the last one before it. With widths 10, 20 and 15 in
        // 30 cells, Right goes from 0 to 10 and then to 15, the furthest offset; Left goes back to
        // 10 and then 0.
        int to = 0;
        for (int width : widths) {
            if (event.virtualKey == VK_RIGHT ? total > window.left && to <= window.left
                                             : total < window.left)
                to = total;
            total += width;
        }
        const int last = std::max(0, total - shown);
        // Right finds no later start once the last column begins at or before window.left; `to` is
        // then still 0 and the furthest offset is taken instead.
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
    // In an empty list Down would give row −1, so nothing is reported, though the key still counts
    // as used.
    if (rows == 0)
        return true;
    SendMessage(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(to), FALSE);
    Report(control, {ControlInput::What::ListState, to, to});
    return true;
}
