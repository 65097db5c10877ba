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

bool IsPushButton(const DialogItemTemplate& item, ControlKind kind)
{
    const DWORD type = item.style & BS_TYPEMASK;
    return kind == ControlKind::Button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Nothing shows, hides, enables or disables a control after the template
// made it, so its styles say whether Tab may stop on it.
bool IsTabStop(const DialogItemTemplate& item, ControlKind kind)
{
    return (item.style & WS_TABSTOP) != 0 && (item.style & WS_VISIBLE) != 0 && (item.style & WS_DISABLED) == 0 &&
           TakesFocus(kind);
}

// Labels, frames and buttons answer to the letter after the '&' of their
// text; a text the program shows as it stands has none.
bool TakesMnemonic(const DialogItemTemplate& item, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static: return (item.style & SS_NOPREFIX) == 0 && (item.style & SS_TYPEMASK) != SS_ICON;
    case ControlKind::GroupBox:
    case ControlKind::Button:
    case ControlKind::CheckBox: return true;
    default: return false;
    }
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

ControlKind CDialogManager::KindOf(const DialogItemTemplate& item)
{
    const char* name = item.windowClass;
    if (std::strcmp(name, kButtonClass) == 0) {
        switch (item.style & BS_TYPEMASK) {
        case BS_GROUPBOX: return ControlKind::GroupBox;
        case BS_AUTOCHECKBOX: return ControlKind::CheckBox;
        default: return ControlKind::Button;
        }
    }
    if (std::strcmp(name, kEditClass) == 0)
        return (item.style & ES_MULTILINE) != 0 ? ControlKind::MultiLineEdit : ControlKind::Edit;
    if (std::strcmp(name, kStaticClass) == 0)
        return ControlKind::Static;
    if (std::strcmp(name, kComboBoxClass) == 0)
        return ControlKind::ComboBox;
    if (std::strcmp(name, kListViewClass) == 0)
        return ControlKind::List;
    if (std::strcmp(name, kProgressClass) == 0)
        return ControlKind::Progress;
    if (std::strcmp(name, kPictureClass) == 0)
        return ControlKind::Picture;
    return ControlKind::None;
}

DialogLayout CDialogManager::LayOut(const DialogTemplate& dialog, DialogBaseUnits base)
{
    DialogLayout layout;
    layout.width = Scale(dialog.cx, base.x, 4);
    layout.height = Scale(dialog.cy, base.y, 8);
    layout.items.reserve(dialog.items.size());
    for (const DialogItemTemplate& item : dialog.items) {
        const int x = Scale(item.x, base.x, 4);
        const int y = Scale(item.y, base.y, 8);
        const ControlKind kind = KindOf(item);
        layout.items.push_back({{x, y, x + Scale(item.cx, base.x, 4), y + Scale(item.cy, base.y, 8)}, kind,
                                IsTabStop(item, kind)});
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
    Record& record = m_records[window];
    record = Record{};
    record.isDialog = true;
    record.font = font;
    record.hasSystemMenu = (dialog.style & WS_SYSMENU) != 0;
    record.hasMinimizeBox = (dialog.style & WS_MINIMIZEBOX) != 0;
    if (record.hasSystemMenu)
        record.systemMenu = PlatformSystemMenu(record.hasMinimizeBox);
    for (std::size_t i = 0; i < dialog.items.size() && i < controls.size(); ++i) {
        HWND control = controls[i];
        if (control == nullptr)
            continue;
        const DialogItemTemplate& item = dialog.items[i];
        const DialogItemLayout& placed = layout.items[i];
        Record& entry = m_records[control];
        entry = Record{};
        entry.id = item.id;
        entry.dialog = window;
        entry.kind = placed.kind;
        entry.keys = KeysWantedBy(placed.kind);
        entry.pushButton = IsPushButton(item, placed.kind);
        entry.tabStop = placed.tabStop;
        entry.groupStart = (item.style & WS_GROUP) != 0;
        entry.mnemonic = TakesMnemonic(item, placed.kind);
        entry.droppedHeight = placed.kind == ControlKind::ComboBox ? placed.rect.bottom - placed.rect.top : -1;
        record.order.push_back(control);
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
    return s_manager != nullptr ? s_manager->Deliver(window, message, wParam, lParam) : 0;
}

// A message for a window's procedure, from the back end or from the
// program: the two the manager keeps a part of go through it first.
LRESULT CDialogManager::Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CONTEXTMENU) {
        // A dialog's own background opens its system menu, as the caption
        // does elsewhere.
        const Record* record = Find(window);
        if (record != nullptr && record->isDialog && System() != nullptr)
            ShowSystemMenu(window, {static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam))),
                                    static_cast<SHORT>(HIWORD(static_cast<WPARAM>(lParam)))});
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // The object lets go of the handle first, then its record goes,
        // before another window can take the same handle.
        const LRESULT result = GetWindowObject(window) != nullptr ? Send(window, message, wParam, lParam) : 0;
        Forget(window);
        return result;
    }
    return Send(window, message, wParam, lParam);
}

LRESULT CDialogManager::SendCommand(HWND window, WORD id, WORD code) const
{
    if (window == nullptr || m_above.windowProc == nullptr)
        return 0;
    return m_above.windowProc(window, WM_COMMAND, MAKEWPARAM(id, code), 0);
}
