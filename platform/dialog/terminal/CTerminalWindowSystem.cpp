#include "CTerminalWindowSystem.h"

#include <algorithm>
#include <cstring>

#include "CTerminalScreen.h"
#include "DialogUnitsToCells.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"

namespace {

using Kind = TerminalWindow::Kind;

bool IsClass(const DialogItemTemplate& item, const char* name)
{
    return std::strcmp(item.windowClass, name) == 0;
}

bool KindOf(const DialogItemTemplate& item, Kind& kind)
{
    if (IsClass(item, kButtonClass)) {
        switch (item.style & BS_TYPEMASK) {
        case BS_GROUPBOX: kind = Kind::GroupBox; break;
        case BS_AUTOCHECKBOX: kind = Kind::CheckBox; break;
        default: kind = Kind::Button; break;
        }
    } else if (IsClass(item, kEditClass)) {
        kind = (item.style & ES_MULTILINE) != 0 ? Kind::MultiLineEdit : Kind::Edit;
    } else if (IsClass(item, kStaticClass)) {
        kind = Kind::Static;
    } else if (IsClass(item, kComboBoxClass)) {
        kind = Kind::ComboBox;
    } else if (IsClass(item, kListViewClass)) {
        kind = Kind::List;
    } else if (IsClass(item, kProgressClass)) {
        kind = Kind::Progress;
    } else {
        return false;
    }
    return true;
}

constexpr int kPixelsPerColumn = kDialogUnitsPerColumn;
constexpr int kPixelsPerRow = kDialogUnitsPerRow;

}  // namespace

CTerminalWindowSystem::CTerminalWindowSystem(int columns, int rows, CTerminalScreen* screen)
    : m_grid(columns, rows), m_screen(screen)
{
}

CTerminalWindowSystem::~CTerminalWindowSystem() = default;

TerminalWindow* CTerminalWindowSystem::Find(HWND window)
{
    auto it = m_windows.find(window);
    return it != m_windows.end() ? &it->second : nullptr;
}

const TerminalWindow* CTerminalWindowSystem::Find(HWND window) const
{
    auto it = m_windows.find(window);
    return it != m_windows.end() ? &it->second : nullptr;
}

HWND CTerminalWindowSystem::CreateDialogWindow(const CResourceModule& /*module*/, const DialogTemplate& dialog,
                                               const DialogLayout& layout, HWND owner,
                                               const LOGFONT& /*fontDescription*/, std::vector<HWND>& controls)
{
    HWND handle = NewHandle();
    TerminalWindow& window = m_windows[handle];
    window.kind = Kind::Dialog;
    window.style = dialog.style;
    window.exStyle = dialog.exStyle;
    window.text = ResourceText(dialog.caption);
    window.rect = {0, 0, layout.width, layout.height};
    // A control's dialog is owned by nothing: only top-level windows own.
    window.owner = GetParent(owner) != nullptr ? GetParent(owner) : owner;
    controls.clear();
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        Kind kind = Kind::Static;
        if (!KindOf(item, kind)) {
            controls.push_back(nullptr);
            continue;
        }
        HWND control = NewHandle();
        TerminalWindow& record = m_windows[control];
        record.kind = kind;
        record.id = item.id;
        record.style = item.style;
        record.exStyle = item.exStyle;
        record.dialog = handle;
        record.visible = (item.style & WS_VISIBLE) != 0;
        record.tabStop = (item.style & WS_TABSTOP) != 0;
        record.defaultButton = kind == Kind::Button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (kind != Kind::Edit && kind != Kind::MultiLineEdit && kind != Kind::ComboBox)
            record.text = ResourceText(item.text);
        if (i < layout.items.size())
            record.rect = layout.items[i];
        // Looked up again: the map may have moved the dialog's record.
        m_windows[handle].controls.push_back(control);
        controls.push_back(control);
    }
    m_dialogs.push_back(handle);
    LayOut(handle);
    return handle;
}

void CTerminalWindowSystem::DestroyWindow(HWND window)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return;
    const std::vector<HWND> controls = record->controls;
    // The controls go before their dialog, each told last of its end.
    for (HWND control : controls) {
        if (m_focus == control)
            m_focus = nullptr;
        m_windows.erase(control);
        m_callbacks.windowProc(control, WM_NCDESTROY, 0, 0);
    }
    if (m_focus == window)
        m_focus = nullptr;
    m_windows.erase(window);
    std::erase(m_dialogs, window);
    m_callbacks.windowProc(window, WM_NCDESTROY, 0, 0);
    // The focus goes back to the window below, where it was.
    if (m_focus == nullptr) {
        if (const TerminalWindow* below = Find(ActiveDialog()))
            m_focus = below->lastFocus;
    }
}

HWND CTerminalWindowSystem::GetParent(HWND window) const
{
    const TerminalWindow* record = Find(window);
    return record != nullptr ? record->dialog : nullptr;
}

bool CTerminalWindowSystem::IsChild(HWND parent, HWND window) const
{
    return parent != nullptr && GetParent(window) == parent;
}

void CTerminalWindowSystem::SetFocus(HWND window)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return;
    m_focus = window;
    if (TerminalWindow* dialog = Find(record->dialog)) {
        dialog->lastFocus = window;
        // Focus that arrives in an edit puts the caret after its text.
        if (record->kind == Kind::Edit || record->kind == Kind::ComboBox) {
            record->caret = static_cast<int>(MultiByteToUtf32(record->text.View()).size());
            record->anchor = record->caret;
        }
    }
}

void CTerminalWindowSystem::SetWindowText(HWND window, const CString& text)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return;
    record->text = text;
    if (record->kind == Kind::Edit || record->kind == Kind::ComboBox) {
        record->caret = static_cast<int>(MultiByteToUtf32(text.View()).size());
        record->anchor = record->caret;
    }
    if (record->kind == Kind::MultiLineEdit) {
        record->top = 0;
        record->left = 0;
    }
    // A label's or button's text may need cells its place lacks, or give
    // back those an earlier one took.
    if (record->kind == Kind::Static || record->kind == Kind::Button)
        LayOut(record->dialog);
}

CString CTerminalWindowSystem::GetWindowText(HWND window) const
{
    const TerminalWindow* record = Find(window);
    if (record == nullptr)
        return {};
    // A drop-down list's field shows its selected item and nothing else.
    if (record->kind == Kind::ComboBox && record->model != nullptr && record->model->Combo() != nullptr &&
        !record->model->Combo()->Editable()) {
        const CComboBoxModel& combo = *record->model->Combo();
        return combo.Selection() >= 0 ? combo.Item(combo.Selection()) : CString();
    }
    return record->text;
}

void CTerminalWindowSystem::ShowWindow(HWND window, int command)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return;
    record->visible = command != SW_HIDE;
    if (record->kind != Kind::Dialog || command == SW_HIDE)
        return;
    // Shown and activated: the keys go to it from now on.
    const TerminalWindow* focused = Find(m_focus);
    if (focused != nullptr && focused->dialog == window)
        return;
    if (record->lastFocus != nullptr) {
        SetFocus(record->lastFocus);
        return;
    }
    for (HWND control : record->controls) {
        const TerminalWindow* candidate = Find(control);
        if (candidate != nullptr && candidate->tabStop && candidate->visible) {
            SetFocus(control);
            return;
        }
    }
}

bool CTerminalWindowSystem::IsWindowVisible(HWND window) const
{
    const TerminalWindow* record = Find(window);
    return record != nullptr && record->visible;
}

RECT CTerminalWindowSystem::GetClientRect(HWND window) const
{
    const TerminalWindow* record = Find(window);
    if (record == nullptr)
        return {};
    return {0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
}

RECT CTerminalWindowSystem::GetWindowRect(HWND window) const
{
    const TerminalWindow* record = Find(window);
    if (record == nullptr)
        return {};
    if (record->kind == Kind::Dialog) {
        const CellRect frame = FrameOf(window);
        return {frame.left * kPixelsPerColumn, frame.top * kPixelsPerRow, frame.Right() * kPixelsPerColumn,
                frame.Bottom() * kPixelsPerRow};
    }
    const POINT origin = GetClientOrigin(record->dialog);
    const int height = record->kind == Kind::ComboBox ? kPixelsPerRow : record->rect.bottom - record->rect.top;
    return {origin.x + record->rect.left, origin.y + record->rect.top, origin.x + record->rect.right,
            origin.y + record->rect.top + height};
}

POINT CTerminalWindowSystem::GetClientOrigin(HWND window) const
{
    const TerminalWindow* record = Find(window);
    if (record == nullptr)
        return {};
    if (record->kind != Kind::Dialog) {
        const POINT origin = GetClientOrigin(record->dialog);
        return {origin.x + record->rect.left, origin.y + record->rect.top};
    }
    const CellRect frame = FrameOf(window);
    return {(frame.left + 1) * kPixelsPerColumn, (frame.top + 1) * kPixelsPerRow};
}

void CTerminalWindowSystem::MoveWindow(HWND window, const RECT& rect, bool /*repaint*/)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return;
    // A dialog stays centred over its owner: only its size counts.
    if (record->kind == Kind::Dialog)
        record->rect = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    else
        record->rect = rect;
    LayOut(record->kind == Kind::Dialog ? window : record->dialog);
}

HWND CTerminalWindowSystem::ActiveDialog() const
{
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        const TerminalWindow* record = Find(*it);
        if (record != nullptr && record->visible)
            return *it;
    }
    return nullptr;
}

void CTerminalWindowSystem::ShowControl(HWND control, const CControlModel& model, const ControlChange& change)
{
    TerminalWindow* record = Find(control);
    if (record == nullptr)
        return;
    record->model = &model;
    if (record->kind == Kind::MultiLineEdit && change.what == ControlChange::What::Selection)
        KeepSelectionInView(control);
    // The program's selection in a field is what the next key replaces.
    if (record->kind == Kind::Edit && change.what == ControlChange::What::Selection) {
        const int length = static_cast<int>(MultiByteToUtf32(record->text.View()).size());
        record->anchor = std::clamp(model.Edit().SelectionStart(), 0, length);
        record->caret = std::clamp(model.Edit().SelectionEnd(), 0, length);
    }
    if (change.what == ControlChange::What::RowsReset)
        record->top = 0;
    if (change.what == ControlChange::What::ColumnInserted && change.first >= 0) {
        auto at = record->columnWidths.begin() + std::min<std::ptrdiff_t>(change.first, std::ssize(record->columnWidths));
        record->columnWidths.insert(at, -1);
    }
}

LRESULT CTerminalWindowSystem::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return 0;
    const int rowsShown = std::max(1, CellsOf(window).height - 2 - 1);  // frame and heading
    switch (message) {
    case WM_NEXTDLGCTL:
        if (lParam != 0) {
            SetFocus(reinterpret_cast<HWND>(wParam));
            return 0;
        }
        break;
    case LVM_ENSUREVISIBLE: {
        const int row = static_cast<int>(wParam);
        if (row < record->top)
            record->top = row;
        else if (row >= record->top + rowsShown)
            record->top = row - rowsShown + 1;
        return TRUE;
    }
    case LVM_GETTOPINDEX: return record->top;
    case LVM_GETCOUNTPERPAGE: return rowsShown;
    case LVM_GETCOLUMNWIDTH: {
        const auto column = static_cast<std::size_t>(wParam);
        if (column >= record->columnWidths.size())
            return 0;
        if (record->columnWidths[column] >= 0)
            return record->columnWidths[column];
        // The width the column was made with, else the cells its heading
        // takes: what it shows, never the -1 that stands for "not set".
        const CListModel* list = record->model != nullptr ? record->model->List() : nullptr;
        if (list != nullptr && static_cast<int>(column) < list->ColumnCount() &&
            list->ColumnAt(static_cast<int>(column)).width >= 0)
            return list->ColumnAt(static_cast<int>(column)).width;
        const std::vector<int> cells = ListColumnCells(*record);
        return column < cells.size() ? cells[column] * kPixelsPerColumn : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const auto column = static_cast<std::size_t>(wParam);
        if (column >= record->columnWidths.size())
            return FALSE;
        record->columnWidths[column] = static_cast<int>(lParam);
        return TRUE;
    }
    default: break;
    }
    return m_callbacks.windowProc(window, message, wParam, lParam);
}

SHORT CTerminalWindowSystem::GetKeyState(int virtualKey) const
{
    unsigned bit = 0;
    switch (virtualKey) {
    case VK_SHIFT: bit = kModShift; break;
    case VK_CONTROL: bit = kModCtrl; break;
    case VK_MENU: bit = kModAlt; break;
    default: break;
    }
    return (m_modifiers & bit) != 0 ? static_cast<SHORT>(-32768) : 0;
}

int CTerminalWindowSystem::RunModalLoop(HWND window)
{
    if (Find(window) == nullptr)
        return -1;
    Find(window)->ended = false;
    ShowWindow(window, SW_SHOW);
    std::vector<TerminalEvent> events;
    while (const TerminalWindow* record = Find(window)) {
        if (record->ended)
            break;
        if (m_pending.empty() && !m_posted.empty()) {
            const std::function<void()> call = std::move(m_posted.front());
            m_posted.pop_front();
            call();
            continue;
        }
        if (!NextEvents(events, -1))
            break;
        Dispatch(events.front());
    }
    TerminalWindow* record = Find(window);
    if (record == nullptr)
        return -1;
    const int result = record->ended ? record->result : -1;
    record->ended = false;
    return result;
}

void CTerminalWindowSystem::EndModalLoop(HWND window, int result)
{
    if (TerminalWindow* record = Find(window)) {
        record->ended = true;
        record->result = result;
    }
}

const CCellGrid& CTerminalWindowSystem::Paint()
{
    m_grid.ResetClip();
    m_grid.Clear();
    for (HWND dialog : m_dialogs) {
        if (const TerminalWindow* record = Find(dialog); record != nullptr && record->visible)
            PaintDialog(dialog, *record);
    }
    for (const Overlay* overlay : m_overlays)
        PaintOverlay(*overlay);
    if (m_pager != nullptr)
        PaintPager(*m_pager);
    m_grid.ResetClip();
    return m_grid;
}
