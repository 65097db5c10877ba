#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "CCellGrid.h"
#include "platform/dialog/CEditModel.h"

// The lines of a multi-line edit as the system keeps them, code page 932
// with "\r\n" breaks, measured in the edit's positions (one per character,
// one per line break) and drawn into cells.

// True for the first byte of a double-byte character.
constexpr bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The number of characters of one line: a lead byte followed by a byte
// that completes a character counts once, every other byte once.
int PositionsIn(std::string_view line);

// The lines of the text: it breaks only at "\r\n", as the desktop's edit
// does, so that a lone CR or LF byte of a dump stays a character of its row.
std::vector<std::string_view> EditLines(std::string_view text);

// The line (from 0) that holds `position` of a text with "\r\n" breaks.
int LineOfPosition(std::string_view text, int position);

// Where a position lies: its line, and the byte of that line where its
// character begins (the line's length for the position of its break).
struct LinePlace {
    int line = 0;
    int byte = 0;
};
LinePlace PlaceOfPosition(std::string_view text, int position);
// The position of the character that covers byte `byte` of line `line`,
// as a click on that cell lands: the line's end past its last character,
// the text's last line past its last line.
int PositionOfPlace(std::string_view text, int line, int byte);

// Which positions show marked: those in [start, end), counted from `first`,
// the position of the line's first character.
struct MarkedPositions {
    int first = 0;
    int start = 0;
    int end = 0;
};

// Writes one line from its byte `skip` on, each character in the cell of
// its first byte: the rows of a dump keep their columns whatever a
// character's width, as in a fixed-pitch font where a double-byte character
// takes two columns. One that shows a single cell wide (Greek, Cyrillic,
// line drawing) leaves a blank after it, and a byte that begins no
// character shows as one '?'.
// The marked positions show reversed, those of `marks` reversed and bold,
// and the caret's position, unless it is -1, underlined.
void WriteCodePageLine(CCellGrid& grid, int column, int row, std::string_view line, int skip, MarkedPositions marked,
                       std::span<const EditMark> marks = {}, int caret = -1);
