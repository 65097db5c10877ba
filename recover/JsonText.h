#pragma once

#include <string>
#include <string_view>

// `text` (UTF-8) as a JSON string, quotes included: the quote and the
// backslash escaped, control characters as \u00XX.
std::string JsonQuoted(std::string_view text);
