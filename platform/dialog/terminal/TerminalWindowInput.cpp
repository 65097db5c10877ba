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

// The modifiers must be Ctrl alone: Ctrl+Shift+C does not close.
bool IsCloseKey(const TerminalEvent& event)
{
    // Ctrl+C is the close box: a terminal has no other.
    return event.kind == TerminalEventKind::Key && event.virtualKey == 'C' && event.modifiers == kModCtrl;
}

std::u32string ToUtf32(const CString& text)
{
    return MultiByteToUtf32(text.View());
}

// The letter after the "&" of a caption, upper case; 0 when it has none.
char32_t MnemonicOf(const CString& text)
{
    const std::u32string caption = ToUtf32(text);
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != U'&')
            continue;
        const char32_t next = caption[i + 1];
        // A doubled "&" stands for the character itself, so both are passed over: "Save && &Exit"
        // gives E.
        if (next == U'&') {
            ++i;
            continue;
        }
        // Raised to upper case because letter keys carry upper-case ASCII codes; other characters
        // stay as they are.
        return next >= U'a' && next <= U'z' ? next - U'a' + U'A' : next;
    }
    return 0;
}

}  // namespace

// Hands out one event per call and leaves the rest in m_pending, so that a nested loop such as the
// help pager's can take them in order. False means that time ran out, the terminal hung up or
// there is no source of input.
bool CTerminalWindowSystem::NextEvents(std::vector<TerminalEvent>& events, int timeoutMs)
{
    events.clear();
    while (m_pending.empty()) {
        // Without a screen, m_inputWanted has one chance to fill the queue; if it adds nothing,
        // the call gives up instead of looping.
        if (m_screen == nullptr && m_inputWanted != nullptr && !m_hungUp) {
            m_inputWanted();
            if (!m_pending.empty())
                break;
        }
        if (m_screen == nullptr || m_hungUp)
            return false;
        // Painting comes before each wait, so the user sees the effect of the events handled so
        // far. A wait that ends with neither events nor a timeout starts again with the full
        // timeoutMs.
        m_screen->Flush(Paint());
        const TerminalWait wait = m_screen->Wait(timeoutMs);
        if (wait.hungUp) {
            // Remembered for good: later calls still hand out what is queued, then return false
            // without touching the screen. Events that came with the hang-up are not queued.
            m_hungUp = true;
            return false;
        }
        m_pending.insert(m_pending.end(), wait.events.begin(), wait.events.end());
        // Events that came together with a timeout stay queued for the next call.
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
        // Copied and removed before it is dispatched, because handling it may run a nested loop
        // that takes from the same queue.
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

// The callback runs program code that may change windows, so the key handlers report as their last
// step and then return.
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
        // Emptied before it is called, so the action runs once even if it leads back here.
        if (const auto afterClose = std::exchange(m_afterClose, {}))
            afterClose();
    }
    // Asked for only now, since the action above may have changed which dialog is active.
    if (HWND dialog = ActiveDialog())
        m_callbacks.windowProc(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Offers the key to one taker after another: the help pager, the top overlay, a close, an open
// combo list, the program's message filter, the focused control, and last Tab and the mnemonics.
// The order decides who wins; Ctrl+C in the pager, for instance, closes the pager and not the
// dialog beneath.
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
    // While a close is waiting to be finished, any key that gets this far finishes it and is used
    // up.
    if (IsCloseKey(event) || m_closing) {
        CloseActive();
        return;
    }
    HWND dialog = ActiveDialog();
    if (dialog == nullptr)
        return;
    TerminalWindow* focused = Find(m_focus);
    // The focus may be nowhere or in another dialog; it is looked up again after the show, which
    // may have moved it.
    if (focused == nullptr || focused->dialog != dialog) {
        ShowWindow(dialog, SW_SHOW);
        focused = Find(m_focus);
    }
    // Comes before the filter and the dialog manager, so that Escape and Enter act on the open
    // list and not on the dialog.
    if (focused != nullptr && focused->dropped) {
        HandleDroppedCombo(m_focus, *focused, event);
        return;
    }
    const bool alt = (event.modifiers & kModAlt) != 0;
    // A character without a virtual key cannot be put into a key message, so it goes straight to
    // the control.
    if (event.virtualKey != 0 && m_callbacks.messageFilter != nullptr) {
        MSG msg;
        msg.hwnd = m_focus != nullptr ? m_focus : dialog;
        msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(event.virtualKey);
        // A repeat count of one.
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
    // Outside a field that takes typing, a plain letter works as a mnemonic: N presses "&No" from
    // a button, but an edit needs Alt+N. A multi-line edit does not count as typing, as its keys
    // here only scroll.
    const bool typing = focused != nullptr && (focused->kind == Kind::Edit ||
                                               (focused->kind == Kind::ComboBox && focused->model != nullptr &&
                                                focused->model->Combo() != nullptr &&
                                                focused->model->Combo()->Editable()));
    if (event.virtualKey >= 'A' && event.virtualKey <= 'Z' && (alt || !typing) &&
        (event.modifiers & kModCtrl) == 0)
        HandleMnemonic(dialog, static_cast<char32_t>(event.virtualKey));
}

// Takes every key while the list is open, so none reaches the dialog. Moving changes only the
// mark; the program hears of a choice on Enter, while F4, Escape, Tab and Alt+Up close the list
// without one.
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
    // In an empty list this gives −1, no mark.
    case VK_DOWN: window.marked = std::min(count - 1, window.marked + 1); return true;
    case VK_HOME: window.marked = count > 0 ? 0 : -1; return true;
    case VK_END: window.marked = count - 1; return true;
    case VK_RETURN:
    case kF4: {
        window.dropped = false;
        // The upper bound matters for an empty list, where Up or opening the list sets the mark to
        // 0.
        if (event.virtualKey == VK_RETURN && model != nullptr && window.marked >= 0 && window.marked < count) {
            // The text goes in first, so that the program already finds it when the choice is
            // reported.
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

// Reports the state a check box is to take rather than setting it here. Anything other than
// checked, including an undetermined state, asks for checked.
void CTerminalWindowSystem::Press(HWND control, TerminalWindow& window)
{
    if (window.kind == Kind::CheckBox) {
        const bool checked = window.model != nullptr && window.model->Check() == BST_CHECKED;
        Report(control, {ControlInput::What::Clicked, checked ? BST_UNCHECKED : BST_CHECKED});
    } else if (window.kind == Kind::Button) {
        Report(control, {ControlInput::What::Clicked});
    }
}

// Gives the key to the handler for the control's kind. False sends it on to Tab and mnemonic
// handling in HandleKey.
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
            // A combo box with nothing selected opens with its first item marked.
            window.marked = std::max(0, combo->Selection());
            return true;
        }
        // The count is checked because std::clamp needs a lower bound no greater than the upper,
        // and an empty list would give 0 and −1. From no selection, either arrow leads to item 0.
        if (!alt && (event.virtualKey == VK_UP || event.virtualKey == VK_DOWN) && combo->Count() > 0) {
            const int step = event.virtualKey == VK_UP ? -1 : 1;
            const int next = std::clamp(combo->Selection() + step, 0, combo->Count() - 1);
            if (combo->Editable())
                SetWindowText(control, combo->Item(next));
            Report(control, {ControlInput::What::ComboSelection, next});
            return true;
        }
        // A combo box that is not editable refuses the rest, which lets its letters act as
        // mnemonics.
        return combo->Editable() && HandleEditKey(control, window, event);
    }
    case Kind::List: return HandleListKey(control, window, event);
    default: return false;
    }
}

void CTerminalWindowSystem::MoveFocus(HWND dialog, bool backwards)
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr || record->controls.empty())
        return;
    const auto count = std::ssize(record->controls);
    const auto current = std::find(record->controls.begin(), record->controls.end(), m_focus);
    // When the focus is outside this dialog, the start is chosen so that the first step lands on
    // the first control, or on the last going backwards.
    std::ptrdiff_t index = current != record->controls.end() ? current - record->controls.begin() : (backwards ? 0 : -1);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        // Adding count − 1 steps back without a negative remainder: of 4 controls, index 0 goes to
        // 3. After `count` steps each control has been tried once; if none qualifies the focus
        // stays.
        index = (index + (backwards ? count - 1 : 1)) % count;
        HWND candidate = record->controls[static_cast<std::size_t>(index)];
        const TerminalWindow* window = Find(candidate);
        if (window != nullptr && TakesTab(candidate) && window->visible) {
            SetFocus(candidate);
            return;
        }
    }
}

// Takes the first visible control, in template order, whose caption carries the letter: a button
// or check box is focused and pressed, another passes the focus on.
bool CTerminalWindowSystem::HandleMnemonic(HWND dialog, char32_t letter)
{
    const TerminalWindow* record = Find(dialog);
    if (record == nullptr)
        return false;
    // A copy, because SetFocus may run program code that changes the dialog's list while the
    // handle is still needed for Press.
    const std::vector<HWND> controls = record->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        TerminalWindow* window = Find(controls[i]);
        if (window == nullptr || !window->visible || MnemonicOf(window->text) != letter)
            continue;
        // With SS_NOPREFIX an "&" is plain text, not a mnemonic mark.
        if (window->kind == Kind::Static && (window->style & SS_NOPREFIX) != 0)
            continue;
        if (window->kind == Kind::Button || window->kind == Kind::CheckBox) {
            SetFocus(controls[i]);
            Press(controls[i], *window);
            return true;
        }
        // A label's mnemonic takes the focus to the control after it.
        for (std::size_t k = i + 1; k < controls.size(); ++k) {
            // If no tab stop follows the label, the search goes on for another control with the
            // same letter.
            const TerminalWindow* next = Find(controls[k]);
            if (next != nullptr && next->tabStop && next->visible) {
                SetFocus(controls[k]);
                return true;
            }
        }
    }
    return false;
}
