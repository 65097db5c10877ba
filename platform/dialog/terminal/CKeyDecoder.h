#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "TerminalEvent.h"

// What ncurses read: a character (wget_wch's OK) or a key code (its
// KEY_CODE_YES), and for KEY_MOUSE the report getmouse() gave with it.
struct RawKey {
    bool isKeyCode = false;
    std::int32_t code = 0;
    int mouseColumn = 0;
    int mouseRow = 0;
    std::uint64_t mouseState = 0;
};

// A key code that the terminal's description or define_key assigned at run
// time (Ctrl+arrow and its kin), with what it stands for.
struct ExtendedKey {
    std::int32_t code = 0;
    int virtualKey = 0;
    unsigned modifiers = 0;
};

// Turns what ncurses read into terminal events, without a terminal: all
// state is in the arguments, so that tables of cases test it.
class CKeyDecoder {
public:
    CKeyDecoder() = default;
    explicit CKeyDecoder(std::vector<ExtendedKey> extendedKeys);

    // Decodes the keys that were waiting at once. An Esc followed in the
    // same batch by another key is that key with Alt, as terminals send
    // Alt+x; an Esc at the end of the batch is the Esc key itself, since
    // ncurses waited ESCDELAY for more before handing it over.
    std::vector<TerminalEvent> Decode(std::span<const RawKey> batch) const;

private:
    bool DecodeOne(const RawKey& key, std::vector<TerminalEvent>& events) const;
    bool DecodeKeyCode(const RawKey& key, std::vector<TerminalEvent>& events) const;

    std::vector<ExtendedKey> m_extendedKeys;
};
