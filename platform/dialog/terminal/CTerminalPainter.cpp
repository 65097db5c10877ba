#include "CTerminalPainter.h"

#include <algorithm>

#include "CTerminalOverlays.h"
#include "CTerminalWindows.h"
#include "CellChrome.h"
#include "CodePageLines.h"
#include "DialogUnitsToCells.h"
#include "PictureCells.h"
#include "TextCut.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"

namespace {

using Kind = TerminalWindow::Kind;

constexpr CellStyle kPlain{};
constexpr CellStyle kField{kCellUnderline, 0};
constexpr CellStyle kMarked{kCellReverse, 0};

std::u32string Caption(const CString& text, bool prefix = true)
{
    std::u32string shown = MultiByteToUtf32(text.View());
    return prefix ? StripMnemonics(shown) : shown;
}

// The lines of a text with "\r\n" (or "\n") breaks.
std::vector<std::u32string> Lines(const CString& text)
{
    std::vector<std::u32string> lines(1);
    for (char32_t ch : MultiByteToUtf32(text.View())) {
        if (ch == U'\n')
            lines.emplace_back();
        else if (ch != U'\r')
            lines.back().push_back(ch);
    }
    return lines;
}


}  // namespace

void CTerminalPainter::PaintDialogs() const
{
    for (HWND dialog : m_windows.Dialogs()) {
        if (const TerminalWindow* record = m_windows.Find(dialog); record != nullptr && record->visible)
            PaintDialog(dialog, *record);
    }
}

void CTerminalPainter::PaintDialog(HWND dialog, const TerminalWindow& window) const
{
    const CellRect frame = m_windows.FrameOf(dialog);
    m_grid.ResetClip();
    m_grid.Fill(frame, U' ', kPlain);
    DrawBox(m_grid, frame, Caption(window.text, false), kPlain);
    m_grid.SetClip({frame.left + 1, frame.top + 1, frame.width - 2, frame.height - 2});
    // Group boxes first: they frame the controls that lie over them.
    for (bool frames : {true, false}) {
        for (HWND control : window.controls) {
            const TerminalWindow* record = m_windows.Find(control);
            if (record == nullptr || !record->visible || (record->kind == Kind::GroupBox) != frames)
                continue;
            const CellRect cells = m_windows.CellsOf(control);
            if (record->takesFocus)
                DrawFocusMark(m_grid, cells.left - 1, cells.top, control == m_windows.Focus(), kPlain);
            // A control draws only within its own cells, as a window does;
            // a text the program sets reaches into the free cells the
            // layout left it, never over another control.
            const CellRect saved = m_grid.Clip();
            m_grid.SetClip(Intersect(saved, record->kind == Kind::Static ? m_windows.RoomOf(control) : cells));
            PaintControl(control, *record, cells);
            m_grid.SetClip(saved);
        }
    }
    // An open combo box's list lies over everything else of the dialog.
    for (HWND control : window.controls) {
        if (const TerminalWindow* record = m_windows.Find(control); record != nullptr && record->dropped)
            m_overlays.PaintDroppedList(*record, m_windows.CellsOf(control));
    }
    m_grid.ResetClip();
}

void CTerminalPainter::PaintControl(HWND control, const TerminalWindow& window, CellRect cells) const
{
    const CControlModel* model = window.model;
    const bool focused = control == m_windows.Focus();
    switch (window.kind) {
    case Kind::Static: {
        if ((window.style & SS_TYPEMASK) == SS_ICON)
            break;
        const bool prefix = (window.style & SS_NOPREFIX) == 0;
        const CellRect room = m_windows.RoomOf(control);
        std::vector<std::u32string> lines;
        for (const std::u32string& raw : Lines(window.text)) {
            const std::u32string line = prefix ? StripMnemonics(raw) : raw;
            if (cells.height > 1 && TextWidth(line) > room.width) {
                for (std::u32string& piece : BreakIntoPieces(line, cells.width))
                    lines.push_back(std::move(piece));
            } else {
                lines.push_back(line);
            }
        }
        const DWORD type = window.style & SS_TYPEMASK;
        for (int i = 0; i < cells.height && i < std::ssize(lines); ++i) {
            // What even its room cannot hold shows cut, with the mark.
            const std::u32string line = ElideMiddle(lines[static_cast<std::size_t>(i)], room.width);
            const int width = TextWidth(line);
            // Aligned in its own cells; a longer text spills to the side the
            // alignment leaves open, as far as its room goes.
            int column = cells.left;
            if (type == SS_CENTER)
                column = std::clamp(cells.left + (cells.width - width) / 2, room.left,
                                    std::max(room.left, room.Right() - width));
            else if (type == SS_RIGHT)
                column = std::max(room.left, cells.Right() - width);
            m_grid.WriteText(column, cells.top + i, line, kPlain);
        }
        break;
    }
    case Kind::GroupBox: DrawBox(m_grid, cells, Caption(window.text), kPlain); break;
    case Kind::Button: {
        const std::u32string caption = Caption(window.text);
        const CellStyle style = focused ? kMarked : kPlain;
        if (TextWidth(caption) + 4 <= cells.width) {
            DrawButton(m_grid, cells.left, cells.top, cells.width, caption, window.defaultButton, style);
            break;
        }
        // Too narrow for "< Caption >" (a Japanese caption is two cells a
        // character): the brackets alone, '[' ']' for the default button,
        // and the caption alone where even they do not fit.
        std::u32string compact =
            (window.defaultButton ? U"[" : U"<") + caption + (window.defaultButton ? U"]" : U">");
        if (TextWidth(compact) > cells.width)
            compact = ElideMiddle(caption, cells.width);
        m_grid.WriteText(cells.left + std::max(0, (cells.width - TextWidth(compact)) / 2), cells.top, compact, style);
        break;
    }
    case Kind::CheckBox:
        DrawCheckBox(m_grid, cells.left, cells.top, model != nullptr && model->Check() == BST_CHECKED,
                     Caption(window.text), kPlain);
        break;
    case Kind::Edit: {
        m_grid.Fill({cells.left, cells.top, cells.width, 1}, U' ', kField);
        std::u32string text = MultiByteToUtf32(window.text.View());
        // A text wider than the field shows its end, where typing goes.
        int hidden = 0;
        while (TextWidth(text) > cells.width && !text.empty()) {
            text.erase(0, 1);
            ++hidden;
        }
        const int width = TextWidth(text);
        const bool right = (window.style & ES_RIGHT) != 0 || (window.exStyle & WS_EX_RIGHT) != 0;
        // The selected characters show reversed, so that the user sees what
        // the next key replaces.
        const int selectionStart = std::min(window.anchor, window.caret) - hidden;
        const int selectionEnd = std::max(window.anchor, window.caret) - hidden;
        int column = right ? cells.Right() - width : cells.left;
        for (int i = 0; i < std::ssize(text); ++i) {
            const bool inSelection = i >= selectionStart && i < selectionEnd;
            const std::u32string_view ch(text.data() + i, 1);
            column = m_grid.WriteText(column, cells.top, ch, inSelection ? CellStyle{kCellReverse, 0} : kField);
        }
        break;
    }
    case Kind::MultiLineEdit: {
        const bool framed = (window.style & WS_BORDER) != 0 || (window.exStyle & WS_EX_CLIENTEDGE) != 0;
        CellRect inside = cells;
        if (framed && cells.width > 2 && cells.height > 2) {
            DrawBox(m_grid, cells, U"", kPlain);
            inside = {cells.left + 1, cells.top + 1, cells.width - 2, cells.height - 2};
        }
        const std::string_view text = window.text.View();
        const std::vector<std::string_view> lines = EditLines(text);
        const bool bar = (window.style & WS_VSCROLL) != 0 && std::ssize(lines) > inside.height;
        // A pane made shorter by the layout keeps its last page in view.
        const int top = std::clamp(window.top, 0, std::max(0, static_cast<int>(std::ssize(lines)) - inside.height));
        if (bar) {
            DrawScrollBar(m_grid, inside.Right() - 1, inside.top, inside.height, top, inside.height,
                          std::ssize(lines), kPlain);
            --inside.width;
        }
        const int selectionStart = model != nullptr ? std::min(model->Edit().SelectionStart(), model->Edit().SelectionEnd()) : 0;
        const int selectionEnd = model != nullptr ? std::max(model->Edit().SelectionStart(), model->Edit().SelectionEnd()) : 0;
        const CellRect saved = m_grid.Clip();
        m_grid.SetClip(Intersect(saved, inside));
        int position = 0;
        for (int line = 0; line < std::ssize(lines) && line < top + inside.height; ++line) {
            const std::string_view bytes = lines[static_cast<std::size_t>(line)];
            if (line >= top) {
                WriteCodePageLine(m_grid, inside.left, inside.top + line - top, bytes, window.left,
                                  {position, selectionStart, selectionEnd},
                                  model != nullptr ? std::span<const EditMark>(model->Edit().Marks())
                                                   : std::span<const EditMark>(),
                                  focused ? window.caret : -1);
            }
            position += PositionsIn(bytes) + 1;  // its characters and the line break
        }
        m_grid.SetClip(saved);
        break;
    }
    case Kind::ComboBox:
        DrawComboBox(m_grid, cells.left, cells.top, cells.width, MultiByteToUtf32(m_windows.ShownText(control).View()),
                     kField);
        break;
    case Kind::List: PaintList(window, cells); break;
    case Kind::Picture:
        if (model != nullptr && model->Picture() != nullptr)
            DrawPictureCells(m_grid, cells, *model->Picture(), focused, m_colours);
        break;
    case Kind::Progress:
        if (model != nullptr) {
            const CProgressModel& progress = model->Progress();
            DrawProgressBar(m_grid, cells.left, cells.top, cells.width, progress.Position() - progress.Low(),
                            progress.High() - progress.Low(), kPlain);
        }
        break;
    case Kind::Dialog: break;
    }
}

void CTerminalPainter::PaintList(const TerminalWindow& window, CellRect cells) const
{
    const CListModel* list = window.model != nullptr ? window.model->List() : nullptr;
    const CellRect inside = m_windows.ListInside(window, cells);
    if (inside.height != cells.height)
        DrawBox(m_grid, cells, U"", kPlain);
    if (list == nullptr || inside.height < 1)
        return;
    const CellRect saved = m_grid.Clip();
    m_grid.SetClip(Intersect(saved, inside));
    const std::vector<int> widths = m_windows.ListColumnCells(window);
    const auto writeRow = [&](int row, auto cellText, CellStyle style) {
        // Columns wider than the list scroll sideways with it.
        int column = inside.left - window.left;
        for (int c = 0; c < list->ColumnCount(); ++c) {
            const int width = widths[static_cast<std::size_t>(c)];
            // A text wider than its column keeps both its ends; one that the
            // list's edge cuts shows the mark at that edge.
            std::u32string text = ElideMiddle(MultiByteToUtf32(cellText(c).View()), width - 1);
            int at = column;
            if ((list->ColumnAt(c).format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
                at = column + std::max(0, width - 1 - TextWidth(text));
            if (at + TextWidth(text) > inside.Right())
                text = CutEnd(text, inside.Right() - at);
            if (at < inside.left && at + TextWidth(text) > inside.left) {
                const int shown = at + TextWidth(text) - inside.left;
                text = CutStart(text, shown);
                at = inside.left + shown - TextWidth(text);
            }
            const CellRect before = m_grid.Clip();
            m_grid.SetClip(Intersect(before, {column, row, width - 1, 1}));
            m_grid.WriteText(at, row, text, style);
            m_grid.SetClip(before);
            column += width;
        }
    };
    writeRow(inside.top, [&](int c) { return list->ColumnAt(c).heading; }, CellStyle{kCellBold, 0});
    for (int i = 0; i + 1 < inside.height; ++i) {
        const int row = window.top + i;
        if (!list->HasRow(row))
            break;
        CellStyle style = list->IsSelected(row) ? kMarked : kPlain;
        // In a list of several the cursor may stand on a row that is not
        // selected: it is underlined, so that Space shows where it acts.
        if (list->Multiple() && row == list->FocusedRow())
            style.attributes = static_cast<std::uint8_t>(style.attributes | kCellUnderline);
        if (style.attributes != kPlain.attributes)
            m_grid.Fill({inside.left, inside.top + 1 + i, inside.width, 1}, U' ', style);
        writeRow(inside.top + 1 + i, [&](int c) { return list->Text(row, c); }, style);
    }
    m_grid.SetClip(saved);
}
