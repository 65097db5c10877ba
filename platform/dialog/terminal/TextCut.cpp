/*
 * Fits text into a given number of terminal cells by cutting or breaking it. Widths are summed in
 * cells, not characters, since one character may take two. The cutting functions return a fitting
 * text unchanged and otherwise keep one cell for the mark, filling the rest through the two
 * fitting helpers; breaking drops nothing and adds no mark.
 */
#include "TextCut.h"

#include "CCellGrid.h"

namespace {

int WidthOf(char32_t ch)
{
    return TextWidth(std::u32string_view(&ch, 1));
}

// As many characters from the start of `text` as fit in `width` cells.
std::size_t HeadFitting(std::u32string_view text, int width)
{
    // Stops at the first character that does not fit, even if a narrower one follows, so the count
    // is an unbroken run.
    std::size_t count = 0;
    for (int used = 0; count < text.size() && used + WidthOf(text[count]) <= width; ++count)
        used += WidthOf(text[count]);
    return count;
}

// As many characters from the end of `text` as fit in `width` cells.
std::size_t TailFitting(std::u32string_view text, int width)
{
    std::size_t count = 0;
    for (int used = 0; count < text.size() && used + WidthOf(text[text.size() - 1 - count]) <= width; ++count)
        used += WidthOf(text[text.size() - 1 - count]);
    return count;
}

}  // namespace

std::u32string ElideMiddle(std::u32string_view text, int width)
{
    if (TextWidth(text) <= width)
        return std::u32string(text);
    if (width <= 0)
        return {};
    // The mark takes one cell: width 10 leaves 9, of which the end may take 9 - 4 = 5 and the
    // start gets the other 4.
    const int shown = width - 1;
    const std::size_t tail = TailFitting(text, shown - shown / 2);
    // The start takes what the end left, a wide character at the end
    // having left a cell.
    const int tailWidth = TextWidth(text.substr(text.size() - tail));
    const std::size_t head = HeadFitting(text.substr(0, text.size() - tail), shown - tailWidth);
    std::u32string out(text.substr(0, head));
    out.push_back(kCutMark);
    out.append(text.substr(text.size() - tail));
    return out;
}

std::u32string CutEnd(std::u32string_view text, int width)
{
    if (TextWidth(text) <= width)
        return std::u32string(text);
    if (width <= 0)
        return {};
    std::u32string out(text.substr(0, HeadFitting(text, width - 1)));
    out.push_back(kCutMark);
    return out;
}

std::u32string CutStart(std::u32string_view text, int width)
{
    if (TextWidth(text) <= width)
        return std::u32string(text);
    if (width <= 0)
        return {};
    const std::size_t tail = TailFitting(text, width - 1);
    return kCutMark + std::u32string(text.substr(text.size() - tail));
}

std::vector<std::u32string> BreakIntoPieces(std::u32string_view text, int width)
{
    // Starting with one empty piece, an empty text gives one piece, not none.
    std::vector<std::u32string> pieces(1);
    int used = 0;
    for (char32_t ch : text) {
        const int cells = TextWidth(std::u32string_view(&ch, 1));
        // At width 3, two-cell characters go one to a piece, since 2 + 2 exceeds 3.
        if (used + cells > width && !pieces.back().empty()) {
            pieces.emplace_back();
            used = 0;
        }
        pieces.back().push_back(ch);
        used += cells;
    }
    return pieces;
}
