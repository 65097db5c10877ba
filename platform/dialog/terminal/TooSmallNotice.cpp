#include "TooSmallNotice.h"

#include "TextCut.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {


std::u32string Size(int columns, int rows)
{
    // "x", not "×": the multiplication sign is of ambiguous width, two cells
    // on a terminal set up for CJK, and would shift the line's centre.
    return Utf8ToUtf32(std::to_string(columns) + "x" + std::to_string(rows));
}

}  // namespace

void DrawTooSmallNotice(CCellGrid& grid)
{
    grid.ResetClip();
    grid.Clear();
    const int columns = grid.Columns();
    const int rows = grid.Rows();
    if (columns < 1 || rows < 1)
        return;
    const std::u32string said[] = {
        U"端末が小さすぎます (いま " + Size(columns, rows) + U")",
        Size(kSmallestColumns, kSmallestRows) + U" 以上に広げてください",
        U"Esc または Ctrl+C で閉じます",
    };
    std::vector<std::u32string> lines;
    for (const std::u32string& line : said)
        for (std::u32string& piece : BreakIntoPieces(line, columns))
            lines.push_back(std::move(piece));
    // What does not fit below is left off; the size comes first.
    const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
    for (int i = 0; i < static_cast<int>(lines.size()) && top + i < rows; ++i) {
        const std::u32string& line = lines[static_cast<std::size_t>(i)];
        grid.WriteText(std::max(0, (columns - TextWidth(line)) / 2), top + i, line, {});
    }
}
