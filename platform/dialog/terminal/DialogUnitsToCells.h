#pragma once

#include <span>
#include <vector>

#include "CCellGrid.h"

// A cell is 4 dialog units across and 8 down: a dialog unit is a quarter of
// the average character width and an eighth of the character height.
inline constexpr int kDialogUnitsPerColumn = 4;
inline constexpr int kDialogUnitsPerRow = 8;

// The cells of a rectangle in dialog units (x, y, width, height). Each edge
// is rounded to the nearest cell on its own, so rectangles that do not
// overlap in dialog units do not overlap in cells; a rectangle that would
// vanish keeps one cell in that direction.
CellRect DialogUnitsToCells(int x, int y, int width, int height);

// Lays controls out again for a screen narrower than their layout. Controls
// that overlap vertically form a band; within a band, controls that overlap
// holds, a label and the field under it). A block that ends beyond `width`
// first moves closer to the block before it, down to a gap of one cell;
// when that is not enough, it and the blocks after it wrap onto new lines
// of the band's height, starting at the band's left edge and keeping their
// gaps, and everything below moves down. The result
// is in the order of the input, so tab order is unchanged; a layout that
// fits is returned as it is.
std::vector<CellRect> ReflowToWidth(std::span<const CellRect> controls, int width);
