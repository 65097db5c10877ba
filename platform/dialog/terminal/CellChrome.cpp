/*
 * Paints window and control parts straight into a CCellGrid passed by the caller; the functions
 * keep no state of their own between calls. Backgrounds and edges go down first and text over
 * them, so the order of the calls inside each function matters. WriteText hands back the column
 * where the next piece starts, which lets marks, captions and closing brackets be chained without
 * measuring each one. Where text could overrun its place, the grid's clip is narrowed for the
 * write and then put back.
 */
#include "CellChrome.h"

#include <algorithm>

std::u32string StripMnemonics(std::u32string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character after '&' is copied unexamined, so "a&&b" gives "a&b". A lone '&' at the
        // very end has nothing to mark and is kept.
        if (text[i] == U'&' && i + 1 < text.size())
            ++i;
        out.push_back(text[i]);
    }
    return out;
}

void DrawBox(CCellGrid& grid, CellRect rect, std::u32string_view title, CellStyle style)
{
    // Below two cells the opposite edges would coincide and the fills would get negative sizes.
    if (rect.width < 2 || rect.height < 2) {
        return;
    }
    const int right = rect.Right() - 1;
    const int bottom = rect.Bottom() - 1;
    grid.Fill({rect.left + 1, rect.top, rect.width - 2, 1}, U'-', style);
    grid.Fill({rect.left + 1, bottom, rect.width - 2, 1}, U'-', style);
    grid.Fill({rect.left, rect.top + 1, 1, rect.height - 2}, U'|', style);
    grid.Fill({right, rect.top + 1, 1, rect.height - 2}, U'|', style);
    for (int column : {rect.left, right}) {
        grid.PutChar(column, rect.top, U'+', style);
        grid.PutChar(column, bottom, U'+', style);
    }
    if (!title.empty() && rect.width > 4) {
        // The title stops one cell short of the corner so the frame stays closed.
        const CellRect saved = grid.Clip();
        // Intersecting with the caller's clip means a title can't draw where the caller has
        // forbidden it. With left 0 and width 10 the title gets columns 2 to 7, leaving a '-' at 1
        // and 8.
        grid.SetClip(Intersect(saved, {rect.left + 2, rect.top, rect.width - 4, 1}));
        // PutChar's result is used as a count of cells, so the start column is added; WriteText's
        // is already a column.
        const int end = grid.PutChar(rect.left + 2, rect.top, U' ', style) + rect.left + 2;
        const int after = grid.WriteText(end, rect.top, title, style);
        grid.PutChar(after, rect.top, U' ', style);
        grid.SetClip(saved);
    }
}

namespace {

int DrawMarked(CCellGrid& grid, int column, int row, std::u32string_view mark, std::u32string_view caption,
               CellStyle style)
{
    column = grid.WriteText(column, row, mark, style);
    // Without a caption no separating blank is written, so the result is the column right after
    // the mark.
    if (caption.empty()) {
        return column;
    }
    column = grid.WriteText(column, row, U" ", style);
    return grid.WriteText(column, row, caption, style);
}

}  // namespace

int DrawCheckBox(CCellGrid& grid, int column, int row, bool checked, std::u32string_view caption, CellStyle style)
{
    return DrawMarked(grid, column, row, checked ? U"[x]" : U"[ ]", caption, style);
}

int DrawRadioButton(CCellGrid& grid, int column, int row, bool selected, std::u32string_view caption,
                    CellStyle style)
{
    return DrawMarked(grid, column, row, selected ? U"(*)" : U"( )", caption, style);
}

int DrawButton(CCellGrid& grid, int column, int row, int width, std::u32string_view caption, bool isDefault,
               CellStyle style)
{
    // The 4 covers two cells of bracket on each side. "OK" in width 10 needs 6, so pad is 2; an
    // odd spare cell falls on the right. A caption too wide for the width enlarges the button, and
    // the returned column reflects that.
    const int needed = TextWidth(caption) + 4;
    const int total = std::max(width, needed);
    const int pad = (total - needed) / 2;
    grid.Fill({column, row, total, 1}, U' ', style);
    int at = column + pad;
    at = grid.WriteText(at, row, isDefault ? U"<[" : U"< ", style);
    at = grid.WriteText(at, row, caption, style);
    grid.WriteText(at, row, isDefault ? U"]>" : U" >", style);
    return column + total;
}

void DrawProgressBar(CCellGrid& grid, int column, int row, int width, long long done, long long total,
                     CellStyle style)
{
    if (width < 2) {
        return;
    }
    const int inner = width - 2;
    int filled = 0;
    // A zero or negative total draws an empty bar and keeps the division and the clamp's bounds
    // valid.
    if (total > 0) {
        // Keeps filled between 0 and inner. The cast rounds down: width 12 with 2 of 3 done gives
        // 6 '#' and 4 '.'.
        const long long clamped = std::clamp(done, 0LL, total);
        // In long double so that a count of bytes near 2^63 cannot overflow.
        filled = static_cast<int>(static_cast<long double>(clamped) * inner / total);
    }
    grid.PutChar(column, row, U'[', style);
    grid.Fill({column + 1, row, filled, 1}, U'#', style);
    grid.Fill({column + 1 + filled, row, inner - filled, 1}, U'.', style);
    grid.PutChar(column + width - 1, row, U']', style);
}

void DrawFocusMark(CCellGrid& grid, int column, int row, bool focused, CellStyle style)
{
    grid.PutChar(column, row, focused ? U'>' : U' ', style);
}

void DrawComboBox(CCellGrid& grid, int column, int row, int width, std::u32string_view text, CellStyle style)
{
    if (width < 3) {
        return;
    }
    const CellRect saved = grid.Clip();
    // Blanks the text area first, so a shorter text leaves nothing of a longer one behind.
    grid.Fill({column, row, width - 3, 1}, U' ', style);
    grid.SetClip(Intersect(saved, {column, row, width - 3, 1}));
    grid.WriteText(column, row, text, style);
    // The clip must be restored before the "[v]", whose three cells lie outside the narrowed one.
    grid.SetClip(saved);
    grid.WriteText(column + width - 3, row, U"[v]", style);
}

void DrawScrollBar(CCellGrid& grid, int column, int row, int height, long long first, long long visible,
                   long long total, CellStyle style)
{
    if (height < 2) {
        return;
    }
    grid.PutChar(column, row, U'^', style);
    grid.PutChar(column, row + height - 1, U'v', style);
    const int track = height - 2;
    grid.Fill({column, row + 1, 1, track}, U'|', style);
    // When everything fits, the bar stays a bare track with no thumb.
    if (track <= 0 || total <= 0 || visible >= total) {
        return;
    }
    const long double scale = static_cast<long double>(track) / total;
    // Stopping at total - 1 leaves at least one line for the thumb to stand for.
    const long long start = std::clamp(first, 0LL, total - 1);
    int thumbTop = static_cast<int>(start * scale);
    // Track 10, total 40, visible 10 and first 20 give a top of 5 and a size of 2. In long lists
    // the size would round to 0, hence the minimum of one cell.
    int thumbSize = std::max(1, static_cast<int>(std::min(visible, total - start) * scale));
    thumbTop = std::min(thumbTop, track - thumbSize);
    grid.Fill({column, row + 1 + thumbTop, 1, thumbSize}, U'#', style);
}
