/*
 * Sits between the window system and the program's windows and adds the dialog behaviour.
 * CreateDialogWindow has the system make the windows and keeps a record for each, linking controls
 * to their dialog; the lookups, fonts, icons and menus work from those records. Install must come
 * first: it gives the window system static callbacks, which reach the object through s_manager and
 * pass messages on to the callbacks above. Those also see keys before HandleDialogKey turns them
 * into commands. WM_NCDESTROY ends a window's record.
 */
#include "CDialogManager.h"

#include <cstring>

#include "ResourceModule.h"

namespace {

// The manager installed last; the static callbacks have no other way to reach it.
CDialogManager* s_manager = nullptr;

IWindowSystem* System()
{
    return GetWindowSystem();
}

int Scale(int units, int base, int divisor)
{
    // Adding half the divisor rounds to the nearest pixel: 7 units at base 6 over 4 give (42 + 2)
    // / 4 = 11, where plain division would cut 10.5 to 10.
    return (units * base + divisor / 2) / divisor;
}

bool IsClass(const DialogItemTemplate& item, const char* name)
{
    return std::strcmp(item.windowClass, name) == 0;
}

bool IsPushButton(const DialogItemTemplate& item)
{
    // The low style bits mean something else in other window classes, so the class is tested along
    // with them.
    const DWORD type = item.style & BS_TYPEMASK;
    return IsClass(item, kButtonClass) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Static texts, group boxes and progress bars never take the focus.
bool TakesInput(const DialogItemTemplate& item)
{
    if (IsClass(item, kStaticClass) || IsClass(item, kProgressClass))
        return false;
    return !(IsClass(item, kButtonClass) && (item.style & BS_TYPEMASK) == BS_GROUPBOX);
}

bool Held(int virtualKey)
{
    // GetKeyState sets the top bit for a key that is down, which makes the value negative.
    return System() != nullptr && System()->GetKeyState(virtualKey) < 0;
}

}  // namespace

CDialogManager* AfxGetDialogManager()
{
    return s_manager;
}

void CDialogManager::Install(IWindowSystem& system, const WindowSystemCallbacks& above)
{
    // Both are set before the callbacks go in, so a message that arrives during the installation
    // finds them.
    m_above = above;
    s_manager = this;
    WindowSystemCallbacks mine;
    mine.windowProc = &CDialogManager::WindowProcedure;
    mine.messageFilter = &CDialogManager::MessageFilter;
    mine.controlInput = &CDialogManager::ControlInputProcedure;
    system.Install(mine);
}

std::vector<MenuItem> CDialogManager::PlatformSystemMenu(bool minimizeBox)
{
    std::vector<MenuItem> items;
    items.push_back({MF_STRING, SC_MOVE, ResourceText("移動(&M)")});
    if (minimizeBox)
        items.push_back({MF_STRING, SC_MINIMIZE, ResourceText("最小化(&N)")});
    items.push_back({MF_STRING, SC_CLOSE, ResourceText("閉じる(&C)\tAlt+F4")});
    return items;
}

DialogLayout CDialogManager::LayOut(const DialogTemplate& dialog, DialogBaseUnits base)
{
    DialogLayout layout;
    // Dialog units are quarters of the base width and eighths of the base height.
    layout.width = Scale(dialog.cx, base.x, 4);
    layout.height = Scale(dialog.cy, base.y, 8);
    layout.items.reserve(dialog.items.size());
    for (const DialogItemTemplate& item : dialog.items) {
        const int x = Scale(item.x, base.x, 4);
        const int y = Scale(item.y, base.y, 8);
        // The size is scaled apart from the position, so equal controls stay equally large. At
        // base 7, x 5 and width 50 give 9 + 88 = 97, where scaling 55 at once would give 96.
        layout.items.push_back({x, y, x + Scale(item.cx, base.x, 4), y + Scale(item.cy, base.y, 8)});
    }
    return layout;
}

HWND CDialogManager::CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, HWND owner,
                                        CFont* font, const LOGFONT& fontDescription)
{
    IWindowSystem* system = System();
    if (system == nullptr)
        return nullptr;
    const DialogLayout layout = LayOut(dialog, system->GetDialogBaseUnits(fontDescription));
    std::vector<HWND> controls;
    HWND window = system->CreateDialogWindow(module, dialog, layout, owner, fontDescription, controls);
    if (window == nullptr)
        return nullptr;
    // This reference stays in use while the controls' records are added below, so m_records must
    // be a container whose insertions keep references valid.
    Record& record = m_records[window];
    // Clears what an earlier window with the same handle may have left.
    record = Record{};
    record.isDialog = true;
    record.font = font;
    record.hasSystemMenu = (dialog.style & WS_SYSMENU) != 0;
    record.hasMinimizeBox = (dialog.style & WS_MINIMIZEBOX) != 0;
    if (record.hasSystemMenu)
        record.systemMenu = PlatformSystemMenu(record.hasMinimizeBox);
    // `controls` runs parallel to the template's items; a null entry is an item without a window
    // and gets no record.
    for (std::size_t i = 0; i < dialog.items.size() && i < controls.size(); ++i) {
        HWND control = controls[i];
        if (control == nullptr)
            continue;
        const DialogItemTemplate& item = dialog.items[i];
        Record& entry = m_records[control];
        entry = Record{};
        entry.id = item.id;
        entry.dialog = window;
        entry.pushButton = IsPushButton(item);
        entry.wantsReturn = IsClass(item, kListViewClass);
        // Nothing shows, hides, enables or disables a control after the
        // template made it, so its styles say whether Tab may stop on it.
        entry.tabStop = (item.style & WS_TABSTOP) != 0 && (item.style & WS_VISIBLE) != 0 &&
                        (item.style & WS_DISABLED) == 0 && TakesInput(item);
        // The template's height for a combo box includes its open list.
        entry.droppedHeight = IsClass(item, kComboBoxClass) ? layout.items[i].bottom - layout.items[i].top : -1;
        record.order.push_back(control);
        // try_emplace keeps the first of several controls that share an id, so GetDlgItem finds
        // the earliest in the template.
        record.controls.try_emplace(item.id, control);
        MakeControlModel(control, entry, item);
    }
    return window;
}

CDialogManager::Record* CDialogManager::Find(HWND window)
{
    auto it = m_records.find(window);
    return it != m_records.end() ? &it->second : nullptr;
}

const CDialogManager::Record* CDialogManager::Find(HWND window) const
{
    auto it = m_records.find(window);
    return it != m_records.end() ? &it->second : nullptr;
}

void CDialogManager::Forget(HWND window)
{
    Record* record = Find(window);
    if (record == nullptr)
        return;
    // The dialog's own record may be gone before those of its controls, hence the lookup. The id
    // entry is erased only if it names this window, since another control may share the id.
    if (Record* dialog = record->dialog != nullptr ? Find(record->dialog) : nullptr) {
        auto control = dialog->controls.find(record->id);
        if (control != dialog->controls.end() && control->second == window)
            dialog->controls.erase(control);
        std::erase(dialog->order, window);
    }
    m_records.erase(window);
}

void CDialogManager::SetWindowObject(HWND window, CWnd* object)
{
    if (window == nullptr)
        return;
    // Attaching makes a record for a window that has none yet; detaching never makes one, so it
    // cannot bring back a forgotten window.
    if (object != nullptr)
        m_records[window].object = object;
    else if (Record* record = Find(window))
        record->object = nullptr;
}

CWnd* CDialogManager::GetWindowObject(HWND window) const
{
    const Record* record = Find(window);
    return record != nullptr ? record->object : nullptr;
}

int CDialogManager::GetDlgCtrlID(HWND window) const
{
    const Record* record = Find(window);
    return record != nullptr ? record->id : 0;
}

HWND CDialogManager::GetDlgItem(HWND dialog, int id) const
{
    const Record* record = Find(dialog);
    if (record == nullptr)
        return nullptr;
    auto it = record->controls.find(id);
    return it != record->controls.end() ? it->second : nullptr;
}

HWND CDialogManager::GetNextDlgTabItem(HWND dialog) const
{
    const Record* record = Find(dialog);
    if (record == nullptr)
        return nullptr;
    // Starts at the top of the template's order each time, whatever has the focus.
    for (HWND control : record->order) {
        const Record* entry = Find(control);
        if (entry != nullptr && entry->tabStop)
            return control;
    }
    return nullptr;
}

void CDialogManager::SetIcon(HWND window, HICON icon, bool big)
{
    if (window == nullptr)
        return;
    Record& record = m_records[window];
    (big ? record.bigIcon : record.smallIcon) = icon;
    if (System() != nullptr)
        System()->SetWindowIcon(window, icon, big);
}

HICON CDialogManager::GetIcon(HWND window, bool big) const
{
    const Record* record = Find(window);
    if (record == nullptr)
        return nullptr;
    return big ? record->bigIcon : record->smallIcon;
}

void CDialogManager::SetFont(HWND window, CFont* font, const LOGFONT& description, bool redraw)
{
    if (window == nullptr)
        return;
    m_records[window].font = font;
    if (System() != nullptr)
        System()->ApplyFont(window, description, redraw);
}

CFont* CDialogManager::GetFont(HWND window) const
{
    // A control without a font of its own answers with the nearest one up its parents, such as the
    // dialog's.
    for (HWND w = window; w != nullptr && System() != nullptr; w = System()->GetParent(w)) {
        const Record* record = Find(w);
        if (record != nullptr && record->font != nullptr)
            return record->font;
    }
    return nullptr;
}

bool CDialogManager::GetSystemMenu(HWND window, bool revert, std::vector<MenuItem>& items)
{
    Record* record = Find(window);
    if (record == nullptr || !record->hasSystemMenu)
        return false;
    // Reverting drops the program's changes before the copy is taken. Edits to the copy count only
    // once SetSystemMenu hands them back.
    if (revert)
        record->systemMenu = PlatformSystemMenu(record->hasMinimizeBox);
    items = record->systemMenu;
    return true;
}

void CDialogManager::SetSystemMenu(HWND window, std::span<const MenuItem> items)
{
    Record* record = Find(window);
    if (record != nullptr && record->hasSystemMenu)
        record->systemMenu.assign(items.begin(), items.end());
}

int CDialogManager::MessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    IWindowSystem* system = System();
    if (system == nullptr)
        return IDCANCEL;
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.type = type;
    box.buttons.push_back({CString("OK"), IDOK});
    if ((type & MB_TYPEMASK) == MB_OKCANCEL)
        box.buttons.push_back({ResourceText("キャンセル"), IDCANCEL});
    // Esc presses Cancel, or OK when the box has only that.
    box.defaultButton = 0;
    // With two buttons this is 1, Cancel; with one it is 0, OK.
    box.escapeButton = static_cast<int>(box.buttons.size()) - 1;
    const int pressed = system->ShowMessageBox(owner, box);
    // A box closed without a button answers as its default one.
    if (pressed < 0 || pressed >= static_cast<int>(box.buttons.size()))
        return box.buttons[static_cast<std::size_t>(box.defaultButton)].result;
    return box.buttons[static_cast<std::size_t>(pressed)].result;
}

LRESULT CDialogManager::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (window == nullptr || m_above.windowProc == nullptr)
        return 0;
    return m_above.windowProc(window, message, wParam, lParam);
}

HWND CDialogManager::DialogOf(HWND window) const
{
    // The message may come from a window inside a control, such as the field of a combo box, so
    // the search climbs until a record names the dialog.
    for (HWND w = window; w != nullptr && System() != nullptr; w = System()->GetParent(w)) {
        const Record* record = Find(w);
        if (record != nullptr && record->isDialog)
            return w;
        if (record != nullptr && record->dialog != nullptr)
            return record->dialog;
    }
    return nullptr;
}

HWND CDialogManager::ControlOf(HWND window) const
{
    for (HWND w = window; w != nullptr && System() != nullptr; w = System()->GetParent(w)) {
        const Record* record = Find(w);
        if (record != nullptr && record->dialog != nullptr)
            return w;
    }
    return window;
}

LRESULT CDialogManager::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialogManager* self = s_manager;
    if (self == nullptr)
        return 0;
    if (message == WM_CONTEXTMENU) {
        // A dialog's own background opens its system menu, as the caption
        // does elsewhere.
        const Record* record = self->Find(window);
        // lParam packs the screen point as two signed 16-bit halves; the SHORT casts keep points
        // left of or above the main screen negative, 0xFFF6 being -10.
        if (record != nullptr && record->isDialog)
            self->ShowSystemMenu(window, {static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam))),
                                          static_cast<SHORT>(HIWORD(static_cast<WPARAM>(lParam)))});
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // The object lets go of the handle first, then its record goes,
        // before another window can take the same handle.
        const LRESULT result = self->GetWindowObject(window) != nullptr ? self->Send(window, message, wParam, lParam) : 0;
        self->Forget(window);
        return result;
    }
    return self->Send(window, message, wParam, lParam);
}

BOOL CDialogManager::MessageFilter(int code, MSG* msg)
{
    CDialogManager* self = s_manager;
    if (self == nullptr || msg == nullptr)
        return FALSE;
    // The callbacks above see the message first and may consume it; TRUE stops further handling.
    if (self->m_above.messageFilter != nullptr && self->m_above.messageFilter(code, msg) != FALSE)
        return TRUE;
    // Alt combinations arrive as WM_SYSKEYDOWN, which Alt+Space needs.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    HWND dialog = self->DialogOf(msg->hwnd);
    return dialog != nullptr && self->HandleDialogKey(dialog, *msg) ? TRUE : FALSE;
}

// Sends the click of button `id` as the window system's dialog manager does:
// from the button's window when the dialog has one, else as a bare command.
void CDialogManager::SendButtonCommand(HWND dialog, int id)
{
    const auto word = static_cast<WORD>(id);
    if (HWND button = GetDlgItem(dialog, id)) {
        // A disabled button swallows the key: Enter with OK greyed out does nothing, and does not
        // fall through to the bare command.
        if (System()->IsWindowEnabled(button))
            Send(dialog, WM_COMMAND, MAKEWPARAM(word, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return;
    }
    // Lets Esc cancel a dialog that has no Cancel button.
    Send(dialog, WM_COMMAND, MAKEWPARAM(word, BN_CLICKED), 0);
}

// True means the key is used up; false lets the message go on to its window.
bool CDialogManager::HandleDialogKey(HWND dialog, const MSG& msg)
{
    const bool alt = Held(VK_MENU);
    switch (static_cast<int>(msg.wParam)) {
    case VK_RETURN: {
        if (alt)
            return false;
        // A control that takes Enter itself (a list opens its row) keeps it.
        HWND control = ControlOf(msg.hwnd);
        const Record* record = Find(control);
        if (record != nullptr && record->wantsReturn)
            return false;
        // A push button that has the focus takes Enter in place of OK.
        if (record != nullptr && record->pushButton && record->dialog == dialog)
            SendButtonCommand(dialog, record->id);
        else
            SendButtonCommand(dialog, IDOK);
        return true;
    }
    case VK_ESCAPE:
        SendButtonCommand(dialog, IDCANCEL);
        return true;
    case VK_F1:
        Send(dialog, WM_HELP, 0, 0);
        return true;
    case VK_SPACE:
        // Only plain Alt+Space opens the menu; a bare space must still reach the control, to press
        // a button or to be typed.
        if (!alt || Held(VK_SHIFT) || Held(VK_CONTROL))
            return false;
        ShowSystemMenu(dialog, System()->GetClientOrigin(dialog));
        return true;
    default:
        return false;
    }
}

void CDialogManager::ShowSystemMenu(HWND dialog, POINT screenPoint)
{
    const Record* record = Find(dialog);
    if (record == nullptr || !record->hasSystemMenu)
        return;
    // A copy: the menu's command may change the menu.
    const std::vector<MenuItem> items = record->systemMenu;
    // Zero means the menu was dismissed without a choice.
    if (const UINT chosen = System()->TrackPopupMenu(dialog, items, screenPoint); chosen != 0)
        Send(dialog, WM_SYSCOMMAND, chosen, 0);
}
