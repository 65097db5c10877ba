#include "PathRows.h"

#include <algorithm>

#include "CPathMatcher.h"

namespace {

// A row's parent as the functions below follow it: a parent that does not
// come before its row (never from the walk) counts as the root, so that
// every climb ends.
std::uint32_t ParentOf(const CPathTree& tree, std::size_t row)
{
    const std::uint32_t parent = tree.GetParent(row);
    return parent < row ? parent : 0;
}

}  // namespace

std::vector<std::uint8_t> MatchPaths(const CPathTree& tree, std::string_view needle)
{
    const std::size_t count = tree.GetRowCount();
    std::vector<std::uint8_t> found(count, 1);
    if (needle.empty() || count == 0)
        return found;
    const CPathMatcher matcher(needle);
    // Each row's path continues its parent's, so the matcher's state after
    // the parent's path is where the row's own name starts.
    std::vector<CPathMatcher::State> states(count);
    states[0] = matcher.Feed(CPathMatcher::State{}, tree.GetName(0));
    found[0] = states[0].found ? 1 : 0;
    for (std::size_t row = 1; row < count; ++row) {
        const std::uint32_t parent = ParentOf(tree, row);
        CPathMatcher::State state;
        // The root's path "/" is not a prefix of its children's.
        if (parent != 0)
            state = matcher.Feed(states[parent], "/");
        states[row] = matcher.Feed(state, tree.GetName(row));
        found[row] = states[row].found ? 1 : 0;
    }
    return found;
}

namespace {

// One thing to place among the children of a folder: a child's own row
// (its path ends with its name), or every row below it (their paths go on
// with "/"). Names hold no "/", so the rows below a child sort as one block
// wherever "name/" sorts among its siblings' names.
struct Item {
    std::uint32_t row = 0;
    bool below = false;
};

class CRanker {
public:
    explicit CRanker(const CPathTree& tree) : m_tree(tree), m_count(tree.GetRowCount())
    {
        // The children of each row, in row order, as one array.
        m_firstChild.assign(m_count + 1, 0);
        for (std::size_t row = 1; row < m_count; ++row)
            ++m_firstChild[ParentOf(tree, row) + 1];
        for (std::size_t row = 0; row < m_count; ++row)
            m_firstChild[row + 1] += m_firstChild[row];
        m_children.resize(m_count > 0 ? m_count - 1 : 0);
        std::vector<std::uint32_t> next(m_firstChild.begin(), m_firstChild.end() - 1);
        for (std::size_t row = 1; row < m_count; ++row)
            m_children[next[ParentOf(tree, row)]++] = static_cast<std::uint32_t>(row);
    }

    std::vector<std::uint32_t> Rank()
    {
        std::vector<std::uint32_t> rank(m_count, 0);
        if (m_count == 0)
            return rank;
        std::uint32_t place = 0;
        // The root's own path is "/", and its children's paths are their
        // names: all of them sort together at the top.
        std::vector<std::vector<Item>> stack;
        std::vector<std::size_t> at;
        std::vector<Item> top{{0, false}};
        AddChildren(0, top);
        Sort(top);
        stack.push_back(std::move(top));
        at.push_back(0);
        // Depth first without recursion: a tree may be 100,000 folders deep.
        while (!stack.empty()) {
            if (at.back() == stack.back().size()) {
                stack.pop_back();
                at.pop_back();
                continue;
            }
            const Item item = stack.back()[at.back()++];
            if (!item.below) {
                rank[item.row] = place++;
                continue;
            }
            // Folders of the same name in one folder (a damaged one) share
            // their paths' beginnings: the rows below them sort together.
            std::vector<Item> items;
            AddChildren(item.row, items);
            std::vector<Item>& level = stack.back();
            while (at.back() < level.size() && level[at.back()].below &&
                   m_tree.GetName(level[at.back()].row) == m_tree.GetName(item.row))
                AddChildren(level[at.back()++].row, items);
            Sort(items);
            stack.push_back(std::move(items));
            at.push_back(0);
        }
        return rank;
    }

private:
    void AddChildren(std::uint32_t row, std::vector<Item>& items) const
    {
        for (std::uint32_t i = m_firstChild[row]; i < m_firstChild[row + 1]; ++i) {
            const std::uint32_t child = m_children[i];
            items.push_back({child, false});
            if (m_firstChild[child + 1] > m_firstChild[child])
                items.push_back({child, true});
        }
    }

    void Sort(std::vector<Item>& items) const
    {
        // Stable, so that equal paths keep their rows' order.
        std::stable_sort(items.begin(), items.end(), [this](const Item& a, const Item& b) { return Less(a, b); });
    }

    bool Less(const Item& a, const Item& b) const
    {
        const std::string_view x = m_tree.GetName(a.row);
        const std::string_view y = m_tree.GetName(b.row);
        const std::size_t common = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < common; ++i)
            if (x[i] != y[i])
                return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[i]);
        // One name begins the other: what follows the shorter one is its
        // "/" for the rows below it, or nothing for its own row.
        const auto after = [](std::string_view name, const Item& item, std::size_t i) -> int {
            if (i < name.size())
                return static_cast<unsigned char>(name[i]);
            if (i == name.size() && item.below)
                return '/';
            return -1;
        };
        for (std::size_t i = common; i <= std::max(x.size(), y.size()); ++i) {
            const int p = after(x, a, i);
            const int q = after(y, b, i);
            if (p != q)
                return p < q;
            if (p < 0)
                return false;
        }
        return false;
    }

    const CPathTree& m_tree;
    std::size_t m_count;
    std::vector<std::uint32_t> m_firstChild;
    std::vector<std::uint32_t> m_children;
};

}  // namespace

std::vector<std::uint32_t> RankPaths(const CPathTree& tree)
{
    return CRanker(tree).Rank();
}

std::string PathText(const CPathTree& tree, std::size_t row, std::size_t mostBytes, std::string_view ellipsis)
{
    if (row >= tree.GetRowCount())
        return std::string();
    if (row == 0)
        return std::string(tree.GetName(0));
    // The names from the row up to the first folder below the root. A climb
    // far past what can show stops adding names, but still finds that folder.
    std::vector<std::uint32_t> chain;
    std::size_t length = 0;
    bool cut = false;
    for (std::size_t r = row; r != 0; r = ParentOf(tree, r)) {
        chain.push_back(static_cast<std::uint32_t>(r));
        length += tree.GetName(r).size() + (chain.size() > 1 ? 1 : 0);
        if (length > mostBytes && chain.size() > 2) {
            std::size_t top = r;
            while (ParentOf(tree, top) != 0)
                top = ParentOf(tree, top);
            if (top != r) {
                chain.push_back(static_cast<std::uint32_t>(top));
                cut = true;
            }
            break;
        }
    }
    // The last names that fit beside the first folder and the ellipsis; the
    // name itself always.
    const std::string_view first = tree.GetName(chain.back());
    const std::size_t frame = first.size() + ellipsis.size() + 2;
    const std::size_t room = mostBytes > frame ? mostBytes - frame : 0;
    std::size_t taken = 1;
    std::size_t tail = tree.GetName(chain[0]).size();
    while (taken + 1 < chain.size() && tail + 1 + tree.GetName(chain[taken]).size() <= room) {
        tail += 1 + tree.GetName(chain[taken]).size();
        ++taken;
    }
    std::string path;
    if (!cut && (length <= mostBytes || taken + 1 >= chain.size())) {
        // Whole: it fits, or leaving names out would save nothing.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!path.empty())
                path += '/';
            path += tree.GetName(*it);
        }
        return path;
    }
    path += first;
    path += '/';
    path += ellipsis;
    for (std::size_t i = taken; i-- > 0;) {
        path += '/';
        path += tree.GetName(chain[i]);
    }
    return path;
}
