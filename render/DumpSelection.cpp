/*
 * Maps between bytes of a sector and offsets in its page text, in both directions, and between
 * those offsets and the positions an edit counts. Nothing is stored: each call walks the text
 * again, finding rows by their line breaks and the digits by the first space after the address.
 * From that space on, the layout is fixed, so the rest is arithmetic on the constants below. These
 * must match the layout of the page text, or marks and clicks land on the wrong bytes.
 */
#include "DumpSelection.h"

#include <algorithm>
#include <string_view>

#include "RowView.h"

namespace {

// With rows of 16 bytes, a row is its address, four groups of 9 characters, one space and the
// column, which therefore begins 4 * 9 + 1 = 37 characters after the address.
constexpr std::size_t kGroupSize = 4;
// Each group: a space and four bytes of two digits.
constexpr std::size_t kGroupLength = 1 + 2 * kGroupSize;
// The groups and the space before the column.
constexpr std::size_t kColumnOffset = kGroupLength * RowView::kRowSize / kGroupSize + 1;
constexpr std::string_view kLineBreak = "\r\n";

// The start of line `index`, or npos when the page has fewer lines.
std::size_t LineStart(std::string_view page, std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t line = 0; line < index; ++line) {
        const std::size_t lineBreak = page.find(kLineBreak, start);
        if (lineBreak == std::string_view::npos)
            return std::string_view::npos;
        start = lineBreak + kLineBreak.size();
    }
    return start;
}

// Where the hexadecimal digits of the row's byte `column` begin; npos when
// the line is not a row.
std::size_t HexPosition(std::string_view page, std::size_t lineStart, std::size_t column)
{
    // Addresses grow past eight digits near the top of the range, so the
    // groups begin at the first space of the row.
    const std::size_t groups = page.find(' ', lineStart);
    if (groups == std::string_view::npos)
        return std::string_view::npos;
    // Column 6 is the third byte of the second group: 9 for the group before, 1 for the space and
    // 4 for two bytes give 14 past `groups`.
    return groups + (column / kGroupSize) * kGroupLength + 1 + (column % kGroupSize) * 2;
}

}  // namespace

// One unbroken range, so over several rows it also takes in the addresses and columns between.
// With eight-digit addresses and full rows of 16 characters, a line takes 63 bytes with its break.
// Bytes 18 to 20 then start at 63 + 8 + 1 + 4 = 76 and end at 83 by digits, or at 113 with the
// character column.
TextRange PageTextRangeOfBytes(const CString& page, std::size_t first, std::size_t last, bool characterColumn)
{
    const std::string_view text = page.View();
    if (last < first)
        return {};
    const std::size_t firstLine = LineStart(text, first / RowView::kRowSize);
    if (firstLine == std::string_view::npos)
        return {};
    const std::size_t start = HexPosition(text, firstLine, first % RowView::kRowSize);
    if (start == std::string_view::npos || start >= text.size())
        return {};

    // The last byte the page holds at or before `last`: a hit that runs on
    // past the page ends with the page.
    std::size_t lastRow = last / RowView::kRowSize;
    std::size_t lastLine = LineStart(text, lastRow);
    std::size_t lastColumn = last % RowView::kRowSize;
    if (lastLine == std::string_view::npos) {
        // The page has no such row, so its last line stands in, taken to the last column; the cut
        // at the line's end below shortens this for a partial row.
        const std::size_t lastBreak = text.rfind(kLineBreak);
        lastLine = lastBreak == std::string_view::npos ? 0 : lastBreak + kLineBreak.size();
        lastColumn = RowView::kRowSize - 1;
    }
    std::size_t end = 0;
    if (characterColumn) {
        const std::size_t groups = text.find(' ', lastLine);
        end = groups == std::string_view::npos ? text.size() : groups + kColumnOffset + lastColumn + 1;
    } else {
        end = HexPosition(text, lastLine, lastColumn) + 2;
    }
    // A partial last row has fewer characters than columns.
    const std::size_t lineEnd = text.find(kLineBreak, lastLine);
    end = std::min(end, lineEnd == std::string_view::npos ? text.size() : lineEnd);
    // The end never falls before the start, so a last line without digits gives an empty range,
    // not a reversed one.
    return {start, std::max(start, end)};
}

int ShownPosition(const CString& page, std::size_t offset)
{
    const std::string_view text = page.View();
    // An offset past the end counts as the end. One on the second byte of a pair counts the whole
    // pair: in "a\r\nb", offsets 2 and 3 both give position 2.
    const std::size_t limit = std::min(offset, text.size());
    int position = 0;
    for (std::size_t i = 0; i < limit; ++position) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        if ((byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') || (lead && i + 1 < text.size()))
            i += 2;
        else
            ++i;
    }
    return position;
}

std::vector<TextRange> PageTextPiecesOfBytes(const CString& page, std::size_t first, std::size_t last,
                                             bool characterColumn)
{
    std::vector<TextRange> pieces;
    const std::string_view text = page.View();
    if (last < first)
        return pieces;
    std::size_t lineStart = LineStart(text, first / RowView::kRowSize);
    // Only the first and last rows are partly covered. Bytes 14 to 17 give columns 14 to 15 of row
    // 0 and 0 to 1 of row 1, four pieces with the character column. The loop also ends when the
    // page runs out of lines.
    for (std::size_t row = first / RowView::kRowSize; lineStart != std::string_view::npos && row <= last / RowView::kRowSize;
         ++row) {
        const std::size_t lineBreak = text.find(kLineBreak, lineStart);
        const std::size_t lineEnd = lineBreak == std::string_view::npos ? text.size() : lineBreak;
        const std::size_t groups = text.find(' ', lineStart);
        // The search does not stop at the line's end, so a space found beyond it belongs to a
        // later row and this line has no digits to mark.
        if (groups == std::string_view::npos || groups >= lineEnd)
            break;
        const std::size_t from = row == first / RowView::kRowSize ? first % RowView::kRowSize : 0;
        const std::size_t to = row == last / RowView::kRowSize ? last % RowView::kRowSize : RowView::kRowSize - 1;
        const std::size_t hexStart = HexPosition(text, lineStart, from);
        const std::size_t hexEnd = std::min(HexPosition(text, lineStart, to) + 2, lineEnd);
        if (hexStart < hexEnd)
            pieces.push_back({hexStart, hexEnd});
        if (characterColumn) {
            // A partial last row has fewer characters than columns.
            const std::size_t columnStart = groups + kColumnOffset;
            const std::size_t charStart = std::min(columnStart + from, lineEnd);
            const std::size_t charEnd = std::min(columnStart + to + 1, lineEnd);
            if (charStart < charEnd)
                pieces.push_back({charStart, charEnd});
        }
        lineStart = lineBreak == std::string_view::npos ? std::string_view::npos : lineBreak + kLineBreak.size();
    }
    return pieces;
}

// The inverse of HexPosition, widened to take in the address and spaces. `byte` is written only
// when the result is true. On the page traced above, offset 76 lies in row 1, 5 past the space at
// 71: group 0, (5 - 1) / 2 = 2, so byte 16 + 2 = 18.
bool ByteAtPageText(const CString& page, std::size_t offset, bool characterColumn, std::size_t& byte)
{
    const std::string_view text = page.View();
    if (offset > text.size())
        return false;
    std::size_t row = 0;
    std::size_t lineStart = 0;
    for (std::size_t lineBreak = text.find(kLineBreak); lineBreak != std::string_view::npos && lineBreak < offset;
         lineBreak = text.find(kLineBreak, lineStart)) {
        // The break's own CR is still the line's end.
        if (offset < lineBreak + kLineBreak.size() && offset > lineBreak)
            break;
        ++row;
        lineStart = lineBreak + kLineBreak.size();
    }
    const std::size_t groups = text.find(' ', lineStart);
    if (groups == std::string_view::npos)
        return false;
    const std::size_t rowFirst = row * RowView::kRowSize;
    if (offset < groups) {
        byte = rowFirst;
        return true;
    }
    const std::size_t inGroups = offset - groups;
    if (inGroups < kColumnOffset - 1) {
        const std::size_t group = inGroups / kGroupLength;
        const std::size_t within = inGroups % kGroupLength;
        // Position 0 in a group is its space; after it, both digits of a byte halve to the same
        // number, 1 and 2 to 0, 3 and 4 to 1.
        byte = rowFirst + group * kGroupSize + (within == 0 ? 0 : (within - 1) / 2);
        return true;
    }
    if (inGroups == kColumnOffset - 1) {
        byte = rowFirst + RowView::kRowSize - 1;
        return true;
    }
    if (!characterColumn)
        return false;
    byte = rowFirst + std::min(inGroups - kColumnOffset, RowView::kRowSize - 1);
    return true;
}

// Steps over the text by the same pairing rule as ShownPosition; change both together, or
// selections drift after the first pair. The result does not fall inside a pair it has stepped
// over, and a position of zero or less gives offset 0.
std::size_t TextOffsetOfShownPosition(const CString& page, int position)
{
    const std::string_view text = page.View();
    std::size_t i = 0;
    for (int at = 0; at < position && i < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        if ((byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') || (lead && i + 1 < text.size()))
            i += 2;
        else
            ++i;
    }
    return i;
}
