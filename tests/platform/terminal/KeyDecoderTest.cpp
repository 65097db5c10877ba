// Before curses.h, whose TRUE and FALSE macros would hide its constants.
#include "platform/dialog/WinTypes.h"

#include <gtest/gtest.h>

#include <curses.h>
#include <vector>

#include "platform/dialog/terminal/CKeyDecoder.h"

namespace {

// The decoder's key codes are the window system's, handed on unchanged.
static_assert(kVkBack == VK_BACK && kVkTab == VK_TAB && kVkReturn == VK_RETURN && kVkEscape == VK_ESCAPE);
static_assert(kVkSpace == VK_SPACE && kVkPrior == VK_PRIOR && kVkNext == VK_NEXT && kVkEnd == VK_END);
static_assert(kVkHome == VK_HOME && kVkLeft == VK_LEFT && kVkUp == VK_UP && kVkRight == VK_RIGHT);
static_assert(kVkDown == VK_DOWN && kVkDelete == VK_DELETE && kVkF1 == VK_F1 && kVkF1 + 2 == VK_F3);

RawKey Char(char32_t ch)
{
    return {false, static_cast<std::int32_t>(ch)};
}

RawKey Code(int code)
{
    return {true, code};
}

RawKey Mouse(int column, int row, mmask_t state)
{
    return {true, KEY_MOUSE, column, row, state};
}

TerminalEvent Key(int virtualKey, unsigned modifiers = 0, char32_t ch = 0)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    event.character = ch;
    return event;
}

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

constexpr int kCtrlLeftCode = 0x2000;
constexpr int kAltDownCode = 0x2001;

struct DecodeCase {
    const char* name;
    std::vector<RawKey> batch;
    std::vector<TerminalEvent> events;
};

std::vector<DecodeCase> DecodeCases()
{
    return {
        {"Tab", {Char(U'\t')}, {Key(kVkTab)}},
        {"ShiftTab", {Code(KEY_BTAB)}, {Key(kVkTab, kModShift)}},
        {"EnterAsCarriageReturn", {Char(U'\r')}, {Key(kVkReturn)}},
        {"EnterAsLineFeed", {Char(U'\n')}, {Key(kVkReturn)}},
        {"KeypadEnter", {Code(KEY_ENTER)}, {Key(kVkReturn)}},
        {"EscAloneAtTheEndOfTheBatch", {Char(0x1B)}, {Key(kVkEscape)}},
        {"EscThenLetterIsAlt", {Char(0x1B), Char(U'f')}, {Key('F', kModAlt, U'f')}},
        {"AltSpace", {Char(0x1B), Char(U' ')}, {Key(kVkSpace, kModAlt, U' ')}},
        {"EscThenArrowIsAltArrow", {Char(0x1B), Code(KEY_DOWN)}, {Key(kVkDown, kModAlt)}},
        {"AltDownFromTheTerminalDescription", {Code(kAltDownCode)}, {Key(kVkDown, kModAlt)}},
        {"TwoEscsAreAltEsc", {Char(0x1B), Char(0x1B)}, {Key(kVkEscape, kModAlt)}},
        {"EscBeforeAResizeStaysEsc",
         {Char(0x1B), Code(KEY_RESIZE)},
         {Key(kVkEscape), Pointer(TerminalEventKind::Resize, 0, 0, 0)}},
        {"PageKeys", {Code(KEY_PPAGE), Code(KEY_NPAGE)}, {Key(kVkPrior), Key(kVkNext)}},
        {"Arrows",
         {Code(KEY_LEFT), Code(KEY_RIGHT), Code(KEY_UP), Code(KEY_DOWN)},
         {Key(kVkLeft), Key(kVkRight), Key(kVkUp), Key(kVkDown)}},
        {"ShiftArrows", {Code(KEY_SLEFT), Code(KEY_SR)}, {Key(kVkLeft, kModShift), Key(kVkUp, kModShift)}},
        {"CtrlLeftFromTheTerminalDescription", {Code(kCtrlLeftCode)}, {Key(kVkLeft, kModCtrl)}},
        {"F1AndF12", {Code(KEY_F(1)), Code(KEY_F(12))}, {Key(kVkF1), Key(kVkF1 + 11)}},
        // xterm numbers Shift+F3 as F15 and Ctrl+F3 as F27.
        {"ShiftF3", {Code(KEY_F(15))}, {Key(kVkF1 + 2, kModShift)}},
        {"CtrlF3", {Code(KEY_F(27))}, {Key(kVkF1 + 2, kModCtrl)}},
        {"AltF4", {Code(KEY_F(52))}, {Key(kVkF1 + 3, kModAlt)}},
        {"CtrlC", {Char(0x03)}, {Key('C', kModCtrl)}},
        {"CtrlFLP", {Char(0x06), Char(0x0C), Char(0x10)}, {Key('F', kModCtrl), Key('L', kModCtrl), Key('P', kModCtrl)}},
        {"Backspace", {Char(0x7F), Code(KEY_BACKSPACE)}, {Key(kVkBack), Key(kVkBack)}},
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
    const CKeyDecoder decoder({{kCtrlLeftCode, kVkLeft, kModCtrl}, {kAltDownCode, kVkDown, kModAlt}});
    const std::vector<TerminalEvent> events = decoder.Decode(GetParam().batch);
    ASSERT_EQ(events.size(), GetParam().events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const TerminalEvent& got = events[i];
        const TerminalEvent& want = GetParam().events[i];
        EXPECT_EQ(got, want) << "event " << i << ": kind " << static_cast<int>(got.kind) << " vk " << got.virtualKey
                             << " mod " << got.modifiers << " ch " << static_cast<unsigned>(got.character)
                             << " button " << got.button << " at " << got.column << "," << got.row;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoding, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoding, MouseModifiersAreKept)
{
    const CKeyDecoder decoder;
    const RawKey key = Mouse(2, 2, BUTTON1_PRESSED | BUTTON_CTRL | BUTTON_SHIFT);
    const std::vector<TerminalEvent> events = decoder.Decode(std::span(&key, 1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].modifiers, kModCtrl | kModShift);
}

}  // namespace
