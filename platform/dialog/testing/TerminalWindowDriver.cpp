// The window driver on the terminal back end, with no terminal: the window
// system draws into its grid of cells, what the user does goes in as the
// events a terminal reports (keys, mouse buttons at a cell), and what the
// controls show is read from the grid or from the state the back end draws
// from. Readings that only a desktop has (accessibility, fonts, pixels, the
// clipboard, icons, minimising) are not defined here, so that a test that
// reads them does not build against this back end.
#include <algorithm>
#include <memory>

#include "WindowDriver.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/terminal/CTerminalWindowSystem.h"
#include "platform/dialog/terminal/CodePageLines.h"
#include "platform/text/CodePage.h"

namespace windowdriver {
namespace {

// Large enough for the test dialogs at one cell per 4 by 8 dialog units.
constexpr int kColumns = 100;
constexpr int kRows = 40;

std::unique_ptr<CTerminalWindowSystem> s_system;

CTerminalWindowSystem& System()
{
    return *s_system;
}

const TerminalWindow* RecordOf(const CWnd& window)
{
    return System().WindowOf(window.GetSafeHwnd());
}

unsigned TerminalModifiers(unsigned modifiers)
{
    unsigned result = 0;
    if ((modifiers & kShift) != 0)
        result |= kModShift;
    if ((modifiers & kControl) != 0)
        result |= kModCtrl;
    if ((modifiers & kAlt) != 0)
        result |= kModAlt;
    return result;
}

// A key as the terminal reports it: letters and digits carry the character
// they type when no Ctrl or Alt is held, Space its blank.
TerminalEvent KeyEvent(int virtualKey, unsigned modifiers)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = TerminalModifiers(modifiers);
    const bool plain = (event.modifiers & (kModCtrl | kModAlt)) == 0;
    if (plain && virtualKey >= 'A' && virtualKey <= 'Z')
        event.character = static_cast<char32_t>((modifiers & kShift) != 0 ? virtualKey : virtualKey - 'A' + 'a');
    else if (plain && ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == VK_SPACE))
        event.character = static_cast<char32_t>(virtualKey == VK_SPACE ? ' ' : virtualKey);
    return event;
}

// The key that types `ch`, as the terminal's key decoder reports it.
TerminalEvent TypedEvent(char32_t ch)
{
    TerminalEvent event;
    event.character = ch;
    if (ch >= U'a' && ch <= U'z')
        event.virtualKey = static_cast<int>(ch - U'a' + U'A');
    else if (ch >= U'A' && ch <= U'Z') {
        event.virtualKey = static_cast<int>(ch);
        event.modifiers = kModShift;
    } else if (ch >= U'0' && ch <= U'9')
        event.virtualKey = static_cast<int>(ch);
    else if (ch == U' ')
        event.virtualKey = VK_SPACE;
    return event;
}

void ClickAt(int column, int row, int button = 1)
{
    TerminalEvent event;
    event.column = column;
    event.row = row;
    event.button = button;
    event.kind = TerminalEventKind::MouseDown;
    System().Feed(event);
    event.kind = TerminalEventKind::MouseUp;
    System().Feed(event);
    System().HandlePending();
}

void ClickMiddle(CellRect cells)
{
    if (cells.width > 0 && cells.height > 0)
        ClickAt(cells.left + cells.width / 2, cells.top + cells.height / 2);
}

std::string Utf8Of(std::u32string_view text)
{
    std::string utf8;
    for (char32_t ch : text)
        AppendUtf8(utf8, ch);
    return utf8;
}

// What the grid shows in `cells` of one row, a wide character once.
std::string GridText(int column, int row, int width)
{
    const CCellGrid& grid = System().Paint();
    std::u32string shown;
    for (int c = column; c < column + width && c < grid.Columns(); ++c) {
        if (c >= 0 && row >= 0 && row < grid.Rows() && grid.At(c, row).ch != kWideContinuation)
            shown.push_back(grid.At(c, row).ch);
    }
    return Utf8Of(shown);
}

// The text between two of an edit's positions, one position for each
// character and one for each "\r\n", with "\n" for the break.
std::string TextBetween(const CString& text, int start, int end)
{
    const std::u32string all = MultiByteToUtf32(text.View());
    std::u32string selected;
    int position = 0;
    for (std::size_t i = 0; i < all.size(); ++i, ++position) {
        const bool lineBreak = all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n';
        if (position >= start && position < end)
            selected.push_back(lineBreak ? U'\n' : all[i]);
        if (lineBreak)
            ++i;
    }
    return Utf8Of(selected);
}

const CListModel* ListModelOf(const CWnd& list)
{
    const TerminalWindow* record = RecordOf(list);
    return record != nullptr && record->model != nullptr ? record->model->List() : nullptr;
}

void ShowRow(const CWnd& list, int row)
{
    System().EnsureRowVisible(list.GetSafeHwnd(), row, false);
}

}  // namespace

bool Start(int& /*argc*/, char** /*argv*/)
{
    s_system = std::make_unique<CTerminalWindowSystem>(kColumns, kRows);
    AfxInitWindowSystem(*s_system);
    return true;
}

void Stop()
{
    AfxTermWindowSystem();
    s_system.reset();
}

bool Activate(CWnd& dialog)
{
    HWND window = dialog.GetSafeHwnd();
    System().ShowWindow(window, SW_SHOW);
    System().HandlePending();
    const HWND focus = System().GetFocus();
    return System().IsWindowVisible(window) && (focus == nullptr || System().GetParent(focus) == window);
}

void ProcessEvents()
{
    System().HandlePending();
}

void PressKey(CWnd& /*dialog*/, int virtualKey, unsigned modifiers, int repeats)
{
    // The terminal reports each auto-repeat as one more key and no release.
    for (int i = 0; i <= repeats; ++i)
        System().Feed(KeyEvent(virtualKey, modifiers));
    System().HandlePending();
}

void Focus(CWnd& control)
{
    System().SetFocus(control.GetSafeHwnd());
}

void TypeText(CWnd& control, const char* utf8)
{
    Focus(control);
    const TerminalWindow* record = RecordOf(control);
    if (record != nullptr && !System().GetWindowText(control.GetSafeHwnd()).IsEmpty()) {
        if (record->kind == TerminalWindow::Kind::Edit) {
            // All of it selected, as the desktop driver does, and erased.
            control.SendMessage(EM_SETSEL, 0, -1);
            System().Feed(KeyEvent(VK_BACK, 0));
        } else {
            // A combo box's field has no selection here: erased from its end.
            System().Feed(KeyEvent(VK_END, 0));
            const auto length = MultiByteToUtf32(record->text.View()).size();
            for (std::size_t i = 0; i < length; ++i)
                System().Feed(KeyEvent(VK_BACK, 0));
        }
    }
    for (char32_t ch : MultiByteToUtf32(Utf8ToMultiByte(utf8)))
        System().Feed(TypedEvent(ch));
    System().HandlePending();
}

void Click(CWnd& control)
{
    ClickMiddle(System().CellsOf(control.GetSafeHwnd()));
}

void RightClick(CWnd& dialog, int x, int y)
{
    const CellRect frame = System().FrameOf(dialog.GetSafeHwnd());
    ClickAt(frame.left + 1 + x / 4, frame.top + 1 + y / 8, 3);
}

void ChooseListEntry(CWnd& combo, int index)
{
    Focus(combo);
    System().Feed(KeyEvent(VK_F1 + 3, 0));
    System().Feed(KeyEvent(VK_HOME, 0));
    for (int i = 0; i < index; ++i)
        System().Feed(KeyEvent(VK_DOWN, 0));
    System().Feed(KeyEvent(VK_RETURN, 0));
    System().HandlePending();
}

bool ChooseSystemMenuItem(CWnd& dialog, UINT id, std::vector<std::string>* texts, MenuOpener opener)
{
    bool found = false;
    bool asked = false;
    // The menu runs its own loop: when it wants input, read it and choose.
    System().OnInputWanted([&] {
        const CTerminalWindowSystem::Overlay* menu = System().TopOverlay();
        if (asked || menu == nullptr || !menu->menu)
            return;
        asked = true;
        int wanted = -1;
        for (std::size_t i = 0; i < menu->choices.size(); ++i) {
            if (texts != nullptr)
                texts->push_back(menu->ids[i] == 0 ? std::string("-")
                                                    : Utf8Of(CTerminalWindowSystem::MenuLabel(menu->choices[i])));
            if (menu->ids[i] == id && id != 0)
                wanted = static_cast<int>(i);
        }
        if (wanted < 0) {
            System().Feed(KeyEvent(VK_ESCAPE, 0));
            return;
        }
        found = true;
        // Down from the marked item, the separators passed by.
        for (int at = menu->marked; at != wanted; at = (at + 1) % static_cast<int>(menu->choices.size())) {
            if (menu->ids[static_cast<std::size_t>((at + 1) % static_cast<int>(menu->choices.size()))] != 0)
                System().Feed(KeyEvent(VK_DOWN, 0));
        }
        System().Feed(KeyEvent(VK_RETURN, 0));
    });
    if (opener == MenuOpener::AltSpace) {
        PressKey(dialog, VK_SPACE, kAlt);
    } else {
        // The top right corner of a dialog is its own background.
        const RECT client = System().GetClientRect(dialog.GetSafeHwnd());
        RightClick(dialog, client.right - 3, 3);
    }
    System().OnInputWanted({});
    return found;
}

void PostToLoop(std::function<void()> script)
{
    System().Post(std::move(script));
}

std::string Text(const CWnd& control)
{
    return Utf8(System().GetWindowText(control.GetSafeHwnd()));
}

bool ShowsWholeText(const CWnd& control)
{
    // On its row of the dialog, wherever the layout let it reach.
    const HWND window = control.GetSafeHwnd();
    const TerminalWindow* record = System().WindowOf(window);
    if (record == nullptr)
        return false;
    std::u32string text;
    for (char32_t ch : MultiByteToUtf32(record->text.View())) {
        if (ch != U'&')
            text.push_back(ch);
    }
    const CellRect frame = System().FrameOf(record->dialog);
    return GridText(frame.left, System().CellsOf(window).top, frame.width).find(Utf8Of(text)) != std::string::npos;
}

std::string Utf8(const CString& text)
{
    return Utf8Of(MultiByteToUtf32(text.View()));
}

CString FromUtf8(const char* utf8)
{
    return CString(Utf8ToMultiByte(utf8));
}

bool IsChecked(const CWnd& control)
{
    const CellRect cells = System().CellsOf(control.GetSafeHwnd());
    return GridText(cells.left, cells.top, 3) == "[x]";
}

bool HasFocus(const CWnd& control)
{
    return control.GetSafeHwnd() != nullptr && System().GetFocus() == control.GetSafeHwnd();
}

std::string SelectedText(const CWnd& control)
{
    const TerminalWindow* record = RecordOf(control);
    if (record == nullptr)
        return {};
    if (record->kind == TerminalWindow::Kind::Edit)
        return TextBetween(record->text, std::min(record->anchor, record->caret),
                           std::max(record->anchor, record->caret));
    if (record->kind == TerminalWindow::Kind::MultiLineEdit && record->model != nullptr) {
        const CEditModel& edit = record->model->Edit();
        return TextBetween(record->text, std::min(edit.SelectionStart(), edit.SelectionEnd()),
                           std::max(edit.SelectionStart(), edit.SelectionEnd()));
    }
    return {};
}

int FirstVisibleLine(const CWnd& edit)
{
    const TerminalWindow* record = RecordOf(edit);
    return record != nullptr && record->kind == TerminalWindow::Kind::MultiLineEdit ? record->top : -1;
}

namespace {

// The cells of a pane inside its frame.
CellRect PaneInside(const CWnd& edit, const TerminalWindow& record)
{
    const CellRect cells = System().CellsOf(edit.GetSafeHwnd());
    if ((record.style & WS_BORDER) != 0 || (record.exStyle & WS_EX_CLIENTEDGE) != 0)
        return {cells.left + 1, cells.top + 1, cells.width - 2, cells.height - 2};
    return cells;
}

}  // namespace

std::vector<std::string> MarkedTexts(const CWnd& edit)
{
    std::vector<std::string> texts;
    const TerminalWindow* record = RecordOf(edit);
    if (record == nullptr || record->kind != TerminalWindow::Kind::MultiLineEdit)
        return texts;
    const CCellGrid& grid = System().Paint();
    const CellRect inside = PaneInside(edit, *record);
    for (int row = inside.top; row < inside.Bottom(); ++row) {
        std::u32string run;
        for (int column = inside.left; column <= inside.Right(); ++column) {
            // Reversed and bold: a mark, where the selection is only reversed.
            constexpr std::uint8_t kMark = kCellReverse | kCellBold;
            const bool marked = column < inside.Right() && (grid.At(column, row).style.attributes & kMark) == kMark;
            if (marked && grid.At(column, row).ch != kWideContinuation)
                run.push_back(grid.At(column, row).ch);
            if (!marked && !run.empty()) {
                texts.push_back(Utf8Of(run));
                run.clear();
            }
        }
    }
    return texts;
}

void ClickEditPosition(CWnd& edit, int position)
{
    const TerminalWindow* record = RecordOf(edit);
    if (record == nullptr || record->kind != TerminalWindow::Kind::MultiLineEdit)
        return;
    const LinePlace place = PlaceOfPosition(record->text.View(), position);
    const CellRect inside = PaneInside(edit, *record);
    // The wheel brings the line into view, three lines a step.
    for (int steps = 0; steps < 1000 && (place.line < record->top || place.line >= record->top + inside.height); ++steps) {
        TerminalEvent wheel;
        wheel.kind = TerminalEventKind::Wheel;
        wheel.column = inside.left;
        wheel.row = inside.top;
        wheel.wheel = place.line < record->top ? -1 : 1;
        System().Feed(wheel);
        System().HandlePending();
    }
    ClickAt(inside.left + place.byte - record->left, inside.top + place.line - record->top);
}

std::vector<std::string> ListEntries(const CWnd& combo)
{
    std::vector<std::string> entries;
    const TerminalWindow* record = RecordOf(combo);
    const CComboBoxModel* model = record != nullptr && record->model != nullptr ? record->model->Combo() : nullptr;
    for (int i = 0; model != nullptr && i < model->Count(); ++i)
        entries.push_back(Utf8(model->Item(i)));
    return entries;
}

std::vector<std::string> ListHeadings(const CWnd& list)
{
    std::vector<std::string> headings;
    if (const CListModel* model = ListModelOf(list)) {
        for (int column = 0; column < model->ColumnCount(); ++column)
            headings.push_back(Utf8(model->ColumnAt(column).heading));
    }
    return headings;
}

std::vector<std::vector<std::string>> ListRows(const CWnd& list, ListRange range)
{
    std::vector<std::vector<std::string>> rows;
    const CListModel* model = ListModelOf(list);
    if (model == nullptr)
        return rows;
    for (int row = range == ListRange::Shown ? FirstShownListRow(list) : 0; model->HasRow(row); ++row) {
        const CellRect cells = System().ListRowCells(list.GetSafeHwnd(), row);
        if (range == ListRange::Shown && cells.height == 0)
            break;
        std::vector<std::string> texts;
        for (int column = 0; column < model->ColumnCount(); ++column)
            texts.push_back(Utf8(model->Text(row, column)));
        rows.push_back(std::move(texts));
    }
    return rows;
}

std::string ShownListCell(const CWnd& list, int row, int column)
{
    const CellRect line = System().ListRowCells(list.GetSafeHwnd(), row);
    const CellRect heading = System().ListHeadingCells(list.GetSafeHwnd(), column);
    std::string shown = GridText(heading.left, line.top, heading.width);
    shown.erase(0, shown.find_first_not_of(' '));
    shown.erase(shown.find_last_not_of(' ') + 1);
    return line.height == 0 ? std::string() : shown;
}

int FirstShownListRow(const CWnd& list)
{
    const TerminalWindow* record = RecordOf(list);
    return record != nullptr ? record->top : -1;
}

void ClickListHeading(CWnd& list, int column)
{
    // A heading beyond the list's width is scrolled to first, as a person
    // would with the arrows.
    HWND handle = list.GetSafeHwnd();
    const CListModel* model = ListModelOf(list);
    for (int step = 0; model != nullptr && step < model->ColumnCount(); ++step) {
        if (System().ListHeadingCells(handle, column).width > 0)
            break;
        Focus(list);
        System().Feed(KeyEvent(VK_RIGHT, 0));
        System().HandlePending();
    }
    ClickMiddle(System().ListHeadingCells(handle, column));
}

void ClickListRow(CWnd& list, int row)
{
    ShowRow(list, row);
    ClickMiddle(System().ListRowCells(list.GetSafeHwnd(), row));
}

void ActivateListRow(CWnd& list, int row)
{
    ShowRow(list, row);
    // Two presses at once are a double click; the first selects the row.
    const CellRect cells = System().ListRowCells(list.GetSafeHwnd(), row);
    ClickMiddle(cells);
    ClickMiddle(cells);
}

int SelectedListRow(const CWnd& list)
{
    const CListModel* model = ListModelOf(list);
    return model != nullptr ? model->SelectedRow() : -1;
}

std::vector<int> SelectedListRows(const CWnd& list)
{
    std::vector<int> rows;
    const CListModel* model = ListModelOf(list);
    if (model == nullptr)
        return rows;
    const CCellGrid& grid = System().Paint();
    for (int row = FirstShownListRow(list); model->HasRow(row); ++row) {
        const CellRect line = System().ListRowCells(list.GetSafeHwnd(), row);
        if (line.height == 0)
            break;
        if ((grid.At(line.left, line.top).style.attributes & kCellReverse) != 0)
            rows.push_back(row);
    }
    return rows;
}

namespace {

const CPictureModel* PictureModelOf(const CWnd& picture)
{
    const TerminalWindow* record = RecordOf(picture);
    return record != nullptr && record->model != nullptr ? record->model->Picture() : nullptr;
}

}  // namespace

void PointPictureCell(CWnd& picture, int cell)
{
    const CPictureModel* model = PictureModelOf(picture);
    if (model == nullptr || !model->HasCell(cell))
        return;
    Focus(picture);
    // As a person would: Home without a cursor, then along the rows and
    // the columns; a bounded number of keys, in case a key does not move.
    for (int step = 0; step < 100000 && model->Cursor() != cell; ++step) {
        const int at = model->Cursor();
        const int columns = model->Columns();
        int key = VK_HOME;
        if (at >= 0 && at / columns != cell / columns)
            key = at / columns < cell / columns ? VK_DOWN : VK_UP;
        else if (at >= 0)
            key = at % columns < cell % columns ? VK_RIGHT : VK_LEFT;
        System().Feed(KeyEvent(key, 0));
        System().HandlePending();
    }
}

void ActivatePictureCell(CWnd& picture, int cell)
{
    const CPictureModel* model = PictureModelOf(picture);
    if (model == nullptr || !model->HasCell(cell))
        return;
    const CellRect cells = System().CellsOf(picture.GetSafeHwnd());
    ClickAt(cells.left + cell % model->Columns(), cells.top + cell / model->Columns());
}

std::vector<std::string> PictureLines(const CWnd& picture)
{
    std::vector<std::string> lines;
    const CPictureModel* model = PictureModelOf(picture);
    if (model == nullptr)
        return lines;
    const CellRect cells = System().CellsOf(picture.GetSafeHwnd());
    for (int row = 0; row < model->Rows() && row < cells.height; ++row) {
        const int inRow = std::min(model->Columns(), model->CellCount() - row * model->Columns());
        lines.push_back(GridText(cells.left, cells.top + row, std::min(inRow, cells.width)));
    }
    return lines;
}

int ProgressValue(const CWnd& progress)
{
    const TerminalWindow* record = RecordOf(progress);
    return record != nullptr && record->model != nullptr ? record->model->Progress().Position() : 0;
}

void CloseWindow(CWnd& /*dialog*/)
{
    // Ctrl+C is a terminal's close box, for the window on top.
    System().Feed(KeyEvent('C', kControl));
    System().HandlePending();
}

void PaintNow(CWnd& /*dialog*/)
{
    System().Paint();
}

int ScreenLines(const CWnd& edit)
{
    const TerminalWindow* record = RecordOf(edit);
    if (record == nullptr || record->kind != TerminalWindow::Kind::MultiLineEdit)
        return 0;
    // Read from the grid: the rows of the pane down to the last one that
    // shows anything. A text taller than the pane shows only in part.
    const int lines = static_cast<int>(EditLines(record->text.View()).size());
    CellRect inside = System().CellsOf(edit.GetSafeHwnd());
    if ((record->style & WS_BORDER) != 0 || (record->exStyle & WS_EX_CLIENTEDGE) != 0)
        inside = {inside.left + 1, inside.top + 1, inside.width - 2, inside.height - 2};
    if (lines > inside.height || record->top != 0)
        return lines;
    int shown = 0;
    for (int row = 0; row < inside.height; ++row) {
        if (GridText(inside.left, inside.top + row, inside.width).find_first_not_of(' ') != std::string::npos)
            shown = row + 1;
    }
    return shown;
}

bool IsOwnedBy(const CWnd& window, const CWnd& owner)
{
    const TerminalWindow* record = RecordOf(window);
    return record != nullptr && record->kind == TerminalWindow::Kind::Dialog && record->owner != nullptr &&
           record->owner == owner.GetSafeHwnd();
}

}  // namespace windowdriver
