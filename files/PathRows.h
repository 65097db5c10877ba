#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CPathTree.h"

// What a list of a tree's rows needs of their paths, worked out from the
// parents and names alone. Nothing here builds every row's path: on a tree
// N folders deep those add up to N²/2 names, gigabytes for a hostile card.

// 1 for each row whose path holds `needle` (as CPathMatcher finds it), 0
// for the others; every row holds an empty needle. Linear in the names.
std::vector<std::uint8_t> MatchPaths(const CPathTree& tree, std::string_view needle);

// Each row's place among all rows when they are sorted by their paths byte
// by byte, rows of equal paths in row order.
std::vector<std::uint32_t> RankPaths(const CPathTree& tree);

// The path of `row` in at most about `mostBytes` bytes: whole when it fits,
// else its first folder, `ellipsis` and as many of its last names as fit, so
// that the name itself always shows, whole.
std::string PathText(const CPathTree& tree, std::size_t row, std::size_t mostBytes, std::string_view ellipsis);
