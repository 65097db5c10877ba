// Message boxes and menus of the terminal back end: boxes drawn over the
// windows that take the keys while they show.
#include <algorithm>

#include "CTerminalWindowSystem.h"
#include "DialogUnitsToCells.h"

namespace {

// The modifiers must equal Ctrl exactly, so Ctrl+Shift+C is no close key.
bool IsCloseKey(const TerminalEvent& event)
{
    return event.kind == TerminalEventKind::Key && event.virtualKey == 'C' && event.modifiers == kModCtrl;
}

std::u32string ToUtf32(const CString& text)
{
    return MultiByteToUtf32(text.View());
}

// A separator of a menu: no text, no id; the keys and the mouse pass it by.
bool IsSeparator(const std::vector<UINT>& ids, const std::vector<std::u32string>& choices, int i)
{
    // A message box fills no ids, so the size test fails for its buttons and even one with an
    // empty caption stays a real choice.
    const auto index = static_cast<std::size_t>(i);
    return index < ids.size() && ids[index] == 0 && choices[index].empty();
}

// The next choice from `from`, `step` (1 or count - 1) at a time, that is
// not a separator.
int NextChoice(const std::vector<UINT>& ids, const std::vector<std::u32string>& choices, int from, int step)
{
    // Adding count - 1 modulo count steps back without going negative: with 5 choices, 0 goes to
    // (0 + 4) % 5 = 4. The last place tried is `from` itself, so a list of separators alone, or an
    // empty one, leaves the mark where it was.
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

// Ends the overlay by setting chosen, which RunOverlay tests after each event. The return value
// only tells whether the key was used.
bool CTerminalWindowSystem::HandleOverlayKey(Overlay& overlay, const TerminalEvent& event)
{
    // The program's message filter sees a message box's keys first and can swallow them; a menu's
    // keys bypass it.
    if (event.virtualKey != 0 && m_callbacks.messageFilter != nullptr && !overlay.menu) {
        MSG msg;
        msg.message = (event.modifiers & kModAlt) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(event.virtualKey);
        msg.lParam = 1;
        if (m_callbacks.messageFilter(MSGF_MESSAGEBOX, &msg) != FALSE)
            return true;
    }
    const int count = std::ssize(overlay.choices);
    // Without a choice to mark, any key the filter let through ends the box with -1. This also
    // keeps count - 1 below from becoming a negative step.
    if (count == 0) {
        overlay.chosen = -1;
        return true;
    }
    const bool shift = (event.modifiers & kModShift) != 0;
    switch (event.virtualKey) {
    case VK_LEFT:
    case VK_UP: overlay.marked = NextChoice(overlay.ids, overlay.choices, overlay.marked, count - 1); return true;
    case VK_RIGHT:
    case VK_DOWN: overlay.marked = NextChoice(overlay.ids, overlay.choices, overlay.marked, 1); return true;
    case VK_TAB:
        overlay.marked = NextChoice(overlay.ids, overlay.choices, overlay.marked, shift ? count - 1 : 1);
        return true;
    case VK_RETURN:
    case VK_SPACE: overlay.chosen = overlay.marked; return true;
    case VK_ESCAPE: overlay.chosen = overlay.escape; return true;
    default: break;
    }
    if (IsCloseKey(event)) {
        overlay.chosen = overlay.escape;
        return true;
    }
    // Mnemonics are tried last, so the keys above win over them. Letters are raised to upper case
    // to match the virtual key: "&yes" answers to 'Y'. Where two choices share a letter, the first
    // one is taken.
    for (int i = 0; i < count; ++i) {
        const std::u32string& choice = overlay.choices[static_cast<std::size_t>(i)];
        const auto amp = choice.find(U'&');
        if (event.virtualKey != 0 && amp != std::u32string::npos && amp + 1 < choice.size()) {
            char32_t letter = choice[amp + 1];
            if (letter >= U'a' && letter <= U'z')
                letter = letter - U'a' + U'A';
            if (letter == static_cast<char32_t>(event.virtualKey)) {
                overlay.chosen = i;
                return true;
            }
        }
    }
    return false;
}

// Runs until chosen leaves -2, the value for "still open". Keys go to this overlay and other
// events to Dispatch.
int CTerminalWindowSystem::RunOverlay(Overlay overlay)
{
    // The stack holds a pointer to the parameter, so the entry must be popped before this returns.
    // Overlays opened during Dispatch come and go above it.
    m_overlays.push_back(&overlay);
    std::vector<TerminalEvent> events;
    while (overlay.chosen == -2) {
        // When no more events can come, the overlay ends as if nothing was chosen.
        if (!NextEvents(events, -1)) {
            overlay.chosen = -1;
            break;
        }
        if (events.front().kind == TerminalEventKind::Key)
            HandleOverlayKey(overlay, events.front());
        else
            Dispatch(events.front());
    }
    m_overlays.pop_back();
    return overlay.chosen;
}

int CTerminalWindowSystem::ShowMessageBox(HWND owner, const MessageBoxRequest& box)
{
    Overlay overlay;
    overlay.owner = GetParent(owner) != nullptr ? GetParent(owner) : owner;
    overlay.title = ToUtf32(box.caption);
    // The first line exists before any character is read, so back() is valid even for an empty
    // text.
    overlay.lines.emplace_back();
    for (char32_t ch : ToUtf32(box.text)) {
        if (ch == U'\n')
            overlay.lines.emplace_back();
        else if (ch != U'\r')
            overlay.lines.back().push_back(ch);
    }
    for (const MessageBoxButton& button : box.buttons)
        overlay.choices.push_back(ToUtf32(button.text));
    // A default out of range moves to the nearest button. The inner max keeps the upper bound at 0
    // for a box without buttons, since clamp needs its bounds in order.
    overlay.marked = std::clamp(box.defaultButton, 0, std::max(0, static_cast<int>(overlay.choices.size()) - 1));
    overlay.escape = box.escapeButton;
    return RunOverlay(std::move(overlay));
}

UINT CTerminalWindowSystem::TrackPopupMenu(HWND window, std::span<const MenuItem> items, POINT screenPoint)
{
    Overlay overlay;
    overlay.owner = window;
    overlay.menu = true;
    overlay.at = {screenPoint.x / kDialogUnitsPerColumn, screenPoint.y / kDialogUnitsPerRow, 0, 0};
    for (const MenuItem& item : items) {
        const bool separator = (item.flags & MF_SEPARATOR) != 0;
        // Empty text together with id 0 is what IsSeparator looks for, so both are forced here
        // whatever the item carries.
        overlay.choices.push_back(separator ? std::u32string() : ToUtf32(item.text));
        overlay.ids.push_back(separator ? 0 : item.id);
    }
    // The mark must not start on a separator. With no items, the size test in IsSeparator answers
    // before choices[0] is read.
    if (IsSeparator(overlay.ids, overlay.choices, 0))
        overlay.marked = NextChoice(overlay.ids, overlay.choices, 0, 1);
    // Copied first, because the overlay is moved away and the ids are needed to turn the chosen
    // index into a command.
    const std::vector<UINT> ids = overlay.ids;
    const int chosen = RunOverlay(std::move(overlay));
    // An index of -1, from an empty menu or the end of input, becomes 0, so 0 means that no
    // command was chosen.
    return chosen >= 0 && static_cast<std::size_t>(chosen) < ids.size() ? ids[static_cast<std::size_t>(chosen)] : 0;
}
