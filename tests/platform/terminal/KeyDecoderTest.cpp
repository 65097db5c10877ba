// Before curses.h, whose TRUE and FALSE macros would hide its constants.
#include "platform/dialog/WinTypes.h"

#include <gtest/gtest.h>

#include <curses.h>
#include <vector>

#include "platform/dialog/terminal/CKeyDecoder.h"

namespace {

// Hands batches of raw curses keys to CKeyDecoder and compares the events it returns, in order.
// Char, Code and Mouse build the input; Key and Pointer build the expected output, leaving the
// fields they don't set at their defaults. The decoder looks at a batch as a whole, so the
// grouping of keys is part of each case: Esc followed by a letter gives one Alt event, while Esc
// at the end of the batch is the Esc key.
RawKey Char(char32_t ch)
{
    return {false, static_cast<std::int32_t>(ch)};
}

RawKey Code(int code)
{
    // The flag is what separates key codes from characters, because their numbers overlap: in
    // ncurses KEY_DOWN is 258, which is also the code point U+0102.
    return {true, code};
}

// The state is a curses button mask, which may combine a button action with modifier bits.
RawKey Mouse(int column, int row, mmask_t state)
{
    return {true, KEY_MOUSE, column, row, state};
}

// The kind is left at its default, and the character stays 0 for keys that type nothing.
TerminalEvent Key(int virtualKey, unsigned modifiers = 0, char32_t ch = 0)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    event.character = ch;
    return event;
}

// Also builds the expected resize event, with zero for the button and the position.
TerminalEvent Pointer(TerminalEventKind kind, int button, int column, int row, int wheel = 0)
{
    TerminalEvent event;
    event.kind = kind;
    event.button = button;
    event.column = column;
    event.row = row;
    event.wheel = wheel;
    return event;
}

// Both lie above KEY_MAX, so they can't collide with a code curses defines itself. The decoder
// knows them only through the list given to its constructor.
constexpr int kCtrlLeftCode = 0x2000;
constexpr int kAltDownCode = 0x2001;

// The two lists may differ in length: a click is one raw key but two events, Esc and f are two raw
// keys but one event, and 0x1C gives none.
struct DecodeCase {
    const char* name;
    std::vector<RawKey> batch;
    std::vector<TerminalEvent> events;
};

std::vector<DecodeCase> DecodeCases()
{
    // Control characters map to letters by adding 0x40, so 0x06 becomes F (0x46). Function keys
    // come in blocks of twelve for each modifier: 52 is 48 + 4, hence Alt+F4. Wheel events carry
    // -1 for button 4 and 1 for button 5, with no button number.
    return {
        {"Tab", {Char(U'\t')}, {Key(VK_TAB)}},
        {"ShiftTab", {Code(KEY_BTAB)}, {Key(VK_TAB, kModShift)}},
        {"EnterAsCarriageReturn", {Char(U'\r')}, {Key(VK_RETURN)}},
        {"EnterAsLineFeed", {Char(U'\n')}, {Key(VK_RETURN)}},
        {"KeypadEnter", {Code(KEY_ENTER)}, {Key(VK_RETURN)}},
        {"EscAloneAtTheEndOfTheBatch", {Char(0x1B)}, {Key(VK_ESCAPE)}},
        {"EscThenLetterIsAlt", {Char(0x1B), Char(U'f')}, {Key('F', kModAlt, U'f')}},
        {"AltSpace", {Char(0x1B), Char(U' ')}, {Key(VK_SPACE, kModAlt, U' ')}},
        {"EscThenArrowIsAltArrow", {Char(0x1B), Code(KEY_DOWN)}, {Key(VK_DOWN, kModAlt)}},
        {"AltDownFromTheTerminalDescription", {Code(kAltDownCode)}, {Key(VK_DOWN, kModAlt)}},
        {"TwoEscsAreAltEsc", {Char(0x1B), Char(0x1B)}, {Key(VK_ESCAPE, kModAlt)}},
        {"EscBeforeAResizeStaysEsc",
         {Char(0x1B), Code(KEY_RESIZE)},
         {Key(VK_ESCAPE), Pointer(TerminalEventKind::Resize, 0, 0, 0)}},
        {"PageKeys", {Code(KEY_PPAGE), Code(KEY_NPAGE)}, {Key(VK_PRIOR), Key(VK_NEXT)}},
        {"Arrows",
         {Code(KEY_LEFT), Code(KEY_RIGHT), Code(KEY_UP), Code(KEY_DOWN)},
         {Key(VK_LEFT), Key(VK_RIGHT), Key(VK_UP), Key(VK_DOWN)}},
        {"ShiftArrows", {Code(KEY_SLEFT), Code(KEY_SR)}, {Key(VK_LEFT, kModShift), Key(VK_UP, kModShift)}},
        {"CtrlLeftFromTheTerminalDescription", {Code(kCtrlLeftCode)}, {Key(VK_LEFT, kModCtrl)}},
        {"F1AndF12", {Code(KEY_F(1)), Code(KEY_F(12))}, {Key(VK_F1), Key(VK_F1 + 11)}},
        // xterm numbers Shift+F3 as F15 and Ctrl+F3 as F27.
        {"ShiftF3", {Code(KEY_F(15))}, {Key(VK_F1 + 2, kModShift)}},
        {"CtrlF3", {Code(KEY_F(27))}, {Key(VK_F1 + 2, kModCtrl)}},
        {"AltF4", {Code(KEY_F(52))}, {Key(VK_F1 + 3, kModAlt)}},
        {"CtrlC", {Char(0x03)}, {Key('C', kModCtrl)}},
        {"CtrlFLP", {Char(0x06), Char(0x0C), Char(0x10)}, {Key('F', kModCtrl), Key('L', kModCtrl), Key('P', kModCtrl)}},
        {"Backspace", {Char(0x7F), Code(KEY_BACKSPACE)}, {Key(VK_BACK), Key(VK_BACK)}},
        {"LettersAndDigits",
         {Char(U'a'), Char(U'Z'), Char(U'7')},
         {Key('A', 0, U'a'), Key('Z', kModShift, U'Z'), Key('7', 0, U'7')}},
        {"KanaTypedHasOnlyItsCharacter", {Char(U'ア'), Char(U'-')}, {Key(0, 0, U'ア'), Key(0, 0, U'-')}},
        {"UnknownKeyCodeIsDropped", {Code(KEY_MAX), Char(U'x')}, {Key('X', 0, U'x')}},
        {"ControlCharacterWithoutAKeyIsDropped", {Char(0x1C)}, {}},
        {"Resize", {Code(KEY_RESIZE)}, {Pointer(TerminalEventKind::Resize, 0, 0, 0)}},
        {"ClickIsDownAndUp",
         {Mouse(5, 3, BUTTON1_CLICKED)},
         {Pointer(TerminalEventKind::MouseDown, 1, 5, 3), Pointer(TerminalEventKind::MouseUp, 1, 5, 3)}},
        {"PressAndReleaseApart",
         {Mouse(1, 2, BUTTON3_PRESSED), Mouse(4, 2, BUTTON3_RELEASED)},
         {Pointer(TerminalEventKind::MouseDown, 3, 1, 2), Pointer(TerminalEventKind::MouseUp, 3, 4, 2)}},
        {"Wheel",
         {Mouse(9, 9, BUTTON4_PRESSED), Mouse(9, 9, BUTTON5_PRESSED)},
         {Pointer(TerminalEventKind::Wheel, 0, 9, 9, -1), Pointer(TerminalEventKind::Wheel, 0, 9, 9, 1)}},
    };
}

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheEventsOfTheKeys)
{
    const CKeyDecoder decoder({{kCtrlLeftCode, VK_LEFT, kModCtrl}, {kAltDownCode, VK_DOWN, kModAlt}});
    const std::vector<TerminalEvent> events = decoder.Decode(GetParam().batch);
    // Must end the test on a mismatch, since the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(events.size(), GetParam().events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const TerminalEvent& got = events[i];
        const TerminalEvent& want = GetParam().events[i];
        // The character is cast to a number because C++20 gives char32_t no stream output, and a
        // control character would be unreadable anyway.
        EXPECT_EQ(got, want) << "event " << i << ": kind " << static_cast<int>(got.kind) << " vk " << got.virtualKey
                             << " mod " << got.modifiers << " ch " << static_cast<unsigned>(got.character)
                             << " button " << got.button << " at " << got.column << "," << got.row;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoding, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test without the fixture's parameter. It shares the name with the table's suite, but
// that one is registered with the prefix Keys, so the two don't clash.
TEST(KeyDecoding, MouseModifiersAreKept)
{
    const CKeyDecoder decoder;
    // A press rather than a click, so exactly one event is due and its modifiers can be checked
    // alone.
    const RawKey key = Mouse(2, 2, BUTTON1_PRESSED | BUTTON_CTRL | BUTTON_SHIFT);
    const std::vector<TerminalEvent> events = decoder.Decode(std::span(&key, 1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].modifiers, kModCtrl | kModShift);
}

}  // namespace
