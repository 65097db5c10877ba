/*
 * Paints a cell picture into the character grid, taking each cell's style, marks and the cursor
 * from the model and writing one character with its attributes. The number of colours decides
 * between coloured blocks and letters; marks and then the cursor are laid over that, so later
 * steps win over earlier ones.
 */
#include "PictureCells.h"

#include "platform/dialog/CPictureModel.h"

namespace {

struct TerminalColour {
    std::uint8_t red, green, blue;
};

// xterm's sixteen colours, which most terminals match closely.
constexpr TerminalColour kColours[16] = {
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238},     {205, 0, 205},
    {0, 205, 205},   {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

}  // namespace

int NearestTerminalColour(COLORREF colour)
{
    // Black is the usual background: a block of it would not show.
    int best = 1;
    // Negative means nothing compared yet. A tie keeps the lower number, so black, equally far
    // from 1 and 2, gives 1.
    long bestDistance = -1;
    for (int i = 1; i < 16; ++i) {
        const long dr = long{GetRValue(colour)} - kColours[i].red;
        const long dg = long{GetGValue(colour)} - kColours[i].green;
        const long db = long{GetBValue(colour)} - kColours[i].blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void DrawPictureCells(CCellGrid& grid, CellRect cells, const CPictureModel& picture, bool focused, int colours)
{
    const int columns = picture.Columns();
    for (int cell = 0; cell < picture.CellCount(); ++cell) {
        const int column = cell % columns;
        const int row = cell / columns;
        // Cells outside the control are skipped, not wrapped, so the rows that show stay aligned.
        if (column >= cells.width || row >= cells.height)
            continue;
        const PictureCellStyle style = picture.StyleOf(picture.Value(cell));
        const std::uint8_t marks = picture.Marks(cell);
        char32_t ch = U' ';
        CellStyle shown;
        if (colours > 0) {
            const int colour = NearestTerminalColour(style.colour);
            shown = {kCellReverse, static_cast<std::uint8_t>(colour)};
            // With eight colours, colour 9 keeps pair 9 and gains bold.
            if (colour >= 8 && colours < 16)
                shown.attributes |= kCellBold;
            if ((marks & kPictureMarkChain) != 0)
                ch = U'#';
        } else {
            // Through unsigned char, a letter above 0x7F cannot turn negative and widen to a wrong
            // character.
            ch = static_cast<unsigned char>(style.letter);
            if (marks != 0)
                shown.attributes = kCellReverse;
        }
        // Tested after the chain and before the page: a cell with all three marks shows '@'.
        if ((marks & kPictureMarkFinding) != 0)
            ch = U'!';
        if ((marks & kPictureMarkPage) != 0)
            ch = U'@';
        if (focused && cell == picture.Cursor()) {
            // Added to the attributes, so that a block under the cursor stays reversed.
            shown.attributes |= kCellUnderline | kCellBold;
            if (ch == U' ')
                ch = U'+';
        }
        grid.PutChar(cells.left + column, cells.top + row, ch, shown);
    }
}
