#include "CellLayout.h"

#include <algorithm>
#include <set>

#include "DialogUnitsToCells.h"

namespace {

using Role = CellLayoutItem::Role;
using Align = CellLayoutItem::Align;

// A pane keeps its frame, a heading or first line and two more rows.
constexpr int kMinPaneHeight = 5;
constexpr int kMinPaneWidth = 12;

bool IsEmpty(const CellRect& rect)
{
    return rect.width <= 0 || rect.height <= 0;
}

bool Meet(const CellRect& a, const CellRect& b)
{
    return !IsEmpty(Intersect(a, b));
}

class CLayoutWork {
public:
    CLayoutWork(std::span<const CellLayoutItem> items, int width) : m_items(items), m_width(width)
    {
        m_cells.reserve(items.size());
        for (const CellLayoutItem& item : items) {
            CellRect cells = item.natural;
            if (item.role == Role::Button || item.role == Role::CheckBox || item.role == Role::Field)
                cells.height = 1;
            m_cells.push_back(cells);
        }
    }

    void ClearFocusMarks();
    void KeepInsideFrames();
    void AlignLabelsWithTheirFields();
    void GiveTextsTheirWidth();
    void FitWidth();
    int FitHeight(int height, int maxHeight);
    void GiveProgramTextsTheirWidth();
    std::vector<CellRect> Rooms(int width) const;

    int Bottom() const
    {
        int bottom = 0;
        for (const CellRect& cells : m_cells)
            bottom = std::max(bottom, cells.Bottom());
        return bottom;
    }
    int Right() const
    {
        int right = 0;
        for (std::size_t i = 0; i < m_cells.size(); ++i)
            right = std::max(right, Drawn(i).Right());
        return right;
    }
    const std::vector<CellRect>& Cells() const { return m_cells; }

private:
    int Mark(std::size_t i) const { return m_items[i].focusMark ? 1 : 0; }
    CellRect Drawn(std::size_t i) const
    {
        const CellRect& cells = m_cells[i];
        return {cells.left - Mark(i), cells.top, cells.width + Mark(i), cells.height};
    }
    // Whether item j draws in any cell of `rect`; a group box draws only
    // its border, so what lies inside it is free.
    bool Draws(std::size_t j, const CellRect& rect) const
    {
        if (m_items[j].role != Role::Frame)
            return Meet(Drawn(j), rect);
        const CellRect& frame = m_cells[j];
        const CellRect inner{frame.left + 1, frame.top + 1, frame.width - 2, frame.height - 2};
        const CellRect cut = Intersect(frame, rect);
        if (IsEmpty(cut))
            return false;
        return IsEmpty(inner) || Intersect(cut, inner) != cut;
    }
    bool Free(const CellRect& rect, std::size_t except) const
    {
        if (rect.left < 0 || rect.Right() > m_width || rect.top < 0)
            return false;
        for (std::size_t j = 0; j < m_cells.size(); ++j) {
            if (j != except && Draws(j, rect))
                return false;
        }
        return true;
    }
    // The width of a text that stays as the template gave it; a text the
    // program sets may change, and is given cells only at the end.
    int FixedTextWidth(std::size_t i) const { return m_items[i].setByProgram ? 0 : m_items[i].textWidth; }
    bool Lends(std::size_t j, const CellRect& cell) const;
    bool Touches(std::size_t i, const CellRect& beyond) const;
    bool Take(std::size_t i, const CellRect& cell, const CellRect& beyond, bool apart);
    // `apart`: only where a blank cell stays between its text and the next.
    int ExtendRight(std::size_t i, int wanted, bool apart = false);
    int ExtendLeft(std::size_t i, int wanted, bool apart = false);
    int Extend(std::size_t i, int wanted, bool apart = false);
    int PushNeighbour(std::size_t i, int wanted);

    std::span<const CellLayoutItem> m_items;
    int m_width;
    std::vector<CellRect> m_cells;
};

void CLayoutWork::ClearFocusMarks()
{
    // A label that ends less than a cell before its field rounds onto the
    // cell of the field's focus mark: it gives that cell up, or, when it
    // lies further over, the field moves a cell on.
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (Mark(i) == 0)
            continue;
        const CellRect mark{m_cells[i].left - 1, m_cells[i].top, 1, m_cells[i].height};
        for (std::size_t j = 0; j < m_cells.size(); ++j) {
            if (j == i || m_items[j].role == Role::Frame || !Meet(m_cells[j], mark))
                continue;
            if (m_cells[j].Right() == m_cells[i].left && m_cells[j].width > 1)
                --m_cells[j].width;
            else
                ++m_cells[i].left;
        }
    }
}

void CLayoutWork::KeepInsideFrames()
{
    // Dialog units put a label two units inside its group box, which is
    // less than a cell: it would land on the frame and hide it.
    for (std::size_t g = 0; g < m_cells.size(); ++g) {
        if (m_items[g].role != Role::Frame)
            continue;
        const CellRect frame = m_items[g].natural;
        const CellRect inner{frame.left + 1, frame.top + 1, frame.width - 2, frame.height - 2};
        if (IsEmpty(inner))
            continue;
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            if (i == g || m_items[i].role == Role::Frame || Intersect(m_items[i].natural, frame) != m_items[i].natural)
                continue;
            CellRect& cells = m_cells[i];
            cells.left = std::max(cells.left, inner.left + Mark(i));
            cells.width = std::max(1, std::min(cells.width, inner.Right() - cells.left));
            cells.top = std::max(cells.top, inner.top);
            cells.height = std::max(1, std::min(cells.height, inner.Bottom() - cells.top));
        }
    }
}

void CLayoutWork::AlignLabelsWithTheirFields()
{
    // A label and the field it names are a few dialog units apart in height,
    // which rounding to rows can turn into a row: put the label on the row of
    // the nearest control to its right that it mostly lies beside.
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const CellLayoutItem& label = m_items[i];
        if (label.role != Role::Label || m_cells[i].height != 1)
            continue;
        const int labelHeight = std::max(1, label.unitBottom - label.unitTop);
        std::size_t best = m_cells.size();
        for (std::size_t j = 0; j < m_cells.size(); ++j) {
            const CellLayoutItem& other = m_items[j];
            if (j == i || other.role == Role::Frame || other.role == Role::Pane || m_cells[j].left <= m_cells[i].left)
                continue;
            const int shared = std::min(label.unitBottom, other.unitBottom) - std::max(label.unitTop, other.unitTop);
            if (2 * shared < labelHeight)
                continue;
            if (best == m_cells.size() || m_cells[j].left < m_cells[best].left)
                best = j;
        }
        if (best == m_cells.size() || m_cells[best].top == m_cells[i].top)
            continue;
        CellRect moved = m_cells[i];
        moved.top = m_cells[best].top;
        if (Free(moved, i))
            m_cells[i] = moved;
    }
}

bool CLayoutWork::Lends(std::size_t j, const CellRect& cell) const
{
    // A fixed one-line label wider than its text has blank cells on the side
    // its alignment leaves open: "DATA" in five cells can spare its fifth.
    const CellLayoutItem& item = m_items[j];
    const CellRect& cells = m_cells[j];
    if (item.role != Role::Label || item.setByProgram || item.textWidth <= 0 || cells.height != 1 ||
        cells.width <= item.textWidth)
        return false;
    if (item.align == Align::Left)
        return cell.left == cells.Right() - 1;
    if (item.align == Align::Right)
        return cell.left == cells.left;
    return false;
}

bool CLayoutWork::Touches(std::size_t i, const CellRect& beyond) const
{
    // A frame's border does not run into a text as another text does.
    for (std::size_t j = 0; j < m_cells.size(); ++j) {
        if (j != i && m_items[j].role != Role::Frame && Meet(Drawn(j), beyond))
            return true;
    }
    return false;
}

bool CLayoutWork::Take(std::size_t i, const CellRect& cell, const CellRect& beyond, bool apart)
{
    if (apart && Touches(i, beyond))
        return false;
    if (Free(cell, i))
        return true;
    if (cell.left < 0 || cell.Right() > m_width || cell.top < 0)
        return false;
    std::vector<std::size_t> lenders;
    for (std::size_t j = 0; j < m_cells.size(); ++j) {
        if (j == i || !Draws(j, cell))
            continue;
        if (!Lends(j, cell))
            return false;
        lenders.push_back(j);
    }
    for (std::size_t j : lenders) {
        if (m_cells[j].left == cell.left)
            ++m_cells[j].left;
        --m_cells[j].width;
    }
    return true;
}

int CLayoutWork::ExtendRight(std::size_t i, int wanted, bool apart)
{
    CellRect& cells = m_cells[i];
    int got = 0;
    while (got < wanted &&
           Take(i, {cells.Right(), cells.top, 1, cells.height}, {cells.Right() + 1, cells.top, 1, cells.height}, apart)) {
        ++cells.width;
        ++got;
    }
    return got;
}

int CLayoutWork::ExtendLeft(std::size_t i, int wanted, bool apart)
{
    CellRect& cells = m_cells[i];
    int got = 0;
    const auto at = [&](int offset) { return CellRect{cells.left - Mark(i) - offset, cells.top, 1, cells.height}; };
    while (got < wanted && Take(i, at(1), at(2), apart)) {
        --cells.left;
        ++cells.width;
        ++got;
    }
    return got;
}

int CLayoutWork::Extend(std::size_t i, int wanted, bool apart)
{
    // First to the side its alignment leaves open, then to the other.
    const Align align = m_items[i].align;
    int got = 0;
    if (align == Align::Right) {
        got += ExtendLeft(i, wanted, apart);
        got += ExtendRight(i, wanted - got, apart);
    } else if (align == Align::Centre) {
        while (got < wanted) {
            const int step = ExtendRight(i, 1, apart) + ExtendLeft(i, 1, apart);
            if (step == 0)
                break;
            got += step;
        }
    } else {
        got += ExtendRight(i, wanted, apart);
        got += ExtendLeft(i, wanted - got, apart);
    }
    return got;
}

int CLayoutWork::PushNeighbour(std::size_t i, int wanted)
{
    // The control right beside it moves over, when the cells beyond that
    // control are free.
    const CellRect& cells = m_cells[i];
    std::size_t next = m_cells.size();
    for (std::size_t j = 0; j < m_cells.size(); ++j) {
        const CellRect drawn = Drawn(j);
        if (j == i || m_items[j].role == Role::Frame || drawn.left != cells.Right() ||
            drawn.Bottom() <= cells.top || drawn.top >= cells.Bottom())
            continue;
        next = j;
        break;
    }
    if (next == m_cells.size())
        return 0;
    const CellRect drawn = Drawn(next);
    int shift = 0;
    while (shift < wanted && Free({drawn.Right() + shift, drawn.top, 1, drawn.height}, next))
        ++shift;
    m_cells[next].left += shift;
    return ExtendRight(i, shift);
}

void CLayoutWork::GiveTextsTheirWidth()
{
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const CellLayoutItem& item = m_items[i];
        const int textWidth = FixedTextWidth(i);
        if (textWidth <= 0 || item.role == Role::Frame || item.role == Role::Pane)
            continue;
        CellRect& cells = m_cells[i];
        const int room = item.role == Role::Label ? cells.width * cells.height : cells.width;
        int wanted = textWidth - room;
        if (wanted <= 0)
            continue;
        wanted -= Extend(i, wanted);
        if (wanted > 0)
            wanted -= PushNeighbour(i, wanted);
        // The last resort of a label: more lines, where the rows under it
        // are free.
        while (wanted > 0 && item.role == Role::Label &&
               Free({cells.left, cells.Bottom(), cells.width, 1}, i)) {
            ++cells.height;
            wanted -= cells.width;
        }
    }
}

void CLayoutWork::FitWidth()
{
    // What is wider than the screen gives up width first (a text the
    // program sets no more than its place); what still sticks out wraps.
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        CellRect& cells = m_cells[i];
        const Role role = m_items[i].role;
        if (cells.Right() <= m_width || role == Role::Frame)
            continue;
        const int least = role == Role::Pane    ? kMinPaneWidth
                          : role == Role::Field ? std::min(cells.width, 8)
                                                : std::min(cells.width, std::max(1, FixedTextWidth(i)));
        // Only where that brings it inside: moving it would cover another.
        if (m_width - cells.left >= least)
            cells.width = m_width - cells.left;
    }
    if (Right() <= m_width)
        return;
    std::vector<CellRect> drawn;
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        drawn.push_back(Drawn(i));
    const std::vector<CellRect> flowed = ReflowToWidth(drawn, m_width);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        m_cells[i] = flowed[i];
        m_cells[i].left += Mark(i);
        m_cells[i].width -= Mark(i);
    }
}

int CLayoutWork::FitHeight(int height, int maxHeight)
{
    if (height <= maxHeight)
        return height;
    // What each row holds: something drawn, or only the inside of a pane.
    std::vector<bool> drawn(static_cast<std::size_t>(height), false);
    std::vector<bool> paneInside(static_cast<std::size_t>(height), false);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const CellRect& cells = m_cells[i];
        const bool hollow = m_items[i].role == Role::Frame || m_items[i].role == Role::Pane;
        for (int row = std::max(0, cells.top); row < std::min(height, cells.Bottom()); ++row) {
            const bool edge = row == cells.top || row == cells.Bottom() - 1;
            if (!hollow || edge)
                drawn[static_cast<std::size_t>(row)] = true;
            else if (m_items[i].role == Role::Pane)
                paneInside[static_cast<std::size_t>(row)] = true;
        }
    }
    const auto empty = [&](int row) {
        return row >= 0 && row < height && !drawn[static_cast<std::size_t>(row)] &&
               !paneInside[static_cast<std::size_t>(row)];
    };
    std::set<int> removed;
    const auto take = [&](int row) {
        if (static_cast<int>(removed.size()) < height - maxHeight)
            removed.insert(row);
    };
    // Margins first, then all but one row of each wider gap, then the single
    // rows between sections.
    for (int row = 0; empty(row); ++row)
        take(row);
    for (int row = height - 1; empty(row); --row)
        take(row);
    for (int row = 1; row < height; ++row) {
        if (empty(row) && empty(row - 1))
            take(row);
    }
    for (int row = 0; row < height; ++row) {
        if (empty(row))
            take(row);
    }
    // Then the panes give up rows from their bottom, the tallest first.
    while (static_cast<int>(removed.size()) < height - maxHeight) {
        std::size_t tallest = m_cells.size();
        int tallestHeight = kMinPaneHeight;
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            if (m_items[i].role != Role::Pane)
                continue;
            const CellRect& cells = m_cells[i];
            int left = cells.height;
            for (int row : removed)
                left -= row >= cells.top && row < cells.Bottom() ? 1 : 0;
            if (left > tallestHeight) {
                tallest = i;
                tallestHeight = left;
            }
        }
        if (tallest == m_cells.size())
            break;
        const CellRect& pane = m_cells[tallest];
        bool took = false;
        for (int row = pane.Bottom() - 2; row > pane.top && !took; --row) {
            if (!drawn[static_cast<std::size_t>(row)] && !removed.contains(row)) {
                removed.insert(row);
                took = true;
            }
        }
        if (!took)
            break;
    }
    for (CellRect& cells : m_cells) {
        int before = 0;
        int inside = 0;
        for (int row : removed) {
            before += row < cells.top ? 1 : 0;
            inside += row >= cells.top && row < cells.Bottom() ? 1 : 0;
        }
        cells.top -= before;
        cells.height = std::max(1, cells.height - inside);
    }
    return height - static_cast<int>(removed.size());
}

void CLayoutWork::GiveProgramTextsTheirWidth()
{
    // After the fitting, so that a long number never reflows the window: it
    // takes only cells that nothing else needs, and where there are too few
    // it shows cut with a mark when drawn. A number does not wrap.
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const CellLayoutItem& item = m_items[i];
        if (!item.setByProgram || item.role != Role::Label || m_cells[i].height != 1 ||
            item.textWidth <= m_cells[i].width)
            continue;
        const int room = Rooms(m_width)[i].width;
        if (item.textWidth <= room)
            continue;
        // Where it can, it keeps a blank cell from the text beside it, so
        // that "DISK" and its size do not read as one word; it gives that
        // cell up only where that makes the text whole.
        Extend(i, item.textWidth - m_cells[i].width, true);
        const std::vector<CellRect> apart = m_cells;
        Extend(i, item.textWidth - m_cells[i].width);
        if (m_cells[i].width < item.textWidth)
            m_cells = apart;
    }
}

std::vector<CellRect> CLayoutWork::Rooms(int width) const
{
    // A text the program sets may be longer than its place: it reaches into
    // the free cells on the side its alignment leaves open, and into none
    // that another control or another such text holds.
    std::vector<CellRect> rooms = m_cells;
    const auto free = [&](const CellRect& rect, std::size_t except) {
        if (rect.left < 0 || rect.Right() > width)
            return false;
        for (std::size_t j = 0; j < m_cells.size(); ++j) {
            if (j != except && (Draws(j, rect) || (m_items[j].setByProgram && Meet(rooms[j], rect))))
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (!m_items[i].setByProgram)
            continue;
        CellRect& room = rooms[i];
        const Align align = m_items[i].align;
        if (align != Align::Right) {
            while (free({room.Right(), room.top, 1, room.height}, i))
                ++room.width;
        }
        if (align != Align::Left) {
            while (free({room.left - 1, room.top, 1, room.height}, i)) {
                --room.left;
                ++room.width;
            }
        }
    }
    return rooms;
}

}  // namespace

CellLayout LayOutCells(std::span<const CellLayoutItem> items, int naturalWidth, int naturalHeight, int maxWidth,
                       int maxHeight)
{
    const int width = std::max(1, std::min(naturalWidth, maxWidth));
    CLayoutWork work(items, width);
    work.ClearFocusMarks();
    work.KeepInsideFrames();
    work.AlignLabelsWithTheirFields();
    work.GiveTextsTheirWidth();
    // Rows that the reflow adds keep the bottom margin below them.
    const int margin = std::max(0, naturalHeight - work.Bottom());
    work.FitWidth();
    int height = std::max(naturalHeight, work.Bottom() + margin);
    height = work.FitHeight(height, std::max(1, maxHeight));
    work.GiveProgramTextsTheirWidth();

    CellLayout layout;
    layout.width = std::max(width, work.Right());
    layout.height = std::max(height, work.Bottom());
    layout.cells = work.Cells();
    layout.rooms = work.Rooms(layout.width);
    return layout;
}
