/*
 * Lets the user pick a path by typing it, completing it with Tab or marking a row of the folder's
 * list. The field is the centre: edits go through SetField, which drops the mark and rereads the
 * folder when the field points into another one. m_entries holds that folder's contents, and
 * m_shown the rows on screen, which a repeated Tab narrows to the matches. Accept checks the path
 * for the kind of request and ends the dialog through m_path and m_closed; Paint only reads this
 * state.
 */
#include "CTerminalFileChooser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "CellChrome.h"
#include "platform/text/CodePage.h"
#include "platform/text/ControlCharacters.h"

namespace {

// Wide enough for a long path, no wider than a terminal of 80 columns.
constexpr int kChooserWidth = 78;
// Both the most rows the list gets and the step of Page Up and Page Down.
constexpr int kLongestList = 16;

std::string WorkingFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

bool IsFolder(const std::string& path)
{
    // stat follows links, so a link to a folder counts as a folder.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    // lstat looks at the name itself, so a link whose target is gone still exists.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The field as an absolute path: below the working folder when relative,
// without empty or "." parts and without a "/" at its end. ".." stays, since
// only the file system knows where it leads past a link.
std::string Absolute(const std::string& field)
{
    const std::string whole = field.starts_with('/') ? field : WorkingFolder() + "/" + field;
    std::string path;
    std::size_t at = 0;
    // With the working folder /home/u, the field "a//./b/" becomes "/home/u/a/b". The end may
    // equal the size, which yields one last empty part that is skipped.
    while (at <= whole.size()) {
        std::size_t end = whole.find('/', at);
        if (end == std::string::npos)
            end = whole.size();
        const std::string_view part(whole.data() + at, end - at);
        if (!part.empty() && part != ".") {
            path += '/';
            path += part;
        }
        at = end + 1;
    }
    return path.empty() ? std::string("/") : path;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "/a/b" gives "/a"; "/a" has its only slash at 0 and gives "/" rather than an empty string.
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::u32string Shown(std::string_view bytes)
{
    return Utf8ToUtf32(ShowControlCharacters(bytes));
}

// The end of a text that fits `width` cells, for a path longer than its
// field: the end is where the user types.
std::u32string Tail(std::u32string text, int width)
{
    // Measured in cells, not characters, because a wide character takes two.
    while (!text.empty() && TextWidth(text) > width)
        text.erase(0, 1);
    return text;
}

constexpr CellStyle kMarked{kCellReverse, 0};

}  // namespace

CTerminalFileChooser::CTerminalFileChooser(CCellGrid& grid, const FileChooserRequest& request)
    : m_grid(grid), m_kind(request.kind), m_title(StripMnemonics(MultiByteToUtf32(request.title.GetString())))
{
    // The slash at the end makes the list show what is in the folder, not the folder among its
    // neighbours.
    std::string start = request.initialPath.empty() ? WorkingFolder() : request.initialPath;
    if (IsFolder(start) && !start.ends_with('/'))
        start += '/';
    SetField(std::move(start));
}

void CTerminalFileChooser::SetField(std::string field)
{
    m_field = std::move(field);
    m_marked = -1;
    ListFieldFolder();
}

void CTerminalFileChooser::ListFieldFolder()
{
    // Typing on within one folder does not read the disk again. m_listed forces the first reading
    // even if the folder part equals the initial m_listedFolder.
    const std::string folder = SplitField(m_field).folder;
    if (m_listed && folder == m_listedFolder)
        return;
    m_listed = true;
    m_listedFolder = folder;
    // A folder that cannot be read is shown as an empty list, without a message.
    if (!ListFolder(folder, m_entries))
        m_entries.clear();
    m_shown = m_entries;
    m_marked = -1;
}

void CTerminalFileChooser::HandleEvent(const TerminalEvent& event)
{
    if (event.kind == TerminalEventKind::Key)
        HandleKey(event);
}

void CTerminalFileChooser::HandleKey(const TerminalEvent& event)
{
    // An empty m_path together with m_closed is how a cancelled choice looks.
    if (ClosesAWindow(event)) {
        m_closed = true;
        m_path.clear();
        return;
    }
    // Ctrl+U empties the field, as it does a shell's line.
    if (event.virtualKey == 'U' && event.modifiers == kModCtrl) {
        m_tabs = 0;
        m_message.clear();
        SetField(std::string());
        return;
    }
    const bool tab = event.virtualKey == VK_TAB && event.modifiers == 0;
    // Counts Tabs in a row; any other key, Tab with a modifier included, starts again at 0.
    m_tabs = tab ? m_tabs + 1 : 0;
    m_message.clear();
    const int count = static_cast<int>(m_shown.size());
    switch (event.virtualKey) {
    case VK_TAB:
        if (tab)
            Complete();
        return;
    case VK_RETURN:
        if (m_marked >= 0)
            TakeMarked();
        else
            Accept();
        return;
    case VK_BACK:
        if (!m_field.empty()) {
            // A whole character, not a byte of one.
            std::string field = m_field;
            // Bytes of the form 10xxxxxx continue a UTF-8 character. For "é" (C3 A9) the loop
            // drops A9 and the line after it C3; stopping at one byte leaves that last removal
            // something to take.
            while (field.size() > 1 && (static_cast<unsigned char>(field.back()) & 0xC0) == 0x80)
                field.pop_back();
            field.pop_back();
            SetField(std::move(field));
        }
        return;
    // −1 means that no row is marked and Enter takes the field. Down goes from there to row 0, and
    // Up from row 0 back to −1.
    case VK_DOWN: m_marked = count == 0 ? -1 : std::min(m_marked + 1, count - 1); return;
    case VK_UP: m_marked = m_marked <= 0 ? -1 : m_marked - 1; return;
    // From no mark this lands on row 15, the sixteenth, or on the last row of a shorter list.
    case VK_NEXT: m_marked = count == 0 ? -1 : std::min(m_marked + kLongestList, count - 1); return;
    case VK_PRIOR: m_marked = m_marked < 0 ? -1 : std::max(m_marked - kLongestList, 0); return;
    default: break;
    }
    // Control characters cannot be typed into a name here: a name that
    // holds one is reached through Tab or the list.
    if (event.character >= 0x20 && event.character != 0x7F && (event.modifiers & (kModCtrl | kModAlt)) == 0) {
        std::string field = m_field;
        AppendUtf8(field, event.character);
        SetField(std::move(field));
    }
}

void CTerminalFileChooser::Complete()
{
    const Completion completion = CompletePath(m_field, m_entries);
    if (completion.matches.empty()) {
        m_message = "一致する名前はありません。";
        return;
    }
    if (completion.changed) {
        SetField(completion.field);
        m_tabs = 1;
        return;
    }
    // A first Tab that cannot extend the field leaves the list alone; the next one shows just the
    // matches.
    if (m_tabs >= 2) {
        m_shown = completion.matches;
        m_marked = -1;
    }
}

void CTerminalFileChooser::TakeMarked()
{
    // A copy, because SetField may refill m_shown and leave a reference dangling. The caller has
    // checked that a row is marked.
    const FolderEntry entry = m_shown[static_cast<std::size_t>(m_marked)];
    std::string field = SplitField(m_field).folder + entry.name;
    if (entry.folder) {
        SetField(field + "/");
        return;
    }
    // When a folder is wanted, a file's row only fills the field; otherwise the file is accepted
    // at once.
    SetField(std::move(field));
    if (m_kind != FileChooserKind::Folder)
        Accept();
}

void CTerminalFileChooser::Accept()
{
    const std::string path = Absolute(m_field);
    if (m_kind == FileChooserKind::Folder) {
        if (IsFolder(path)) {
            m_path = path;
            m_closed = true;
        } else {
            m_message = "フォルダーがありません。";
        }
        return;
    }
    // When a file is wanted, naming a folder opens it in the list instead of ending the dialog.
    // The root already is its own slash.
    if (IsFolder(path)) {
        SetField(path == "/" ? path : path + "/");
        return;
    }
    if (m_field.empty() || m_field.ends_with('/')) {
        m_message = "名前を入力してください。";
        return;
    }
    // A file to open must exist; for the remaining kind only its folder must, so a new name is
    // accepted.
    if (m_kind == FileChooserKind::OpenFile ? !Exists(path) : !IsFolder(FolderOf(path))) {
        m_message = m_kind == FileChooserKind::OpenFile ? "ファイルがありません。" : "フォルダーがありません。";
        return;
    }
    m_path = path;
    m_closed = true;
}

CTerminalFileChooser::Places CTerminalFileChooser::Place() const
{
    Places places;
    const int width = std::min(kChooserWidth, m_grid.Columns());
    // Frame, field, a blank row, the list, a blank row, the hint, frame.
    const int listRows = std::clamp(m_grid.Rows() - 6, 1, kLongestList);
    // A grid of 80 by 24 gives 16 list rows and a box of 78 by 22 at column 1, row 1. With 10 rows
    // the list shrinks to 4, and below 7 rows the box is cut to the grid's height.
    const int height = std::min(m_grid.Rows(), listRows + 6);
    places.box = {(m_grid.Columns() - width) / 2, (m_grid.Rows() - height) / 2, width, height};
    places.field = {places.box.left + 2, places.box.top + 1, std::max(1, width - 4), 1};
    // One cell narrower than the field, which leaves the column at its right for the scroll bar.
    places.list = {places.box.left + 2, places.box.top + 3, std::max(1, width - 5), listRows};
    places.hintRow = places.box.Bottom() - 2;
    return places;
}

void CTerminalFileChooser::Paint() const
{
    const Places places = Place();
    m_grid.ResetClip();
    m_grid.Fill(places.box, U' ', {});
    DrawBox(m_grid, places.box, m_title, {});
    // The field, its end in view, then the cursor's cell.
    m_grid.SetClip(places.field);
    // One cell less than the field's width, so that the cursor's cell still fits after a long
    // path.
    const int end = m_grid.WriteText(places.field.left, places.field.top,
                                     Tail(Shown(m_field), places.field.width - 1), {});
    m_grid.PutChar(end, places.field.top, U' ', kMarked);
    m_grid.SetClip(places.list);
    const int total = static_cast<int>(m_shown.size());
    const int rows = places.list.height;
    // Scrolls just far enough to keep the mark in view: with 16 rows and row 20 marked, rows 5 to
    // 20 are shown.
    const int top = m_marked < rows ? 0 : m_marked - rows + 1;
    for (int i = 0; i < rows && top + i < total; ++i) {
        const FolderEntry& entry = m_shown[static_cast<std::size_t>(top + i)];
        std::u32string line = Shown(entry.name);
        if (entry.folder)
            line += U'/';
        const int row = places.list.top + i;
        const bool marked = top + i == m_marked;
        // Filled across the whole width first, so that the mark covers the row and not just the
        // name.
        m_grid.Fill({places.list.left, row, places.list.width, 1}, U' ', marked ? kMarked : CellStyle{});
        m_grid.WriteText(places.list.left, row, line, marked ? kMarked : CellStyle{});
    }
    m_grid.ResetClip();
    if (total > rows)
        DrawScrollBar(m_grid, places.list.Right(), places.list.top, rows, top, rows, total, {});
    m_grid.SetClip({places.box.left + 2, places.hintRow, places.box.width - 4, 1});
    // A message takes the hint's place until the next key clears it.
    const std::string hint = !m_message.empty() ? m_message : "Tab 補完  上下 選択  Enter 決定  Esc 取り消し";
    m_grid.WriteUtf8(places.box.left + 2, places.hintRow, hint, {});
    m_grid.ResetClip();
}
