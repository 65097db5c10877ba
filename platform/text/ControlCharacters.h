#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Every text the program writes to its standard output or standard error
// passes through here, so that a file name from a card or a command line is
// data and never an escape sequence: a name holding ESC ] 0 ; ... BEL would
// otherwise retitle the terminal, and a right-to-left override would turn
// the order of the name's end around.
//
// Shown visibly: C0 (0x00 to 0x1f, tab and newline included), DEL as
// `\x1b` and `\x7f`; C1 (U+0080 to U+009F) and the bidirectional controls
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as `\u202e`;
// every byte that is not part of well-formed UTF-8 as `\xNN`, which also
// covers a lone 0x9b that a terminal in an 8-bit mode would read as CSI.
// Everything else, Japanese text and the backslash too, stays as it is; the
// forms are plain ASCII, so showing a text twice changes nothing more.
// A newline that ends a message is not part of the text: the caller writes it.

// The longest form one character can take: "\u202e".
inline constexpr std::size_t kLongestShownForm = 6;

// How the character at the start of a text is shown.
struct ShownCharacter {
    std::size_t consumed = 0;  // bytes of the text it stands for
    // The text ends inside a character that would be well formed were it
    // to go on; `consumed` is 0 then, so that a reader of a stream can wait
    // for the rest.
    bool cutShort = false;
    std::array<char, kLongestShownForm> form{};
    std::size_t length = 0;  // bytes of `form` in use
};

// The first character of `text`, shown. Allocates nothing, so that it can
// run inside a signal handler. With `textGoesOn` false a character cut short
// by the end of the text is shown byte by byte as `\xNN`.
ShownCharacter NextShownCharacter(std::string_view text, bool textGoesOn) noexcept;

// The whole text shown.
std::string ShowControlCharacters(std::string_view text);

// Writes `line` shown, then a newline. False when the stream failed.
bool PutShownLine(std::FILE* stream, std::string_view line);
// Writes `text`, lines that each end in a newline, one PutShownLine a line.
bool PutShownLines(std::FILE* stream, std::string_view text);
