/*
 * Takes one value out of a tool's text by regular expression; Number converts what Match captured,
 * and Lower evens out case for comparisons.
 */
#include "ToolOutput.h"

#include <cctype>
#include <regex>

namespace tooloutput {

std::string Match(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    // A pattern without a group counts as no match.
    if (!std::regex_search(text, match, std::regex(pattern)) || match.size() < 2)
        return {};
    return match[1].str();
}

std::int64_t Number(const std::string& text, const std::string& pattern)
{
    const std::string digits = Match(text, pattern);
    return digits.empty() ? -1 : std::stoll(digits, nullptr, 0);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace tooloutput
