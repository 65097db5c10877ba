#include "HeadlessWindowSystem.h"

#include <algorithm>
#include <utility>

#include "platform/dialog/CDialogManager.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"

namespace {

const char* NameOf(ControlChange::What what)
{
    using What = ControlChange::What;
    switch (what) {
    case What::All: return "All";
    case What::Check: return "Check";
    case What::Selection: return "Selection";
    case What::Marks: return "Marks";
    case What::Value: return "Value";
    case What::ItemInserted: return "ItemInserted";
    case What::RowsInserted: return "RowsInserted";
    case What::RowsRemoved: return "RowsRemoved";
    case What::RowsReset: return "RowsReset";
    case What::ColumnInserted: return "ColumnInserted";
    case What::Cells: return "Cells";
    case What::Cursor: return "Cursor";
    }
    return "?";
}

}  // namespace

std::vector<std::string> HeadlessWindowSystem::TakeShown()
{
    // The exchange leaves an empty log behind, which a plain move would not promise.
    return std::exchange(m_shown, {});
}

void HeadlessWindowSystem::Input(HWND control, const ControlInput& input) const
{
    if (m_callbacks.controlInput != nullptr)
        m_callbacks.controlInput(control, input);
}

HWND HeadlessWindowSystem::CreateDialogWindow(const CResourceModule& /*module*/, const DialogTemplate& dialog,
                                              const DialogLayout& /*layout*/, HWND /*owner*/,
                                              const LOGFONT& /*fontDescription*/, std::vector<HWND>& controls)
{
    // The counter only goes up, so no handle is given out twice. A first dialog with two items
    // gets 0x1000, its controls 0x1001 and 0x1002.
    auto* window = reinterpret_cast<HWND>(m_next++);
    // Handles end up in template order, so controls[i] belongs to dialog.items[i].
    controls.clear();
    for (const DialogItemTemplate& item : dialog.items) {
        auto* control = reinterpret_cast<HWND>(m_next++);
        m_parents[control] = window;
        m_children[window].push_back(control);
        m_texts[control] = CString(item.text);
        controls.push_back(control);
    }
    return window;
}

void HeadlessWindowSystem::DestroyWindow(HWND window)
{
    // The controls go before their dialog, each told last of its end.
    for (HWND control : m_children[window]) {
        // The parent link is cut first, so GetParent already answers null while the control
        // handles WM_NCDESTROY.
        m_parents.erase(control);
        m_callbacks.windowProc(control, WM_NCDESTROY, 0, 0);
    }
    m_children.erase(window);
    m_callbacks.windowProc(window, WM_NCDESTROY, 0, 0);
}

HWND HeadlessWindowSystem::GetParent(HWND window) const
{
    auto it = m_parents.find(window);
    return it != m_parents.end() ? it->second : nullptr;
}

CString HeadlessWindowSystem::GetWindowText(HWND window) const
{
    auto it = m_texts.find(window);
    return it != m_texts.end() ? it->second : CString();
}

void HeadlessWindowSystem::ShowControl(HWND control, const CControlModel& /*model*/, const ControlChange& change)
{
    if (change.what == ControlChange::What::All)
        return;
    const int id = AfxGetDialogManager()->GetDlgCtrlID(control);
    std::string shown = std::to_string(id) + " " + NameOf(change.what);
    // A range with first above last counts as none: rows 2 to 4 of control 7 log "7 RowsInserted 2
    // 4", a change without a range just "7 Check".
    if (change.first <= change.last)
        shown += " " + std::to_string(change.first) + " " + std::to_string(change.last);
    m_shown.push_back(std::move(shown));
}

bool HeadlessWindowSystem::Key(int virtualKey, std::initializer_list<int> held)
{
    m_held.assign(held.begin(), held.end());
    const bool alt = std::find(m_held.begin(), m_held.end(), VK_MENU) != m_held.end();
    MSG msg;
    msg.hwnd = m_focus;
    msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = static_cast<WPARAM>(virtualKey);
    msg.lParam = 1;
    const bool consumed = m_callbacks.messageFilter != nullptr && m_callbacks.messageFilter(MSGF_DIALOGBOX, &msg) != FALSE;
    m_held.clear();
    return consumed;
}

SHORT HeadlessWindowSystem::GetKeyState(int virtualKey) const
{
    return std::find(m_held.begin(), m_held.end(), virtualKey) != m_held.end() ? static_cast<SHORT>(-32768) : 0;
}
