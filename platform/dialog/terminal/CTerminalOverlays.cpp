// The boxes of the terminal back end over its windows: message boxes and
// menus that take the keys while they show, and a combo box's open list.
#include "CTerminalOverlays.h"

#include <algorithm>

#include "CTerminalWindows.h"
#include "CellChrome.h"
#include "DialogUnitsToCells.h"
#include "platform/dialog/CControlModel.h"

namespace {

constexpr CellStyle kPlain{};
constexpr CellStyle kMarked{kCellReverse, 0};
// F4 opens and closes a combo box's list, as on the desktop.
constexpr int kF4 = VK_F1 + 3;

std::u32string ToUtf32(const CString& text)
{
    return MultiByteToUtf32(text.View());
}

// A separator of a menu: no text, no id; the keys and the mouse pass it by.
bool IsSeparator(const std::vector<UINT>& ids, const std::vector<std::u32string>& choices, int i)
{
    const auto index = static_cast<std::size_t>(i);
    return index < ids.size() && ids[index] == 0 && choices[index].empty();
}

// The next choice from `from`, `step` (1 or count - 1) at a time, that is
// not a separator.
int NextChoice(const std::vector<UINT>& ids, const std::vector<std::u32string>& choices, int from, int step)
{
    const int count = static_cast<int>(choices.size());
    int at = from;
    for (int tried = 0; tried < count; ++tried) {
        at = (at + step) % count;
        if (!IsSeparator(ids, choices, at))
            return at;
    }
    return from;
}

}  // namespace

TerminalOverlay CTerminalOverlays::MessageBoxOf(HWND owner, const MessageBoxRequest& box)
{
    TerminalOverlay overlay;
    overlay.owner = owner;
    overlay.title = ToUtf32(box.caption);
    overlay.lines.emplace_back();
    for (char32_t ch : ToUtf32(box.text)) {
        if (ch == U'\n')
            overlay.lines.emplace_back();
        else if (ch != U'\r')
            overlay.lines.back().push_back(ch);
    }
    for (const MessageBoxButton& button : box.buttons)
        overlay.choices.push_back(ToUtf32(button.text));
    overlay.marked = std::clamp(box.defaultButton, 0, std::max(0, static_cast<int>(overlay.choices.size()) - 1));
    overlay.escape = box.escapeButton;
    return overlay;
}

TerminalOverlay CTerminalOverlays::MenuOf(HWND window, std::span<const MenuItem> items, POINT screenPoint)
{
    TerminalOverlay overlay;
    overlay.owner = window;
    overlay.menu = true;
    overlay.at = {screenPoint.x / kDialogUnitsPerColumn, screenPoint.y / kDialogUnitsPerRow, 0, 0};
    for (const MenuItem& item : items) {
        const bool separator = (item.flags & MF_SEPARATOR) != 0;
        overlay.choices.push_back(separator ? std::u32string() : ToUtf32(item.text));
        overlay.ids.push_back(separator ? 0 : item.id);
    }
    if (IsSeparator(overlay.ids, overlay.choices, 0))
        overlay.marked = NextChoice(overlay.ids, overlay.choices, 0, 1);
    return overlay;
}

void CTerminalOverlays::HandleKey(TerminalOverlay& overlay, const TerminalEvent& event)
{
    if (event.virtualKey != 0 && m_callbacks.messageFilter != nullptr && !overlay.menu) {
        MSG msg;
        msg.message = (event.modifiers & kModAlt) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(event.virtualKey);
        msg.lParam = 1;
        if (m_callbacks.messageFilter(MSGF_MESSAGEBOX, &msg) != FALSE)
            return;
    }
    const int count = std::ssize(overlay.choices);
    if (count == 0) {
        overlay.chosen = -1;
        return;
    }
    const bool shift = (event.modifiers & kModShift) != 0;
    switch (event.virtualKey) {
    case VK_LEFT:
    case VK_UP: overlay.marked = NextChoice(overlay.ids, overlay.choices, overlay.marked, count - 1); return;
    case VK_RIGHT:
    case VK_DOWN: overlay.marked = NextChoice(overlay.ids, overlay.choices, overlay.marked, 1); return;
    case VK_TAB:
        overlay.marked = NextChoice(overlay.ids, overlay.choices, overlay.marked, shift ? count - 1 : 1);
        return;
    case VK_RETURN:
    case VK_SPACE: overlay.chosen = overlay.marked; return;
    case VK_ESCAPE: overlay.chosen = overlay.escape; return;
    default: break;
    }
    if (IsCloseKey(event)) {
        overlay.chosen = overlay.escape;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::u32string& choice = overlay.choices[static_cast<std::size_t>(i)];
        const auto amp = choice.find(U'&');
        if (event.virtualKey != 0 && amp != std::u32string::npos && amp + 1 < choice.size()) {
            char32_t letter = choice[amp + 1];
            if (letter >= U'a' && letter <= U'z')
                letter = letter - U'a' + U'A';
            if (letter == static_cast<char32_t>(event.virtualKey)) {
                overlay.chosen = i;
                return;
            }
        }
    }
}

void CTerminalOverlays::HandleMouse(TerminalOverlay& overlay, const TerminalEvent& event)
{
    if (event.kind == TerminalEventKind::Wheel || event.button != 1)
        return;
    const Places places = Place(overlay);
    int under = -1;
    for (int i = 0; i < std::ssize(places.choices); ++i)
        if (CTerminalWindows::Contains(places.choices[static_cast<std::size_t>(i)], event.column, event.row) &&
            !(overlay.menu && overlay.choices[static_cast<std::size_t>(i)].empty()))
            under = i;
    if (event.kind == TerminalEventKind::MouseDown) {
        overlay.pressed = under;
        if (under >= 0)
            overlay.marked = under;
        // A menu closes at a press outside it; a message box waits for an answer.
        else if (overlay.menu && !CTerminalWindows::Contains(places.box, event.column, event.row))
            overlay.chosen = -1;
        return;
    }
    // A menu item is chosen where the button comes up; a message box's
    // button only when it also went down on it.
    if (under >= 0 && (overlay.menu || under == overlay.pressed))
        overlay.chosen = under;
    overlay.pressed = -1;
}

void CTerminalOverlays::Paint() const
{
    for (const TerminalOverlay* overlay : m_stack)
        PaintOne(*overlay);
}

void CTerminalOverlays::PaintOne(const TerminalOverlay& overlay) const
{
    const Places places = Place(overlay);
    const CellRect box = places.box;
    m_grid.ResetClip();
    m_grid.Fill(box, U' ', kPlain);
    DrawBox(m_grid, box, overlay.title, kPlain);
    for (int i = 0; i < std::ssize(overlay.lines); ++i)
        m_grid.WriteText(box.left + 2, box.top + 2 + i, overlay.lines[static_cast<std::size_t>(i)], kPlain);
    for (int i = 0; i < std::ssize(overlay.choices); ++i) {
        const std::u32string& choice = overlay.choices[static_cast<std::size_t>(i)];
        const CellRect at = places.choices[static_cast<std::size_t>(i)];
        const bool marked = i == overlay.marked;
        if (overlay.menu && choice.empty()) {
            m_grid.Fill(at, U'-', kPlain);
        } else if (overlay.menu) {
            // The label at the left, its key at the right, as on the desktop.
            const CellStyle style = marked ? kMarked : kPlain;
            m_grid.Fill(at, U' ', style);
            m_grid.WriteText(at.left + 1, at.top, StripMnemonics(std::u32string(MenuLabel(choice))), style);
            const std::u32string_view shortcut = MenuShortcut(choice);
            if (!shortcut.empty())
                m_grid.WriteText(at.Right() - 1 - TextWidth(shortcut), at.top, shortcut, style);
        } else {
            // The button that Enter presses shows as the default one.
            DrawButton(m_grid, at.left, at.top, 0, choice, marked, kPlain);
        }
    }
}

CTerminalOverlays::Places CTerminalOverlays::Place(const TerminalOverlay& overlay) const
{
    int width = TextWidth(overlay.title) + 6;
    for (const std::u32string& line : overlay.lines)
        width = std::max(width, TextWidth(line) + 4);
    int buttons = 0;
    for (const std::u32string& choice : overlay.choices) {
        const std::u32string_view shortcut = MenuShortcut(choice);
        const int choiceWidth = overlay.menu ? TextWidth(MenuLabel(choice)) + 4 + (shortcut.empty() ? 0 : TextWidth(shortcut) + 2)
                                             : TextWidth(choice) + 7;
        buttons += choiceWidth;
        width = std::max(width, choiceWidth);
    }
    if (!overlay.menu)
        width = std::max(width, buttons + 3);
    const int height = overlay.menu ? static_cast<int>(std::ssize(overlay.choices)) + 2
                                    : static_cast<int>(std::ssize(overlay.lines)) + 5;
    width = std::min(width, m_grid.Columns());
    const TerminalWindow* owner = m_windows.Find(overlay.owner);
    const bool overDialog = owner != nullptr && owner->kind == TerminalWindow::Kind::Dialog;
    const CellRect over = overDialog ? m_windows.FrameOf(overlay.owner) : CellRect{0, 0, m_grid.Columns(), m_grid.Rows()};
    Places places;
    // Centred over its owner, inside the screen.
    places.box = {std::clamp(over.left + (over.width - width) / 2, 0, std::max(0, m_grid.Columns() - width)),
                  std::clamp(over.top + (over.height - height) / 2, 0, std::max(0, m_grid.Rows() - height)), width,
                  height};
    if (overlay.menu)
        places.box = {std::clamp(overlay.at.left, 0, std::max(0, m_grid.Columns() - width)),
                      std::clamp(overlay.at.top, 0, std::max(0, m_grid.Rows() - height)), width, height};
    const CellRect box = places.box;
    int column = box.left + std::max(2, (box.width - buttons) / 2);
    for (int i = 0; i < std::ssize(overlay.choices); ++i) {
        if (overlay.menu) {
            places.choices.push_back({box.left + 1, box.top + 1 + i, box.width - 2, 1});
        } else {
            // "< Caption >" or "<[Caption]>", one blank between two.
            const int buttonWidth = TextWidth(overlay.choices[static_cast<std::size_t>(i)]) + 4;
            places.choices.push_back({column, box.Bottom() - 2, buttonWidth, 1});
            column += buttonWidth + 1;
        }
    }
    return places;
}

void CTerminalOverlays::Drop(TerminalWindow& combo)
{
    const CComboBoxModel* model = combo.model != nullptr ? combo.model->Combo() : nullptr;
    if (model == nullptr)
        return;
    combo.dropped = true;
    combo.marked = std::max(0, model->Selection());
}

void CTerminalOverlays::Choose(HWND combo, TerminalWindow& window, int item) const
{
    const CComboBoxModel* model = window.model != nullptr ? window.model->Combo() : nullptr;
    window.dropped = false;
    if (model == nullptr || item < 0 || item >= model->Count())
        return;
    if (model->Editable())
        m_windows.SetText(combo, model->Item(item));
    if (m_callbacks.controlInput != nullptr)
        m_callbacks.controlInput(combo, {ControlInput::What::ComboChosen, item});
}

void CTerminalOverlays::HandleDroppedKey(HWND combo, TerminalWindow& window, const TerminalEvent& event)
{
    const CComboBoxModel* model = window.model != nullptr ? window.model->Combo() : nullptr;
    const int count = model != nullptr ? model->Count() : 0;
    switch (event.virtualKey) {
    case VK_UP:
        if ((event.modifiers & kModAlt) != 0)
            window.dropped = false;
        else
            window.marked = std::max(0, window.marked - 1);
        return;
    case VK_DOWN: window.marked = std::min(count - 1, window.marked + 1); return;
    case VK_HOME: window.marked = count > 0 ? 0 : -1; return;
    case VK_END: window.marked = count - 1; return;
    case VK_RETURN: Choose(combo, window, window.marked); return;
    case kF4:
    case VK_ESCAPE:
    case VK_TAB: window.dropped = false; return;
    default: return;
    }
}

bool CTerminalOverlays::HandleDroppedMouse(HWND combo, TerminalWindow& window, const TerminalEvent& event)
{
    int first = 0;
    const CellRect cells = m_windows.CellsOf(combo);
    const CellRect list = m_windows.DroppedListCells(window, cells, first);
    const CellRect items{list.left + 1, list.top + 1, list.width - 2, list.height - 2};
    const CComboBoxModel* model = window.model != nullptr ? window.model->Combo() : nullptr;
    const int count = model != nullptr ? model->Count() : 0;
    if (event.kind == TerminalEventKind::Wheel) {
        if (count > 0)
            window.marked = std::clamp(window.marked + event.wheel, 0, count - 1);
        return true;
    }
    if (CTerminalWindows::Contains(items, event.column, event.row)) {
        const int item = first + (event.row - items.top);
        if (item >= count)
            return true;
        window.marked = item;
        // The item under the pointer when the button comes up is chosen.
        if (event.kind == TerminalEventKind::MouseUp && event.button == 1)
            Choose(combo, window, item);
        return true;
    }
    if (event.kind != TerminalEventKind::MouseDown)
        return true;
    // A press anywhere else closes the list and does nothing more, the
    // field's own arrow included.
    window.dropped = false;
    return true;
}

void CTerminalOverlays::PaintDroppedList(const TerminalWindow& window, CellRect cells) const
{
    const CComboBoxModel* combo = window.model != nullptr ? window.model->Combo() : nullptr;
    if (combo == nullptr)
        return;
    int first = 0;
    const CellRect list = m_windows.DroppedListCells(window, cells, first);
    const int rows = list.height - 2;
    m_grid.Fill(list, U' ', kPlain);
    DrawBox(m_grid, list, U"", kPlain);
    for (int i = 0; i < rows && first + i < combo->Count(); ++i) {
        const CellStyle style = first + i == window.marked ? kMarked : kPlain;
        m_grid.Fill({list.left + 1, list.top + 1 + i, list.width - 2, 1}, U' ', style);
        m_grid.WriteText(list.left + 1, list.top + 1 + i, MultiByteToUtf32(combo->Item(first + i).View()), style);
    }
}
