/*
 * Translates batches of curses input into terminal events. Decode walks a batch and joins an Esc
 * with the key after it into an Alt combination; DecodeOne handles plain characters and passes key
 * codes on to DecodeKeyCode, which covers resize, mouse, function and table keys. Events are
 * appended to one shared vector, and the helpers' boolean result says whether anything was
 * appended. Decoding keeps nothing between batches, so an Esc and its key must arrive in the same
 * one.
 */
#include "CKeyDecoder.h"

#include <array>
#include <curses.h>

#include "CharacterWidth.h"

namespace {

struct KeyCodeMapping {
    int code;
    int virtualKey;
    unsigned modifiers;
};

// The key codes ncurses defines for the keys the dialogs use.
constexpr std::array<KeyCodeMapping, 23> kKeyCodes{{
    {KEY_BTAB, VK_TAB, kModShift},
    {KEY_ENTER, VK_RETURN, 0},
    {KEY_BACKSPACE, VK_BACK, 0},
    {KEY_LEFT, VK_LEFT, 0},
    {KEY_RIGHT, VK_RIGHT, 0},
    {KEY_UP, VK_UP, 0},
    {KEY_DOWN, VK_DOWN, 0},
    {KEY_HOME, VK_HOME, 0},
    {KEY_END, VK_END, 0},
    {KEY_PPAGE, VK_PRIOR, 0},
    {KEY_NPAGE, VK_NEXT, 0},
    {KEY_IC, VK_INSERT, 0},
    {KEY_DC, VK_DELETE, 0},
    {KEY_SLEFT, VK_LEFT, kModShift},
    {KEY_SRIGHT, VK_RIGHT, kModShift},
    // Shift+Up and Shift+Down are "scroll reverse" and "scroll forward".
    {KEY_SR, VK_UP, kModShift},
    {KEY_SF, VK_DOWN, kModShift},
    {KEY_SHOME, VK_HOME, kModShift},
    {KEY_SEND, VK_END, kModShift},
    {KEY_SPREVIOUS, VK_PRIOR, kModShift},
    {KEY_SNEXT, VK_NEXT, kModShift},
    {KEY_SIC, VK_INSERT, kModShift},
    {KEY_SDC, VK_DELETE, kModShift},
}};

// Terminals of the xterm family number the function keys with modifiers on:
// F13..F24 are Shift+F1..F12, then Ctrl, Ctrl+Shift, Alt and Alt+Shift.
constexpr std::array<unsigned, 6> kFunctionKeyModifiers{
    0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt, kModAlt | kModShift};

// A virtual key of 0 marks a character without a key of its own, and a character of 0 marks a key
// that types nothing.
TerminalEvent KeyEvent(int virtualKey, unsigned modifiers, char32_t character = 0)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    event.character = character;
    return event;
}

void DecodeMouse(const RawKey& key, std::vector<TerminalEvent>& events)
{
    unsigned modifiers = 0;
    if (key.mouseState & BUTTON_SHIFT) {
        modifiers |= kModShift;
    }
    if (key.mouseState & BUTTON_CTRL) {
        modifiers |= kModCtrl;
    }
    if (key.mouseState & BUTTON_ALT) {
        modifiers |= kModAlt;
    }
    // Each event made from one report shares its position and modifiers, so the modifiers must be
    // collected before the first call.
    auto add = [&](TerminalEventKind kind, int button, int wheel) {
        TerminalEvent event;
        event.kind = kind;
        event.modifiers = modifiers;
        event.column = key.mouseColumn;
        event.row = key.mouseRow;
        event.button = button;
        event.wheel = wheel;
        events.push_back(event);
    };
    struct Button {
        std::uint64_t pressed, released, clicked;
    };
    const std::array<Button, 3> buttons{{
        {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED},
        {BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED | BUTTON2_DOUBLE_CLICKED},
        {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED},
    }};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int button = static_cast<int>(i) + 1;
        // Curses can merge a quick press and release into one click, so a click is unfolded into
        // both events: BUTTON1_CLICKED gives MouseDown 1, then MouseUp 1. The press test comes
        // first to keep that order. A double click reported as such also gives a single pair.
        if (key.mouseState & (buttons[i].pressed | buttons[i].clicked)) {
            add(TerminalEventKind::MouseDown, button, 0);
        }
        if (key.mouseState & (buttons[i].released | buttons[i].clicked)) {
            add(TerminalEventKind::MouseUp, button, 0);
        }
    }
    // The wheel reports as presses of buttons 4 (up) and 5 (down).
    if (key.mouseState & BUTTON4_PRESSED) {
        add(TerminalEventKind::Wheel, 0, -1);
    }
#ifdef BUTTON5_PRESSED
    // Button 5 exists only in the newer curses mouse interface, hence the conditional block.
    if (key.mouseState & BUTTON5_PRESSED) {
        add(TerminalEventKind::Wheel, 0, 1);
    }
#endif
}

}  // namespace

CKeyDecoder::CKeyDecoder(std::vector<ExtendedKey> extendedKeys)
    : m_extendedKeys(std::move(extendedKeys))
{
}

std::vector<TerminalEvent> CKeyDecoder::Decode(std::span<const RawKey> batch) const
{
    std::vector<TerminalEvent> events;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const RawKey& key = batch[i];
        // Only a character can be Esc; a key code is numbered separately, so its value is not
        // compared.
        const bool isEscape = !key.isKeyCode && key.code == 0x1B;
        if (isEscape && i + 1 < batch.size()) {
            const std::size_t before = events.size();
            // Tries the next key first and accepts it only if it gave exactly one key event. Esc
            // then 'x' becomes Alt+X; Esc then 0x01 becomes Ctrl+Alt+A, because Alt is added to
            // the modifiers already there.
            if (DecodeOne(batch[i + 1], events) && events.size() == before + 1 &&
                events.back().kind == TerminalEventKind::Key) {
                events.back().modifiers |= kModAlt;
                // The next key has been consumed here and must not be decoded a second time.
                ++i;
                continue;
            }
            // Esc before a mouse report or a resize is an Esc of its own.
            events.resize(before);
        }
        // The result is ignored: an unrecognised key simply yields no event.
        DecodeOne(key, events);
    }
    return events;
}

bool CKeyDecoder::DecodeOne(const RawKey& key, std::vector<TerminalEvent>& events) const
{
    if (key.isKeyCode) {
        return DecodeKeyCode(key, events);
    }
    const char32_t ch = static_cast<char32_t>(key.code);
    // These cases must precede the Ctrl+letter range below, which contains Tab, LF, CR and 0x08.
    // Ctrl+I, for example, arrives as the same code as Tab and is reported as Tab.
    switch (ch) {
    case U'\t':
        events.push_back(KeyEvent(VK_TAB, 0));
        return true;
    // Enter sends CR with nonl(); LF comes from terminals that map it.
    case U'\r':
    case U'\n':
        events.push_back(KeyEvent(VK_RETURN, 0));
        return true;
    case 0x1B:
        events.push_back(KeyEvent(VK_ESCAPE, 0));
        return true;
    case 0x7F:
    case 0x08:
        events.push_back(KeyEvent(VK_BACK, 0));
        return true;
    case 0x00:
        events.push_back(KeyEvent(VK_SPACE, kModCtrl));
        return true;
    case U' ':
        events.push_back(KeyEvent(VK_SPACE, 0, U' '));
        return true;
    default:
        break;
    }
    if (ch >= 0x01 && ch <= 0x1A) {
        // Control codes count from 1 at A, so 0x03 gives 'A' + 3 − 1 = 'C' with Ctrl. No character
        // is set, so the event carries no text.
        events.push_back(KeyEvent(static_cast<int>('A' + ch - 1), kModCtrl));
        return true;
    }
    if (ch >= U'a' && ch <= U'z') {
        // Virtual keys of letters equal their upper-case ASCII codes, so 'a' gives key 'A' while
        // the character keeps its case.
        events.push_back(KeyEvent(static_cast<int>(ch - U'a' + U'A'), 0, ch));
        return true;
    }
    if (ch >= U'A' && ch <= U'Z') {
        // A plain character carries no Shift state, so Shift is inferred from the case; a letter
        // typed with Caps Lock looks the same.
        events.push_back(KeyEvent(static_cast<int>(ch), kModShift, ch));
        return true;
    }
    if (ch >= U'0' && ch <= U'9') {
        events.push_back(KeyEvent(static_cast<int>(ch), 0, ch));
        return true;
    }
    if (!IsDrawable(ch)) {
        return false;
    }
    // Punctuation and non-ASCII text have no virtual key here and travel as the character alone.
    events.push_back(KeyEvent(0, 0, ch));
    return true;
}

bool CKeyDecoder::DecodeKeyCode(const RawKey& key, std::vector<TerminalEvent>& events) const
{
    const int code = key.code;
    if (code == KEY_RESIZE) {
        TerminalEvent event;
        event.kind = TerminalEventKind::Resize;
        events.push_back(event);
        return true;
    }
    if (code == KEY_MOUSE) {
        const std::size_t before = events.size();
        DecodeMouse(key, events);
        // A report with no button or wheel change handled here appends nothing and so counts as
        // undecoded.
        return events.size() > before;
    }
    if (code >= KEY_F(1) && code < KEY_F(1) + 12 * static_cast<int>(kFunctionKeyModifiers.size())) {
        const int index = code - KEY_F(1);
        // Twelve keys per modifier group: F30 has index 29, so 29 % 12 = 5 selects F6 and 29 / 12
        // = 2 selects Ctrl. The range check above keeps the group inside the modifier table.
        events.push_back(KeyEvent(VK_F1 + index % 12, kFunctionKeyModifiers[index / 12]));
        return true;
    }
    for (const KeyCodeMapping& mapping : kKeyCodes) {
        if (mapping.code == code) {
            events.push_back(KeyEvent(mapping.virtualKey, mapping.modifiers));
            return true;
        }
    }
    // Searched last, so an extended entry cannot override a code already handled above; among
    // equal codes the first entry wins.
    for (const ExtendedKey& extended : m_extendedKeys) {
        if (extended.code == code) {
            events.push_back(KeyEvent(extended.virtualKey, extended.modifiers));
            return true;
        }
    }
    return false;
}
