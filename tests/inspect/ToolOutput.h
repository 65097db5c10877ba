#pragma once

#include <cstdint>
#include <string>

// What the real tools print, read by pattern: each reader gives the first
// match's first group, or an empty text when the tool printed none.
namespace tooloutput {

std::string Match(const std::string& text, const std::string& pattern);
// A number that the pattern's first group holds; -1 when none matched.
std::int64_t Number(const std::string& text, const std::string& pattern);
std::string Lower(std::string text);

}  // namespace tooloutput
