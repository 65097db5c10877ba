#pragma once

#include <string>
#include <string_view>
#include <vector>

// A text cut to the cells it is given, with a mark where it was cut, so that
// a number cut short never passes for a smaller one. The mark is '~', not
// "…": the ellipsis is East Asian Ambiguous width, which a terminal set up
// for CJK draws two cells wide, shifting every cell after it (see
// CellChrome.h).
inline constexpr char32_t kCutMark = U'~';

// The text whole where it fits in `width` cells; else its start and its end
// with the mark between them, the end getting the larger half, so that the
// name at the end of a path stays in view.
std::u32string ElideMiddle(std::u32string_view text, int width);
// The text whole where it fits; else as much of its start as fits with the
// mark after it.
std::u32string CutEnd(std::u32string_view text, int width);
// The text whole where it fits; else the mark and as much of its end as fits.
std::u32string CutStart(std::u32string_view text, int width);
// The text broken into pieces of at most `width` cells, for a text given
// more than one row; a wide character is never split.
std::vector<std::u32string> BreakIntoPieces(std::u32string_view text, int width);
