#pragma once

#include <string>
#include <string_view>
#include <vector>

// A help page in HTML as plain text for a terminal, where no browser may be:
// tags dropped, the contents of head, style and script left out, block
// elements as line breaks and paragraphs as blank lines, entities decoded.
// Headings stand on their own line, underlined with '=' (level 1) or '-'
// (level 2); list items start with "- " (or their number), indented by
// their depth; a table row is one line, its cells between " | "; a pre
// block keeps its lines, indented. Lines are UTF-8 and unwrapped: whoever
// shows them wraps them to the width they have.
struct PlainTextPage {
    std::string title;
    std::vector<std::string> lines;
};

PlainTextPage HtmlToText(std::string_view html);
