// The files window's paths worked out from parents and names: the filter,
// the order and the text of a cell, against paths built whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "files/CPathMatcher.h"
#include "files/PathRows.h"

namespace {

class CVectorTree : public CPathTree {
public:
    struct Row {
        std::uint32_t parent;
        std::string name;
    };
    explicit CVectorTree(std::vector<Row> rows) : m_rows(std::move(rows)) {}
    std::size_t GetRowCount() const override { return m_rows.size(); }
    std::uint32_t GetParent(std::size_t row) const override { return m_rows[row].parent; }
    std::string_view GetName(std::size_t row) const override { return m_rows[row].name; }

    // The whole path, built the plain way.
    std::string Path(std::size_t row) const
    {
        if (row == 0)
            return m_rows[0].name;
        std::string path = m_rows[row].name;
        for (std::size_t r = m_rows[row].parent; r != 0; r = m_rows[r].parent)
            path = m_rows[r].name + "/" + path;
        return path;
    }

private:
    std::vector<Row> m_rows;
};

bool IsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

char Fold(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The filter's rule, byte by byte over a whole path: the reference.
bool NaiveContains(std::string_view path, std::string_view needle)
{
    if (needle.empty())
        return true;
    for (std::size_t start = 0; start + needle.size() <= path.size();) {
        std::size_t i = 0;
        bool inDouble = false;
        for (; i < needle.size(); ++i) {
            const char a = path[start + i];
            const char b = needle[i];
            if (!(inDouble ? a == b : Fold(a) == Fold(b)))
                break;
            inDouble = !inDouble && IsLead(static_cast<unsigned char>(b));
        }
        if (i == needle.size())
            return true;
        start += IsLead(static_cast<unsigned char>(path[start])) ? 2 : 1;
    }
    return false;
}

// Names made of pieces that the rules treat apart: case, bytes below "/",
// a name that begins another, and double-byte characters whose second
// byte is a letter ("ア" is 83 41, "s" in "ｓ"-like 82 73), one with a
// dangling first byte at its end.
const char* const kPieces[] = {"a", "A", "b", "-", ".", " ", "\x83\x41", "\x82\x73", "ab", "\x81", "!", "z"};

CVectorTree RandomTree(std::mt19937& random, std::size_t count)
{
    std::vector<CVectorTree::Row> rows{{0, "/"}};
    std::vector<std::uint32_t> folders{0};
    for (std::size_t row = 1; row < count; ++row) {
        const std::uint32_t parent = folders[random() % folders.size()];
        std::string name;
        const std::size_t pieces = 1 + random() % 3;
        for (std::size_t i = 0; i < pieces; ++i)
            name += kPieces[random() % std::size(kPieces)];
        rows.push_back({parent, name});
        if (random() % 3 == 0)
            folders.push_back(static_cast<std::uint32_t>(row));
    }
    return CVectorTree(std::move(rows));
}

const char* const kNeedles[] = {"", "a", "A", "ab", "b/a", "/", "-", "\x83\x41", "A\x83", "\x41", "s", "\x82\x73", "a/", ".a",
                                 "/\x81", "zz", "\x81/"};

TEST(PathRows, TheFilterFindsWhatTheWholePathsHold)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const CVectorTree tree = RandomTree(random, 60);
        for (const char* needle : kNeedles) {
            const std::vector<std::uint8_t> found = MatchPaths(tree, needle);
            ASSERT_EQ(found.size(), tree.GetRowCount());
            for (std::size_t row = 0; row < tree.GetRowCount(); ++row)
                ASSERT_EQ(found[row] != 0, NaiveContains(tree.Path(row), needle))
                    << "round " << round << ", needle \"" << needle << "\", path \"" << tree.Path(row) << "\"";
        }
    }
}

TEST(PathRows, TheMatcherAloneAgreesWithTheRule)
{
    for (const char* path : {"DCIM/100CANON", "\x83\x41" "BC", "x\x83\x41", "\x81/a", "readme.TXT"})
        for (const char* needle : kNeedles)
            EXPECT_EQ(CPathMatcher(needle).Contains(path), NaiveContains(path, needle)) << path << " / " << needle;
}

TEST(PathRows, TheOrderIsThatOfTheWholePathsByteByByte)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        const CVectorTree tree = RandomTree(random, 80);
        std::vector<std::uint32_t> expected(tree.GetRowCount());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return tree.Path(a) < tree.Path(b); });
        const std::vector<std::uint32_t> rank = RankPaths(tree);
        std::vector<std::uint32_t> order(tree.GetRowCount());
        for (std::size_t row = 0; row < rank.size(); ++row)
            order[rank[row]] = static_cast<std::uint32_t>(row);
        // Equal paths (the same name twice in a folder) may come in any
        // order; every other pair as the whole paths sort.
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(tree.Path(order[i]), tree.Path(expected[i])) << "round " << round << ", place " << i;
    }
}

// A folder 100,000 deep: what a hostile card can hold, and what the plain
// way would need some 10 GB of paths for.
CVectorTree DeepTree(std::size_t depth, const std::string& name)
{
    std::vector<CVectorTree::Row> rows{{0, "/"}};
    for (std::size_t row = 1; row <= depth; ++row)
        rows.push_back({static_cast<std::uint32_t>(row - 1), name + std::to_string(row)});
    return CVectorTree(std::move(rows));
}

TEST(PathRows, AHundredThousandFoldersDeepAreFilteredAndSorted)
{
    const CVectorTree tree = DeepTree(100000, "d");
    // "d99999/d100000" is only in the deepest path.
    const std::vector<std::uint8_t> found = MatchPaths(tree, "D99999/d1");
    EXPECT_EQ(std::count(found.begin(), found.end(), 1), 1);
    EXPECT_EQ(found.back(), 1);
    // Every path begins the next one, so they sort in row order.
    const std::vector<std::uint32_t> rank = RankPaths(tree);
    for (std::size_t row = 0; row < rank.size(); ++row)
        ASSERT_EQ(rank[row], row);
}

struct TextCase {
    std::size_t depth;
    std::size_t mostBytes;
    const char* text;
};

const TextCase kTexts[] = {
    {3, 100, "n1/n2/n3"},            // fits: whole
    {1, 2, "n1"},                    // one name: whole, even when longer
    {2, 3, "n1/n2"},                 // leaving nothing out saves nothing
    {6, 14, "n1/~/n4/n5/n6"},        // the first folder, the ellipsis, the last names that fit
    {6, 8, "n1/~/n6"},               // the name itself always
    {100000, 20, "n1/~/n99999/n100000"},
};

TEST(PathRows, ATooLongPathKeepsItsFirstFolderAndItsEnd)
{
    for (const TextCase& c : kTexts) {
        const CVectorTree tree = DeepTree(c.depth, "n");
        EXPECT_EQ(PathText(tree, c.depth, c.mostBytes, "~"), c.text) << c.depth << " deep in " << c.mostBytes;
    }
    const CVectorTree tree = DeepTree(2, "n");
    EXPECT_EQ(PathText(tree, 0, 10, "~"), "/");
    EXPECT_EQ(PathText(tree, 5, 10, "~"), "");
}

}  // namespace
