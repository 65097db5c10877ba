#pragma once

#include "CCellGrid.h"
#include "platform/dialog/PictureMessages.h"

class CPictureModel;

// How a terminal draws the framework's cell picture, a character cell for
// each of its cells, row after row from the control's top left corner.
//
// With colours a cell is a block of its style's colour: a blank shown
// reversed in a colour pair whose foreground is the nearest of the
// terminal's colours, so that no glyph of ambiguous width (a terminal set
// for East Asian text draws "█" two cells wide) breaks the rows. Without
// colours it is its style's letter. A mark shows over either: '@' for the
// page, '!' for a finding, '#' for a chain's cells (in colour; without,
// a chain's cells show their letters reversed). The cursor's cell is
// underlined and bold, '+' on a block without a mark.
//
// Colour pair n (1 to 15) has the terminal's colour n as its foreground;
// on a terminal of eight colours the bright ones (8 to 15) are the eight
// drawn bold, as such terminals show bold.
int NearestTerminalColour(COLORREF colour);
void DrawPictureCells(CCellGrid& grid, CellRect cells, const CPictureModel& picture, bool focused, int colours);
