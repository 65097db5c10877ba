// The dialog manager's part that applies the keys of a dialog, as a window
// system's dialog manager does before a control sees them: Enter, Esc, F1
// and Alt+Space become commands; Tab, Shift+Tab and the arrows among the
// buttons of a group move the focus; a letter presses the button or moves
// to the field that it marks. A focused control keeps the keys its kind
// wants (an edit its letters and arrows, a list its Enter).
#include <algorithm>

#include "CDialogManager.h"

namespace {

IWindowSystem* System()
{
    return GetWindowSystem();
}

bool Held(int virtualKey)
{
    return System() != nullptr && System()->GetKeyState(virtualKey) < 0;
}

// The letter after the '&' of a caption, upper case; 0 when it has none.
// "&&" stands for an '&' itself. In code page 932 no byte of a double-byte
// character is an '&', so the bytes can be read one by one.
char MnemonicOf(const CString& text)
{
    const std::string_view bytes = text.View();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '&')
            continue;
        const char next = bytes[i + 1];
        if (next == '&') {
            ++i;
            continue;
        }
        return next >= 'a' && next <= 'z' ? static_cast<char>(next - 'a' + 'A') : next;
    }
    return 0;
}

}  // namespace

BOOL CDialogManager::MessageFilter(int code, MSG* msg)
{
    CDialogManager* self = AfxGetDialogManager();
    if (self == nullptr || msg == nullptr)
        return FALSE;
    if (self->m_above.messageFilter != nullptr && self->m_above.messageFilter(code, msg) != FALSE)
        return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    HWND dialog = self->DialogOf(msg->hwnd);
    return dialog != nullptr && self->HandleDialogKey(dialog, *msg) ? TRUE : FALSE;
}

bool CDialogManager::HandleDialogKey(HWND dialog, const MSG& msg)
{
    const bool alt = Held(VK_MENU);
    HWND control = ControlOf(msg.hwnd);
    const Record* focused = Find(control);
    if (focused != nullptr && focused->dialog != dialog)
        focused = nullptr;
    const unsigned wanted = focused != nullptr ? focused->keys : 0;
    const int key = static_cast<int>(msg.wParam);
    switch (key) {
    case VK_RETURN:
        if (alt || (wanted & kWantsEnter) != 0)
            return false;
        SendButtonCommand(dialog, focused != nullptr && focused->pushButton ? focused->id : IDOK);
        return true;
    case VK_ESCAPE:
        SendButtonCommand(dialog, IDCANCEL);
        return true;
    case VK_F1:
        Send(dialog, WM_HELP, 0, 0);
        return true;
    case VK_SPACE:
        if (!alt || Held(VK_SHIFT) || Held(VK_CONTROL))
            return false;
        ShowSystemMenu(dialog, System()->GetClientOrigin(dialog));
        return true;
    case VK_TAB:
        if (alt || Held(VK_CONTROL) || (wanted & kWantsTab) != 0)
            return false;
        MoveFocus(GetNextDlgTabItem(dialog, focused != nullptr ? control : nullptr, Held(VK_SHIFT)));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (focused == nullptr || (wanted & kWantsArrows) != 0)
            return false;
        MoveFocus(GetNextDlgGroupItem(dialog, control, key == VK_LEFT || key == VK_UP));
        return true;
    default:
        // A letter is a mnemonic with Alt, or where the focus types none.
        if (key < 'A' || key > 'Z' || Held(VK_CONTROL) || (!alt && (wanted & kWantsChars) != 0))
            return false;
        return HandleMnemonic(dialog, static_cast<char>(key));
    }
}

bool CDialogManager::TakesTab(HWND control) const
{
    const Record* record = Find(control);
    if (record == nullptr || !TakesFocus(record->kind))
        return false;
    return record->tabStop || System()->WantsTabStop(control);
}

HWND CDialogManager::GetNextDlgTabItem(HWND dialog, HWND control, bool previous) const
{
    const Record* record = Find(dialog);
    if (record == nullptr || record->order.empty() || System() == nullptr)
        return nullptr;
    const std::vector<HWND>& order = record->order;
    const auto count = std::ssize(order);
    const auto current = std::find(order.begin(), order.end(), control);
    // From nowhere, forwards starts before the first and backwards after
    // the last.
    std::ptrdiff_t index = current != order.end() ? current - order.begin() : (previous ? 0 : -1);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        index = (index + (previous ? count - 1 : 1)) % count;
        if (HWND candidate = order[static_cast<std::size_t>(index)]; TakesTab(candidate))
            return candidate;
    }
    return nullptr;
}

HWND CDialogManager::GetNextDlgGroupItem(HWND dialog, HWND control, bool previous) const
{
    const Record* record = Find(dialog);
    if (record == nullptr || System() == nullptr)
        return nullptr;
    const std::vector<HWND>& order = record->order;
    const auto at = std::find(order.begin(), order.end(), control);
    if (at == order.end())
        return nullptr;
    const auto startsGroup = [this](HWND window) {
        const Record* entry = Find(window);
        return entry != nullptr && entry->groupStart;
    };
    // The group's first control is the nearest at or before this one that
    // starts a group; it ends before the next that does.
    auto first = at;
    while (first != order.begin() && !startsGroup(*first))
        --first;
    const auto last = std::find_if(at + 1, order.end(), startsGroup);
    const auto count = last - first;
    std::ptrdiff_t index = at - first;
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        index = (index + (previous ? count - 1 : 1)) % count;
        if (HWND candidate = first[index]; TakesTab(candidate))
            return candidate;
    }
    return control;
}

void CDialogManager::MoveFocus(HWND control)
{
    if (control != nullptr && System() != nullptr)
        System()->FocusControl(control);
}

bool CDialogManager::HandleMnemonic(HWND dialog, char letter)
{
    const Record* record = Find(dialog);
    if (record == nullptr || System() == nullptr)
        return false;
    // A copy: pressing a button may close the dialog.
    const std::vector<HWND> order = record->order;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Record* entry = Find(order[i]);
        if (entry == nullptr || !entry->mnemonic || !System()->IsWindowVisible(order[i]) ||
            MnemonicOf(System()->GetWindowText(order[i])) != letter)
            continue;
        if (entry->kind == ControlKind::Button || entry->kind == ControlKind::CheckBox) {
            if (!System()->IsWindowEnabled(order[i]))
                return true;
            MoveFocus(order[i]);
            Click(order[i]);
            return true;
        }
        // A label's or a frame's mnemonic moves to the control after it.
        for (std::size_t k = i + 1; k < order.size(); ++k) {
            const Record* next = Find(order[k]);
            if (next != nullptr && next->tabStop) {
                MoveFocus(order[k]);
                return true;
            }
        }
    }
    return false;
}

void CDialogManager::Click(HWND control)
{
    Record* record = Find(control);
    if (record == nullptr)
        return;
    if (record->kind == ControlKind::CheckBox && record->model) {
        record->model->SetCheck(record->model->Check() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        Show(control, *record->model, {ControlChange::What::Check});
    }
    NotifyCommand(control, BN_CLICKED);
}

// Sends the click of button `id` as the window system's dialog manager does:
// from the button's window when the dialog has one, else as a bare command.
void CDialogManager::SendButtonCommand(HWND dialog, int id)
{
    const auto word = static_cast<WORD>(id);
    if (HWND button = GetDlgItem(dialog, id)) {
        if (System()->IsWindowEnabled(button))
            Send(dialog, WM_COMMAND, MAKEWPARAM(word, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return;
    }
    Send(dialog, WM_COMMAND, MAKEWPARAM(word, BN_CLICKED), 0);
}

void CDialogManager::ShowSystemMenu(HWND dialog, POINT screenPoint)
{
    const Record* record = Find(dialog);
    if (record == nullptr || !record->hasSystemMenu)
        return;
    // A copy: the menu's command may change the menu.
    const std::vector<MenuItem> items = record->systemMenu;
    if (const UINT chosen = System()->TrackPopupMenu(dialog, items, screenPoint); chosen != 0)
        Send(dialog, WM_SYSCOMMAND, chosen, 0);
}
