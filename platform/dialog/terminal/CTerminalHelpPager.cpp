/*
 * Shows an HTML page as plain text in a scrolling box on the terminal grid. Open reads and
 * converts the page once and keeps its lines unwrapped; Place wraps them again for the grid's
 * present width whenever an event is handled or the box is painted. The scroll position counts
 * wrapped rows, so HandleEvent and Paint each clamp it to the rows they have just computed, and a
 * changed screen size does not show rows past the end.
 */
#include "CTerminalHelpPager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "CellChrome.h"
#include "HtmlToText.h"

namespace {

// A help page is a few tens of kilobytes; past this the file is not one.
constexpr std::size_t kLargestPage = 8 * 1024 * 1024;
// Wide enough for a line of text as the page was written, no wider.
constexpr int kPagerWidth = 84;
constexpr int kWheelLines = 3;

enum class ReadResult { Read, NotFound, Failed };

// Appends to `contents` in blocks of up to 16 KB. After Failed it may hold part of the file, so
// only Read makes it a whole page.
ReadResult ReadWholeFile(const CString& path, std::string& contents)
{
    const int fd = ::open(path.GetString(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::NotFound : ReadResult::Failed;
    char buffer[16384];
    ReadResult result = ReadResult::Read;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The negative case comes first, since casting -1 would give a huge size. The limit is
        // tested before the append, which therefore never takes `contents` past it.
        if (got < 0 || contents.size() + static_cast<std::size_t>(got) > kLargestPage) {
            result = ReadResult::Failed;
            break;
        }
        if (got == 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

bool IsWordCharacter(char32_t ch)
{
    return (ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z') || ch == U'_' ||
           ch == U'-' || ch == U'.' || ch == U'/' || ch == U',' || ch == U'(' || ch == U')';
}

// The indent of a line's continuations: under the text after its own
// indent and list marker ("- ", "12. ").
std::size_t HangingIndent(const std::u32string& line)
{
    std::size_t at = line.find_first_not_of(U' ');
    if (at == std::u32string::npos)
        return 0;
    if (line.compare(at, 2, U"- ") == 0)
        return at + 2;
    std::size_t digits = at;
    while (digits < line.size() && line[digits] >= U'0' && line[digits] <= U'9')
        ++digits;
    // The text begins two past the digits: in "  12. text" they end at 4 and the rows below hang
    // at 6. A number without ". " after it is ordinary text.
    if (digits > at && line.compare(digits, 2, U". ") == 0)
        return digits + 2;
    return at;
}

// Cuts `line` into rows of at most `width` cells: between words where a row
// ends in the middle of a Latin word, anywhere in Japanese text, which has
// no spaces to break at.
void Wrap(const std::u32string& line, int width, std::vector<std::u32string>& rows)
{
    // An empty line goes out here too and keeps its blank row; the loop below would give it none.
    if (TextWidth(line) <= width) {
        rows.push_back(line);
        return;
    }
    // The cap at half the width leaves room for text however deep the indent is.
    const std::size_t hanging = std::min<std::size_t>(HangingIndent(line), static_cast<std::size_t>(width / 2));
    std::size_t at = 0;
    bool first = true;
    while (at < line.size()) {
        std::u32string row = first ? std::u32string() : std::u32string(hanging, U' ');
        if (!first)
            while (at < line.size() && line[at] == U' ')
                ++at;
        int used = TextWidth(row);
        const std::size_t start = at;
        while (at < line.size()) {
            const int cell = TextWidth(std::u32string_view(&line[at], 1));
            if (used + cell > width)
                break;
            used += cell;
            ++at;
        }
        if (at == start && at < line.size())
            ++at;  // a character wider than the row: it goes alone
        // The cut falls inside a word, so it moves back to just after the row's last space. At
        // width 10, "hello wonderful" first stops after "hello wond", then backs up to 6 and gives
        // "hello" and "wonderful". A word with no space before it in the row is cut at the edge.
        if (at < line.size() && IsWordCharacter(line[at]) && at > start && IsWordCharacter(line[at - 1])) {
            const std::size_t space = line.rfind(U' ', at - 1);
            if (space != std::u32string::npos && space > start)
                at = space + 1;
        }
        row.append(line, start, at - start);
        while (!row.empty() && row.back() == U' ')
            row.pop_back();
        rows.push_back(std::move(row));
        first = false;
    }
}

}  // namespace

IWindowSystem::HelpText CTerminalHelpPager::Open(const CString& path)
{
    std::string html;
    switch (ReadWholeFile(path, html)) {
    case ReadResult::NotFound: return IWindowSystem::HelpText::FileNotFound;
    case ReadResult::Failed: return IWindowSystem::HelpText::CannotRead;
    case ReadResult::Read: break;
    }
    // Only a page that was read replaces the one held: after a failure the title, lines, position
    // and closed state stay as they were.
    const PlainTextPage page = HtmlToText(html);
    m_title = Utf8ToUtf32(page.title);
    m_lines.clear();
    for (const std::string& line : page.lines)
        m_lines.push_back(Utf8ToUtf32(line));
    m_top = 0;
    m_closed = false;
    return IWindowSystem::HelpText::Shown;
}

CTerminalHelpPager::Places CTerminalHelpPager::Place() const
{
    Places places;
    const int width = std::min(kPagerWidth, m_grid.Columns());
    // On 100 columns the box starts at 8 and is 84 wide; the text starts at 10 and has 79 cells,
    // the other five being two borders, two blanks and the scroll bar.
    places.box = {(m_grid.Columns() - width) / 2, 0, width, m_grid.Rows()};
    // A blank column on each side of the text, then the scroll bar.
    places.text = {places.box.left + 2, places.box.top + 1, std::max(1, places.box.width - 5),
                   std::max(1, places.box.height - 2)};
    for (const std::u32string& line : m_lines)
        Wrap(line, places.text.width, places.wrapped);
    return places;
}

void CTerminalHelpPager::HandleEvent(const TerminalEvent& event)
{
    const Places places = Place();
    const int page = places.text.height;
    // The top row that puts the last row at the bottom: 50 rows in a height of 20 give 30, and a
    // text that fits gives 0.
    const int last = std::max(0, static_cast<int>(places.wrapped.size()) - page);
    int top = m_top;
    if (event.kind == TerminalEventKind::Wheel) {
        top += event.wheel * kWheelLines;
    } else if (event.kind == TerminalEventKind::Key) {
        const bool ctrlC = event.virtualKey == 'C' && event.modifiers == kModCtrl;
        switch (event.virtualKey) {
        case VK_ESCAPE:
        case VK_RETURN: m_closed = true; return;
        case VK_UP: --top; break;
        case VK_DOWN: ++top; break;
        case VK_PRIOR: top -= page; break;
        case VK_NEXT:
        case VK_SPACE: top += page; break;
        case VK_HOME: top = 0; break;
        case VK_END: top = last; break;
        default:
            // Ctrl+C is the close box here too.
            m_closed = ctrlC;
            return;
        }
    }
    // The steps above may overshoot either end; they are held to the range only here.
    m_top = std::clamp(top, 0, last);
}

void CTerminalHelpPager::Paint() const
{
    const Places places = Place();
    const CellRect text = places.text;
    m_grid.ResetClip();
    m_grid.Fill(places.box, U' ', {});
    DrawBox(m_grid, places.box, m_title, {});
    const int total = static_cast<int>(places.wrapped.size());
    // The grid may have changed size since the last event. Painting cannot store a corrected
    // position, so it clamps one for this drawing alone.
    const int top = std::clamp(m_top, 0, std::max(0, total - text.height));
    m_grid.SetClip(text);
    for (int i = 0; i < text.height && top + i < total; ++i)
        m_grid.WriteText(text.left, text.top + i, places.wrapped[static_cast<std::size_t>(top + i)], {});
    m_grid.ResetClip();
    if (total > text.height)
        DrawScrollBar(m_grid, text.Right() + 1, text.top, text.height, top, text.height, total, {});
}
