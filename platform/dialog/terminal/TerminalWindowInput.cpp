// The terminal back end's input: keys offered to the dialog manager first,
// then the focus and the focused control.
#include <algorithm>
#include <utility>

#include "CTerminalScreen.h"
#include "CTerminalWindowSystem.h"
#include "CodePageLines.h"
#include "DialogUnitsToCells.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"
#include "platform/text/CodePage.h"

namespace {

using Kind = TerminalWindow::Kind;

// A call that ends within this is waited for plainly, without a frame.
constexpr int kF4 = VK_F1 + 3;

bool IsCloseKey(const TerminalEvent& event)
{
    // Ctrl+C is the close box: a terminal has no other.
    return event.kind == TerminalEventKind::Key && event.virtualKey == 'C' && event.modifiers == kModCtrl;
}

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

// The letter after the "&" of a caption, upper case; 0 when it has none.
char32_t MnemonicOf(const CString& text)
{
    const std::u32string caption = ToUtf32(text);
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != U'&')
            continue;
        const char32_t next = caption[i + 1];
        if (next == U'&') {
            ++i;
            continue;
        }
        return next >= U'a' && next <= U'z' ? next - U'a' + U'A' : next;
    }
    return 0;
}

}  // namespace

bool CTerminalWindowSystem::NextEvents(std::vector<TerminalEvent>& events, int timeoutMs)
{
    events.clear();
    while (m_pending.empty()) {
        if (m_screen == nullptr && m_inputWanted != nullptr && !m_hungUp) {
            m_inputWanted();
            if (!m_pending.empty())
                break;
        }
        if (m_screen == nullptr || m_hungUp)
            return false;
        m_screen->Flush(Paint());
        const TerminalWait wait = m_screen->Wait(timeoutMs);
        if (wait.hungUp) {
            m_hungUp = true;
            return false;
        }
        m_pending.insert(m_pending.end(), wait.events.begin(), wait.events.end());
        if (wait.timedOut)
            return false;
    }
    events.push_back(m_pending.front());
    m_pending.pop_front();
    return true;
}

void CTerminalWindowSystem::HandlePending()
{
    while (!m_pending.empty()) {
        const TerminalEvent event = m_pending.front();
        m_pending.pop_front();
        Dispatch(event);
    }
}

void CTerminalWindowSystem::Dispatch(const TerminalEvent& event)
{
    switch (event.kind) {
    case TerminalEventKind::Resize:
        if (m_screen != nullptr)
            Resize(m_screen->Columns(), m_screen->Rows());
        return;
    case TerminalEventKind::Key: HandleKey(event); return;
    case TerminalEventKind::MouseDown:
    case TerminalEventKind::MouseUp:
    case TerminalEventKind::Wheel: HandleMouse(event); return;
    }
}

void CTerminalWindowSystem::Report(HWND control, const ControlInput& input) const
{
    if (m_callbacks.controlInput != nullptr)
        m_callbacks.controlInput(control, input);
}

void CTerminalWindowSystem::CloseActive()
{
    if (m_closing) {
        // The close that ended a wait, handled now that the wait is over.
        m_closing = false;
        for (HWND dialog : m_dialogs)
            if (TerminalWindow* record = Find(dialog))
                record->visible = true;
        if (const auto afterClose = std::exchange(m_afterClose, {}))
            afterClose();
    }
    if (HWND dialog = ActiveDialog())
        m_callbacks.windowProc(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CTerminalWindowSystem::HandleKey(const TerminalEvent& event)
{
    m_modifiers = event.modifiers;
    if (m_pager != nullptr) {
        HandlePagerEvent(*m_pager, event);
        return;
    }
    if (!m_overlays.empty()) {
        HandleOverlayKey(*m_overlays.back(), event);
        return;
    }
    if (IsCloseKey(event) || m_closing) {
        CloseActive();
        return;
    }
    HWND dialog = ActiveDialog();
    if (dialog == nullptr)
        return;
    TerminalWindow* focused = Find(m_focus);
    if (focused == nullptr || focused->dialog != dialog) {
        ShowWindow(dialog, SW_SHOW);
        focused = Find(m_focus);
    }
    if (focused != nullptr && focused->dropped) {
        HandleDroppedCombo(m_focus, *focused, event);
        return;
    }
    const bool alt = (event.modifiers & kModAlt) != 0;
    if (event.virtualKey != 0 && m_callbacks.messageFilter != nullptr) {
        MSG msg;
        msg.hwnd = m_focus != nullptr ? m_focus : dialog;
        msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(event.virtualKey);
        msg.lParam = 1;
        if (m_callbacks.messageFilter(MSGF_DIALOGBOX, &msg) != FALSE)
            return;
    }
    // The filter may have closed the dialog or moved the focus.
    focused = Find(m_focus);
    if (focused != nullptr && HandleControlKey(m_focus, *focused, event))
        return;
    if (event.virtualKey == VK_TAB && (event.modifiers & (kModCtrl | kModAlt)) == 0) {
        MoveFocus(dialog, (event.modifiers & kModShift) != 0);
        return;
    }
    const bool typing = focused != nullptr && (focused->kind == Kind::Edit ||
                                               (focused->kind == Kind::ComboBox && focused->model != nullptr &&
                                                focused->model->Combo() != nullptr &&
                                                focused->model->Combo()->Editable()));
    if (event.virtualKey >= 'A' && event.virtualKey <= 'Z' && (alt || !typing) &&
        (event.modifiers & kModCtrl) == 0)
        HandleMnemonic(dialog, static_cast<char32_t>(event.virtualKey));
}

bool CTerminalWindowSystem::HandleDroppedCombo(HWND combo, TerminalWindow& window, const TerminalEvent& event)
{
    const CComboBoxModel* model = window.model != nullptr ? window.model->Combo() : nullptr;
    const int count = model != nullptr ? model->Count() : 0;
    switch (event.virtualKey) {
    case VK_UP:
        if ((event.modifiers & kModAlt) != 0)
            window.dropped = false;
        else
            window.marked = std::max(0, window.marked - 1);
        return true;
    case VK_DOWN: window.marked = std::min(count - 1, window.marked + 1); return true;
    case VK_HOME: window.marked = count > 0 ? 0 : -1; return true;
    case VK_END: window.marked = count - 1; return true;
    case VK_RETURN:
    case kF4: {
        window.dropped = false;
        if (event.virtualKey == VK_RETURN && model != nullptr && window.marked >= 0 && window.marked < count) {
            if (model->Editable())
                SetWindowText(combo, model->Item(window.marked));
            Report(combo, {ControlInput::What::ComboChosen, window.marked});
        }
        return true;
    }
    case VK_ESCAPE:
    case VK_TAB: window.dropped = false; return true;
    default: return true;
    }
}

void CTerminalWindowSystem::Press(HWND control, TerminalWindow& window)
{
    if (window.kind == Kind::CheckBox) {
        const bool checked = window.model != nullptr && window.model->Check() == BST_CHECKED;
        Report(control, {ControlInput::What::Clicked, checked ? BST_UNCHECKED : BST_CHECKED});
    } else if (window.kind == Kind::Button) {
        Report(control, {ControlInput::What::Clicked});
    }
}

bool CTerminalWindowSystem::HandleControlKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const bool alt = (event.modifiers & kModAlt) != 0;
    switch (window.kind) {
    case Kind::Button:
    case Kind::CheckBox:
        if (event.virtualKey == VK_SPACE && event.modifiers == 0) {
            Press(control, window);
            return true;
        }
        // Arrows move within the buttons as Tab does.
        if (event.virtualKey == VK_LEFT || event.virtualKey == VK_UP || event.virtualKey == VK_RIGHT ||
            event.virtualKey == VK_DOWN) {
            MoveFocus(window.dialog, event.virtualKey == VK_LEFT || event.virtualKey == VK_UP);
            return true;
        }
        return false;
    case Kind::Edit: return HandleEditKey(control, window, event);
    case Kind::MultiLineEdit: {
        // Ctrl and Alt with a key are commands, not scrolling, as on the
        // desktop; Shift with one still scrolls.
        if ((event.modifiers & (kModCtrl | kModAlt)) != 0)
            return false;
        const int lines = static_cast<int>(EditLines(window.text.View()).size());
        const int page = std::max(1, CellsOf(control).height - 2);
        switch (event.virtualKey) {
        case VK_UP: window.top = std::max(0, window.top - 1); return true;
        case VK_DOWN: window.top = std::clamp(window.top + 1, 0, std::max(0, lines - page)); return true;
        case VK_PRIOR: window.top = std::max(0, window.top - page); return true;
        case VK_NEXT: window.top = std::clamp(window.top + page, 0, std::max(0, lines - page)); return true;
        case VK_HOME: window.top = 0; window.left = 0; return true;
        case VK_LEFT: window.left = std::max(0, window.left - 1); return true;
        case VK_RIGHT: ++window.left; return true;
        default: return false;
        }
    }
    case Kind::ComboBox: {
        const CComboBoxModel* combo = window.model != nullptr ? window.model->Combo() : nullptr;
        if (combo == nullptr)
            return false;
        if (event.virtualKey == kF4 || (alt && event.virtualKey == VK_DOWN)) {
            window.dropped = true;
            window.marked = std::max(0, combo->Selection());
            return true;
        }
        if (!alt && (event.virtualKey == VK_UP || event.virtualKey == VK_DOWN) && combo->Count() > 0) {
            const int step = event.virtualKey == VK_UP ? -1 : 1;
            const int next = std::clamp(combo->Selection() + step, 0, combo->Count() - 1);
            if (combo->Editable())
                SetWindowText(control, combo->Item(next));
            Report(control, {ControlInput::What::ComboSelection, next});
            return true;
        }
        return combo->Editable() && HandleEditKey(control, window, event);
    }
    case Kind::List: return HandleListKey(control, window, event);
    default: return false;
    }
}

bool CTerminalWindowSystem::HandleEditKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    std::u32string text = ToUtf32(window.text);
    const int length = static_cast<int>(text.size());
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
    const auto eraseSelection = [&] {
        text.erase(static_cast<std::size_t>(selectionStart), static_cast<std::size_t>(selectionEnd - selectionStart));
        window.caret = selectionStart;
        edited = true;
    };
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
    Report(control, {ControlInput::What::TextEdited});
    return true;
}

bool CTerminalWindowSystem::HandleListKey(HWND control, TerminalWindow& window, const TerminalEvent& event)
{
    const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
    if (list == nullptr || event.modifiers != 0)
        return false;
    const int rows = list->RowCount();
    const int page = std::max(1, static_cast<int>(SendMessage(control, LVM_GETCOUNTPERPAGE, 0, 0)));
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
        int to = 0;
        for (int width : widths) {
            if (event.virtualKey == VK_RIGHT ? total > window.left && to <= window.left
                                             : total < window.left)
                to = total;
            total += width;
        }
        const int last = std::max(0, total - shown);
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
    if (rows == 0)
        return true;
    SendMessage(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(to), FALSE);
    Report(control, {ControlInput::What::ListState, to, to});
    return true;
}

void CTerminalWindowSystem::MoveFocus(HWND dialog, bool backwards)
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr || record->controls.empty())
        return;
    const auto count = std::ssize(record->controls);
    const auto current = std::find(record->controls.begin(), record->controls.end(), m_focus);
    std::ptrdiff_t index = current != record->controls.end() ? current - record->controls.begin() : (backwards ? 0 : -1);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        index = (index + (backwards ? count - 1 : 1)) % count;
        HWND candidate = record->controls[static_cast<std::size_t>(index)];
        const TerminalWindow* window = Find(candidate);
        if (window != nullptr && TakesTab(candidate) && window->visible) {
            SetFocus(candidate);
            return;
        }
    }
}

bool CTerminalWindowSystem::HandleMnemonic(HWND dialog, char32_t letter)
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr)
        return false;
    const std::vector<HWND> controls = record->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        TerminalWindow* window = Find(controls[i]);
        if (window == nullptr || !window->visible || MnemonicOf(window->text) != letter)
            continue;
        if (window->kind == Kind::Static && (window->style & SS_NOPREFIX) != 0)
            continue;
        if (window->kind == Kind::Button || window->kind == Kind::CheckBox) {
            SetFocus(controls[i]);
            Press(controls[i], *window);
            return true;
        }
        // A label's mnemonic takes the focus to the control after it.
        for (std::size_t k = i + 1; k < controls.size(); ++k) {
            const TerminalWindow* next = Find(controls[k]);
            if (next != nullptr && next->tabStop && next->visible) {
                SetFocus(controls[k]);
                return true;
            }
        }
    }
    return false;
}
