#include "HtmlToText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "CCellGrid.h"

namespace {

constexpr int kPreIndent = 4;
constexpr int kListIndent = 2;
constexpr std::size_t kRuleWidth = 40;
// Past this a numeric character reference names no character.
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

struct Entity {
    std::string_view name;
    char32_t ch;
};

constexpr std::array kEntities{
    Entity{"amp", U'&'},    Entity{"lt", U'<'},       Entity{"gt", U'>'},       Entity{"quot", U'"'},
    Entity{"apos", U'\''},  Entity{"nbsp", U' '},     Entity{"copy", U'\u00A9'}, Entity{"reg", U'\u00AE'},
    Entity{"mdash", U'\u2014'}, Entity{"ndash", U'\u2013'}, Entity{"hellip", U'\u2026'}, Entity{"times", U'\u00D7'},
    Entity{"laquo", U'\u00AB'}, Entity{"raquo", U'\u00BB'}, Entity{"larr", U'\u2190'}, Entity{"rarr", U'\u2192'},
    Entity{"uarr", U'\u2191'},  Entity{"darr", U'\u2193'},
};

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

char Lower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The character a reference at `text` ("&amp;", "&#12354;", "&#x3042;")
// stands for, and its length; 0 when it is none, and the '&' stays as is.
char32_t DecodeEntity(std::string_view text, std::size_t& length)
{
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos || semicolon < 2 || semicolon > 10)
        return 0;
    const std::string_view name = text.substr(1, semicolon - 1);
    length = semicolon + 1;
    if (name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        std::uint32_t value = 0;
        for (char ch : digits) {
            int digit = -1;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (hex && Lower(ch) >= 'a' && Lower(ch) <= 'f')
                digit = Lower(ch) - 'a' + 10;
            if (digit < 0)
                return 0;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            if (value > kLastCodePoint)
                return 0;
        }
        // Control characters and surrogates would break the grid's text.
        if (value < 0x20 || (value >= 0x7F && value < 0xA0) || (value >= 0xD800 && value <= 0xDFFF))
            return value == '\t' || value == '\n' ? U' ' : 0;
        return static_cast<char32_t>(value);
    }
    for (const Entity& entity : kEntities)
        if (entity.name == name)
            return entity.ch;
    return 0;
}

// Builds the lines: text joins the current line, breaks are asked for and
// made only when more text comes, so that runs of block tags give one break.
class TextBuilder {
public:
    // 1: a new line; 2: a blank line between.
    void Break(int level) { m_break = std::max(m_break, level); }

    void Text(std::string_view text, bool preformatted)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            if (preformatted && ch == '\n') {
                EndLine();
                m_startPre = true;
                continue;
            }
            if (preformatted && ch == '\r')
                continue;
            if (!preformatted && IsSpace(ch)) {
                m_space = !m_line.empty();
                continue;
            }
            if (ch == '&') {
                std::size_t length = 0;
                if (const char32_t decoded = DecodeEntity(text.substr(i), length); decoded != 0) {
                    std::string utf8;
                    AppendUtf8(utf8, decoded);
                    Put(utf8, preformatted);
                    i += length - 1;
                    continue;
                }
            }
            Put(std::string_view(&text[i], 1), preformatted);
        }
    }

    // Starts the line that comes next with `prefix` ("  - ").
    void Prefix(std::string prefix) { m_prefix = std::move(prefix); }

    // Ends the current line, if it has text, and underlines it.
    void Underline(char mark)
    {
        if (m_line.empty())
            return;
        const int width = TextWidth(Utf8ToUtf32(m_line));
        EndLine();
        m_lines.emplace_back(static_cast<std::size_t>(width), mark);
    }

    void Separator(std::string_view between)
    {
        // Only between two cells of one row: not before a row's first.
        if (m_line.empty() || m_break > 0)
            return;
        m_line += between;
        m_space = false;
    }

    void EndLine()
    {
        while (!m_line.empty() && m_line.back() == ' ')
            m_line.pop_back();
        if (!m_line.empty() || m_startPre)
            m_lines.push_back(std::move(m_line));
        m_line.clear();
        m_space = false;
    }

    std::vector<std::string> Finish()
    {
        EndLine();
        while (!m_lines.empty() && m_lines.back().empty())
            m_lines.pop_back();
        return std::move(m_lines);
    }

    void EndPre() { m_startPre = false; }

    // A line of its own across the text, between blank lines.
    void Rule()
    {
        EndLine();
        if (!m_lines.empty() && !m_lines.back().empty())
            m_lines.emplace_back();
        m_lines.emplace_back(kRuleWidth, '-');
        m_break = 2;
    }

private:
    void Put(std::string_view utf8, bool preformatted)
    {
        if (m_break > 0 && !(m_line.empty() && m_lines.empty())) {
            EndLine();
            if (m_break > 1 && !m_lines.empty() && !m_lines.back().empty())
                m_lines.emplace_back();
        }
        m_break = 0;
        if (m_line.empty()) {
            m_line = preformatted ? std::string(kPreIndent, ' ') : std::exchange(m_prefix, {});
            m_space = false;
        }
        if (m_space)
            m_line += ' ';
        m_space = false;
        m_line += utf8;
    }

    std::vector<std::string> m_lines;
    std::string m_line;
    std::string m_prefix;
    int m_break = 0;
    bool m_space = false;
    // Within a pre block an empty line is kept.
    bool m_startPre = false;
};

struct Tag {
    std::string name;
    bool closing = false;
};

// Reads the tag at `html[at]` ('<'); moves `at` past its '>'.
Tag ReadTag(std::string_view html, std::size_t& at)
{
    Tag tag;
    std::size_t i = at + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '>' && html[i] != '/')
        tag.name.push_back(Lower(html[i++]));
    // Attributes may hold a quoted '>'.
    char quote = 0;
    for (; i < html.size(); ++i) {
        if (quote != 0) {
            quote = html[i] == quote ? 0 : quote;
        } else if (html[i] == '"' || html[i] == '\'') {
            quote = html[i];
        } else if (html[i] == '>') {
            break;
        }
    }
    at = std::min(i + 1, html.size());
    return tag;
}

// Where the text after the closing tag `name` begins, looking from `at`;
// the end when it is not closed.
std::size_t FindClosingTag(std::string_view html, std::size_t at, const std::string& name)
{
    for (std::size_t i = html.find("</", at); i != std::string_view::npos; i = html.find("</", i + 2)) {
        std::size_t k = 0;
        while (k < name.size() && i + 2 + k < html.size() && Lower(html[i + 2 + k]) == name[k])
            ++k;
        const std::size_t after = i + 2 + k;
        if (k == name.size() && (after >= html.size() || html[after] == '>' || IsSpace(html[after]))) {
            const std::size_t end = html.find('>', after);
            return end == std::string_view::npos ? html.size() : end + 1;
        }
    }
    return html.size();
}

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

PlainTextPage HtmlToText(std::string_view html)
{
    PlainTextPage page;
    TextBuilder out;
    // The elements whose text is not part of the page.
    std::string skipUntil;
    bool inTitle = false;
    int pre = 0;
    // For each open list: its next number, 0 for a list without numbers.
    std::vector<int> lists;
    std::size_t i = 0;
    while (i < html.size()) {
        if (!skipUntil.empty()) {
            // A script or style is raw text: a '<' in it opens no tag, and
            // only its own closing tag ends it.
            i = FindClosingTag(html, i, skipUntil);
            skipUntil.clear();
            continue;
        }
        if (html[i] != '<') {
            const std::size_t next = std::min(html.find('<', i), html.size());
            const std::string_view text = html.substr(i, next - i);
            if (inTitle) {
                TextBuilder title;
                title.Text(text, false);
                const std::vector<std::string> lines = title.Finish();
                page.title += lines.empty() ? std::string() : lines.front();
            } else {
                out.Text(text, pre > 0);
            }
            i = next;
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            const std::size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
            const std::size_t end = html.find('>', i);
            i = end == std::string_view::npos ? html.size() : end + 1;
            continue;
        }
        const Tag tag = ReadTag(html, i);
        const std::string& name = tag.name;
        if (name == "title") {
            inTitle = !tag.closing;
        } else if (!tag.closing && IsOneOf(name, {"style", "script", "head"})) {
            // The title lies inside head: only style and script are skipped
            // whole, and head's other elements carry no text.
            if (name != "head")
                skipUntil = name;
        } else if (name == "br") {
            out.EndLine();
        } else if (IsOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"})) {
            if (tag.closing && (name == "h1" || name == "h2"))
                out.Underline(name == "h1" ? '=' : '-');
            out.Break(2);
        } else if (name == "pre") {
            out.Break(2);
            pre = std::max(0, pre + (tag.closing ? -1 : 1));
            if (tag.closing)
                out.EndPre();
        } else if (name == "ul" || name == "ol") {
            if (tag.closing && !lists.empty())
                lists.pop_back();
            else if (!tag.closing)
                lists.push_back(name == "ol" ? 1 : 0);
            out.Break(lists.empty() ? 2 : 1);
        } else if (name == "li") {
            out.Break(1);
            if (!tag.closing) {
                const std::size_t depth = std::max<std::size_t>(1, lists.size());
                std::string marker = "-";
                if (!lists.empty() && lists.back() > 0)
                    marker = std::to_string(lists.back()++) + ".";
                out.Prefix(std::string((depth - 1) * kListIndent, ' ') + marker + " ");
            }
        } else if (name == "tr") {
            out.Break(1);
        } else if ((name == "td" || name == "th") && !tag.closing) {
            out.Separator(" | ");
        } else if (name == "hr") {
            out.Rule();
            out.Break(2);
        } else if (IsOneOf(name, {"p", "table", "blockquote", "dl"})) {
            out.Break(2);
        } else if (IsOneOf(name, {"div", "dt", "dd", "section", "article", "header", "footer", "nav", "main",
                                  "body", "caption"})) {
            out.Break(1);
        }
    }
    page.lines = out.Finish();
    return page;
}
