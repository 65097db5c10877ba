/*
 * Walks code page text character by character, so that character positions, byte offsets and
 * screen cells can be turned into one another. NextCharacter decides how many bytes a character
 * takes, and the counting, lookup and drawing loops all step by its answer, which keeps their
 * positions in agreement. A "\r\n" break counts as one position and belongs to the line it ends.
 * Nothing is kept between calls.
 */
#include "CodePageLines.h"

#include <algorithm>

#include "CharacterWidth.h"
#include "platform/text/CodePage.h"

namespace {

constexpr CellStyle kPlain{};
constexpr CellStyle kMarked{kCellReverse, 0};
// Marks show reversed as the selection does, and bold, so that the two
// stay apart where a terminal has no second colour.
constexpr CellStyle kFieldMark{kCellReverse | kCellBold, 0};

// The character at the start of `bytes` and the bytes it takes, as the
// code page's conversion reads them: a byte that begins no character is
// one U+FFFD on its own.
char32_t NextCharacter(std::string_view bytes, std::size_t& length)
{
    // `bytes` must not be empty. Without the unsigned cast, a high byte could be negative where
    // char is signed and pass the ASCII test below.
    const auto byte = static_cast<unsigned char>(bytes[0]);
    length = 1;
    if (byte < 0x80)
        return byte;
    if (IsLeadByte(byte) && bytes.size() > 1) {
        const std::u16string pair = MultiByteToUnicode(bytes.substr(0, 2));
        // Two bytes that do not join convert to something other than one valid unit; the first
        // byte is then read alone, and the second starts the next character.
        if (pair.size() == 1 && pair[0] != u'\xFFFD') {
            length = 2;
            return pair[0];
        }
    }
    const std::u16string single = MultiByteToUnicode(bytes.substr(0, 1));
    return single.size() == 1 ? single[0] : U'\xFFFD';
}

}  // namespace

int PositionsIn(std::string_view line)
{
    int count = 0;
    for (std::size_t i = 0; i < line.size(); ++count) {
        std::size_t length = 1;
        // Other bytes take one byte whatever they convert to, so only a lead byte needs the
        // conversion.
        if (IsLeadByte(static_cast<unsigned char>(line[i])))
            NextCharacter(line.substr(i), length);
        i += length;
    }
    return count;
}

std::vector<std::string_view> EditLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find("\r\n", from);
        // The views point into `text`, which must outlive them. Empty text gives one empty line,
        // and a final "\r\n" gives an empty last line.
        lines.push_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos)
            return lines;
        from = end + 2;
    }
}

int LineOfPosition(std::string_view text, int position)
{
    int line = 0;
    int at = 0;
    for (std::size_t i = 0; i < text.size() && at < position; ++at) {
        if (text.substr(i, 2) == "\r\n") {
            ++line;
            i += 2;
            continue;
        }
        std::size_t length = 1;
        if (IsLeadByte(static_cast<unsigned char>(text[i])))
            NextCharacter(text.substr(i), length);
        i += length;
    }
    return line;
}

LinePlace PlaceOfPosition(std::string_view text, int position)
{
    LinePlace place;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    for (int at = 0; at < position && i < text.size(); ++at) {
        if (text.substr(i, 2) == "\r\n") {
            ++place.line;
            i += 2;
            lineStart = i;
            continue;
        }
        std::size_t length = 1;
        if (IsLeadByte(static_cast<unsigned char>(text[i])))
            NextCharacter(text.substr(i), length);
        i = std::min(text.size(), i + length);
    }
    place.byte = static_cast<int>(i - lineStart);
    return place;
}

int PositionOfPlace(std::string_view text, int line, int byte)
{
    const std::vector<std::string_view> lines = EditLines(text);
    const int last = static_cast<int>(lines.size()) - 1;
    // EditLines returns at least one line, so the range is valid.
    const int wanted = std::clamp(line, 0, last);
    int position = 0;
    for (int l = 0; l < wanted; ++l)
        position += PositionsIn(lines[static_cast<std::size_t>(l)]) + 1;
    const std::string_view bytes = lines[static_cast<std::size_t>(wanted)];
    for (std::size_t i = 0; i < bytes.size(); ++position) {
        std::size_t length = 1;
        if (IsLeadByte(static_cast<unsigned char>(bytes[i])))
            NextCharacter(bytes.substr(i), length);
        // The first character ending past `byte` covers it, so either half of a double-byte
        // character gives the same position.
        if (static_cast<int>(i + length) > byte)
            return position;
        i += length;
    }
    return position;
}

void WriteCodePageLine(CCellGrid& grid, int column, int row, std::string_view line, int skip, MarkedPositions marked,
                       std::span<const EditMark> marks, int caret)
{
    int position = marked.first;
    const int lineEnd = marked.first + PositionsIn(line);
    // Only the marks that reach this line are looked at for each character.
    std::vector<EditMark> onLine;
    // Mark ends are exclusive; `lineEnd` is the position of the line's break.
    for (const EditMark& mark : marks)
        if (mark.start <= lineEnd && mark.end > marked.first)
            onLine.push_back(mark);
    for (std::size_t i = 0; i < line.size(); ++position) {
        std::size_t length = 1;
        const char32_t ch = NextCharacter(line.substr(i), length);
        const int offset = static_cast<int>(i);
        i += length;
        if (offset < skip)
            continue;
        bool inMark = false;
        for (const EditMark& mark : onLine)
            inMark = inMark || (position >= mark.start && position < mark.end);
        // A mark wins over the selection where both cover a character.
        CellStyle style = inMark ? kFieldMark : position >= marked.start && position < marked.end ? kMarked : kPlain;
        if (position == caret)
            style.attributes |= kCellUnderline;
        const int cells = grid.PutChar(column + offset - skip, row, ch, style);
        // A two-byte character drawn one cell wide must also clear its second cell, or old content
        // would show there.
        if (cells < static_cast<int>(length))
            grid.PutChar(column + offset - skip + cells, row, U' ', style);
    }
    // A caret after the line's last character stands on the cell after it.
    if (caret == lineEnd && static_cast<int>(line.size()) >= skip)
        grid.PutChar(column + static_cast<int>(line.size()) - skip, row, U' ', CellStyle{kCellUnderline, 0});
}
