/*
 * Turns dialog-unit rectangles into cells and rearranges a layout too wide for the screen. The
 * reflow uses one grouping helper twice: by rows to find bands, then by columns to find the blocks
 * within each band. A block moves as a unit, so its controls keep their places relative to each
 * other. Grouping and measuring read the original rectangles; only the offsets go into the result.
 */
#include "DialogUnitsToCells.h"

#include <algorithm>
#include <numeric>

namespace {

// Rounds half up, for negative values too, so that the mapping is monotone.
int RoundedDivide(int value, int divisor)
{
    // Integer division truncates toward zero, so a negative value with a remainder needs one less:
    // -7 by 4 gives -10 / 8 = -1 with a remainder, hence -2, while -6 by 4 gives exactly -8 / 8 =
    // -1.
    const int doubled = 2 * value + divisor;
    const int quotient = doubled / (2 * divisor);
    return (doubled % (2 * divisor) != 0 && doubled < 0) ? quotient - 1 : quotient;
}

// Indices grouped into runs whose spans [begin, end) overlap, in order of
// their begin.
template <typename Begin, typename End>
std::vector<std::vector<std::size_t>> OverlapGroups(std::vector<std::size_t> indices, Begin begin, End end)
{
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::size_t a, std::size_t b) { return begin(a) < begin(b); });
    std::vector<std::vector<std::size_t>> groups;
    int groupEnd = 0;
    for (std::size_t index : indices) {
        // Spans that only touch start a new group. Membership chains through `groupEnd`: [0,2),
        // [1,4) and [3,5) form one group though the first and last do not meet.
        if (groups.empty() || begin(index) >= groupEnd) {
            groups.emplace_back();
            groupEnd = end(index);
        }
        groups.back().push_back(index);
        groupEnd = std::max(groupEnd, end(index));
    }
    return groups;
}

}  // namespace

CellRect DialogUnitsToCells(int x, int y, int width, int height)
{
    const int left = RoundedDivide(x, kDialogUnitsPerColumn);
    const int top = RoundedDivide(y, kDialogUnitsPerRow);
    const int right = RoundedDivide(x + width, kDialogUnitsPerColumn);
    const int bottom = RoundedDivide(y + height, kDialogUnitsPerRow);
    return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

std::vector<CellRect> ReflowToWidth(std::span<const CellRect> controls, int width)
{
    std::vector<CellRect> result(controls.begin(), controls.end());
    const bool fits = std::all_of(controls.begin(), controls.end(), [width](const CellRect& rect) {
        return rect.Right() <= width;
    });
    if (fits || width <= 0) {
        return result;
    }
    std::vector<std::size_t> all(controls.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    const auto bands = OverlapGroups(
        all, [&](std::size_t i) { return controls[i].top; }, [&](std::size_t i) { return controls[i].Bottom(); });

    int shiftDown = 0;
    for (const std::vector<std::size_t>& band : bands) {
        int bandTop = controls[band.front()].top;
        int bandBottom = bandTop;
        int bandLeft = controls[band.front()].left;
        for (std::size_t i : band) {
            bandBottom = std::max(bandBottom, controls[i].Bottom());
            bandLeft = std::min(bandLeft, controls[i].left);
        }
        const int bandHeight = bandBottom - bandTop;
        const auto blocks = OverlapGroups(
            band, [&](std::size_t i) { return controls[i].left; }, [&](std::size_t i) { return controls[i].Right(); });

        int line = 0;
        bool wrapped = false;
        int previousRight = 0;     // where the previous block ended, as laid out
        int previousOldRight = 0;  // and where it ended before
        for (const std::vector<std::size_t>& block : blocks) {
            int blockLeft = controls[block.front()].left;
            int blockRight = blockLeft;
            for (std::size_t i : block) {
                blockLeft = std::min(blockLeft, controls[i].left);
                blockRight = std::max(blockRight, controls[i].Right());
            }
            int newLeft = blockLeft;
            // Once the band has wrapped, old positions serve only to measure gaps: if the block
            // before moved from 20..28 to 0..8, one that began at 30 goes to 8 + (30 - 28) = 10.
            if (wrapped) {
                newLeft = previousRight + (blockLeft - previousOldRight);
            }
            const int blockWidth = blockRight - blockLeft;
            // Tried only until the band first wraps. With `width` 20 and the block before ending
            // at 10, a block from 14 to 22 gets max(11, 12) = 12, just far enough to end at 20.
            if (newLeft + blockWidth > width && !wrapped) {
                // Closer to the block before it, a cell apart, if that is
                // enough to bring it inside.
                const int squeezed = std::max(previousRight + (previousRight > 0 ? 1 : 0), width - blockWidth);
                if (squeezed + blockWidth <= width && squeezed < newLeft)
                    newLeft = squeezed;
            }
            // A band's first block starts at `bandLeft` and so does not wrap, which would only
            // leave an empty line above it.
            if (newLeft + blockWidth > width && (wrapped || newLeft > bandLeft)) {
                // Onto a line of its own; one wider than the screen starts at
                // the left edge and is cut there by the clip.
                ++line;
                wrapped = true;
                newLeft = std::max(0, std::min(bandLeft, width - (blockRight - blockLeft)));
            }
            const int dx = newLeft - blockLeft;
            const int dy = shiftDown + line * bandHeight;
            for (std::size_t i : block) {
                result[i].left += dx;
                result[i].top += dy;
            }
            previousRight = newLeft + (blockRight - blockLeft);
            previousOldRight = blockRight;
        }
        // The extra lines push the later bands down: one wrap in a band two rows high moves them
        // by two rows.
        shiftDown += line * bandHeight;
    }
    return result;
}
