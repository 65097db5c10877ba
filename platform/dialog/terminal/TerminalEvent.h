#pragma once

#include <cstdint>

#include "platform/dialog/WinTypes.h"

// What a terminal reports, as a small record without any toolkit: a key
// with its virtual key code and modifiers, a mouse button or wheel at a
// cell, or a new size.

// Keys carry the window system's VK_ codes, so that a back end hands them
// on unchanged; letters and digits are their upper-case ASCII codes.

inline constexpr unsigned kModShift = 0x1;
inline constexpr unsigned kModCtrl = 0x2;
inline constexpr unsigned kModAlt = 0x4;

enum class TerminalEventKind : std::uint8_t {
    Key,
    MouseDown,
    MouseUp,
    // `wheel` is −1 for a step up (away from the user), +1 for a step down.
    Wheel,
    // The terminal changed its size; CTerminalScreen::Size() has the new one.
    Resize,
};

struct TerminalEvent {
    TerminalEventKind kind = TerminalEventKind::Key;
    // Key: the virtual key, 0 for a character that has none (punctuation,
    // kana, ideographs: `character` says which).
    int virtualKey = 0;
    unsigned modifiers = 0;
    // Key: the character the key types, 0 for keys that type none (arrows,
    // function keys, Ctrl+letter).
    char32_t character = 0;
    // Mouse: the cell, and the button (1 left, 2 middle, 3 right).
    int column = 0;
    int row = 0;
    int button = 0;
    int wheel = 0;

    friend bool operator==(const TerminalEvent&, const TerminalEvent&) = default;
};

// Ctrl+C is the close box: a terminal has no other.
constexpr bool IsCloseKey(const TerminalEvent& event)
{
    return event.kind == TerminalEventKind::Key && event.virtualKey == 'C' && event.modifiers == kModCtrl;
}

// Ctrl+C, or Esc, which cancels the window on top: the keys that close a
// window, or stop a wait as they would close.
constexpr bool ClosesAWindow(const TerminalEvent& event)
{
    return IsCloseKey(event) ||
           (event.kind == TerminalEventKind::Key && event.virtualKey == VK_ESCAPE && event.modifiers == 0);
}
