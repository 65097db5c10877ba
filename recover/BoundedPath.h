#pragma once

#include <string>
#include <string_view>

// `above` + '/' + `name` (or `name` alone when `above` is empty), whole while
// it is at most kLongestWholePath bytes; past that, elided as the files
// window shows such paths: the first folder, "...", and the last names that
// fit in about kElidedPathBytes, the name itself always whole. `above` may be
// elided already (`aboveElided`); the cost is bounded by those limits, not
// by the depth, so joining down a tree N deep costs N steps.
std::string JoinBounded(const std::string& above, bool aboveElided, std::string_view name, bool& elided);
