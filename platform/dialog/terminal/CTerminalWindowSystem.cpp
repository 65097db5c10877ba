/*
 * Runs dialogs on a character grid in place of real windows: a window is a record in m_windows,
 * looked up by handle on each call, and its pixel sizes are dialog units. Work happens in nested
 * event loops (RunModalLoop, RunOverlay, ShowHelpText, ChooseFile) that take events from m_events
 * until their own window or box is done. Dispatch routes an event to whatever lies on top, while
 * Paint redraws the whole grid from the records in the opposite order, back to front. Since a
 * handler may open a further loop or destroy windows, record pointers are not kept across
 * callbacks or dispatched events.
 */
#include "CTerminalWindowSystem.h"

#include <algorithm>
#include <utility>

#include "CTerminalFileChooser.h"
#include "CTerminalHelpPager.h"
#include "CTerminalScreen.h"
#include "DialogUnitsToCells.h"
#include "TooSmallNotice.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"

namespace {

using Kind = TerminalWindow::Kind;

// CreateDialogWindow skips items of kind None before it calls this; a kind without its own case
// becomes Static.
Kind KindOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::GroupBox: return Kind::GroupBox;
    case ControlKind::Button: return Kind::Button;
    case ControlKind::CheckBox: return Kind::CheckBox;
    case ControlKind::Edit: return Kind::Edit;
    case ControlKind::MultiLineEdit: return Kind::MultiLineEdit;
    case ControlKind::ComboBox: return Kind::ComboBox;
    case ControlKind::List: return Kind::List;
    case ControlKind::Progress: return Kind::Progress;
    case ControlKind::Picture: return Kind::Picture;
    default: return Kind::Static;
    }
}

// A "pixel" here is a dialog unit, so rectangles from a layout and positions counted in cells
// convert by a fixed factor, with no font to measure.
constexpr int kPixelsPerColumn = kDialogUnitsPerColumn;
constexpr int kPixelsPerRow = kDialogUnitsPerRow;

}  // namespace

// The two lambdas give m_events the way back into this object: one to paint the grid, one to
// dispatch an event. Without a screen no colours are set.
CTerminalWindowSystem::CTerminalWindowSystem(int columns, int rows, CTerminalScreen* screen)
    : m_grid(columns, rows), m_windows(m_grid), m_overlays(m_grid, m_windows, m_callbacks),
      m_painter(m_grid, m_windows, m_overlays), m_keys(m_windows, m_callbacks),
      m_mouse(m_windows, m_overlays, m_keys, m_callbacks),
      m_events(screen, m_windows, m_callbacks, [this]() -> const CCellGrid& { return Paint(); },
               [this](const TerminalEvent& event) { Dispatch(event); })
{
    if (screen != nullptr)
        SetColours(screen->ColourCount(), screen);
}

// With 16 colours or more, pair 9 draws in colour 9; with fewer it draws in 9 % 8 = 1. The
// background -1 is the terminal's own, and pair 0 is left alone because curses keeps it for the
// default colours.
void CTerminalWindowSystem::SetColours(int colours, CTerminalScreen* screen)
{
    m_painter.SetColours(colours);
    // Pair n draws in colour n, for the pictures' blocks; a terminal of
    // eight colours shows 8 to 15 as 0 to 7 made bold.
    if (screen != nullptr && colours > 0)
        for (int pair = 1; pair < 16; ++pair)
            screen->SetColourPair(pair, colours >= 16 ? pair : pair % 8, -1);
}

// Returns false, leaving columns and rows untouched, for a window that is gone or is no picture.
// The result is at least 1 by 1, which lets TellResizedPictures use 0 for "not measured yet".
bool CTerminalWindowSystem::GetPictureCapacity(HWND picture, int& columns, int& rows) const
{
    const TerminalWindow* record = m_windows.Find(picture);
    if (record == nullptr || record->kind != Kind::Picture)
        return false;
    const CellRect cells = m_windows.CellsOf(picture);
    columns = std::max(cells.width, 1);
    rows = std::max(cells.height, 1);
    return true;
}

// Works in two passes: the first compares and records sizes, the second calls the owners. A
// callback may create or destroy windows, which must not happen while the dialogs and their
// controls are being walked. For example, a picture going from 0 to 40 columns is only recorded,
// while a later change from 40 to 50 is also reported.
void CTerminalWindowSystem::TellResizedPictures()
{
    std::vector<HWND> resized;
    for (HWND dialog : m_windows.Dialogs()) {
        const TerminalWindow* record = m_windows.Find(dialog);
        if (record == nullptr)
            continue;
        for (HWND control : record->controls) {
            TerminalWindow* window = m_windows.Find(control);
            int columns = 0;
            int rows = 0;
            if (window == nullptr || !GetPictureCapacity(control, columns, rows) ||
                (columns == window->pictureColumns && rows == window->pictureRows))
                continue;
            // The first layout is the template's, which the owner asks for itself.
            if (window->pictureColumns != 0)
                resized.push_back(control);
            // Recorded before any callback runs, so that a callback which lays out windows again
            // finds the sizes equal and does not report the same change twice.
            window->pictureColumns = columns;
            window->pictureRows = rows;
        }
    }
    // An earlier callback in this loop may have destroyed this control, so it is looked up again.
    for (HWND control : resized)
        if (m_windows.Find(control) != nullptr && m_callbacks.controlInput != nullptr)
            m_callbacks.controlInput(control, {ControlInput::What::PictureResized});
}

CTerminalWindowSystem::~CTerminalWindowSystem() = default;

// Builds the dialog's record first, because each control's record needs its handle. The controls
// vector stays parallel to dialog.items: an item without a window gets a null entry, so index i
// means the same item in both. The dialog is not activated here; ShowWindow does that.
HWND CTerminalWindowSystem::CreateDialogWindow(const CResourceModule& /*module*/, const DialogTemplate& dialog,
                                               const DialogLayout& layout, HWND owner,
                                               const LOGFONT& /*fontDescription*/, std::vector<HWND>& controls)
{
    TerminalWindow window;
    window.kind = Kind::Dialog;
    window.style = dialog.style;
    window.exStyle = dialog.exStyle;
    window.text = ResourceText(dialog.caption);
    window.rect = {0, 0, layout.width, layout.height};
    // A control's dialog is owned by nothing: only top-level windows own.
    window.owner = GetParent(owner) != nullptr ? GetParent(owner) : owner;
    const HWND handle = m_windows.Add(window);
    controls.clear();
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        // A layout shorter than the template counts as having no control for the remaining items.
        if (i >= layout.items.size() || layout.items[i].kind == ControlKind::None) {
            controls.push_back(nullptr);
            continue;
        }
        TerminalWindow record;
        record.kind = KindOf(layout.items[i].kind);
        record.id = item.id;
        record.style = item.style;
        record.exStyle = item.exStyle;
        record.dialog = handle;
        record.visible = (item.style & WS_VISIBLE) != 0;
        record.tabStop = layout.items[i].tabStop;
        record.takesFocus = TakesFocus(layout.items[i].kind);
        record.defaultButton = record.kind == Kind::Button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // Fields and combo boxes do not take their text from the template; other controls show it
        // as their caption.
        if (record.kind != Kind::Edit && record.kind != Kind::MultiLineEdit && record.kind != Kind::ComboBox)
            record.text = ResourceText(item.text);
        record.rect = layout.items[i].rect;
        const HWND control = m_windows.Add(record);
        // The dialog is looked up again for each control, so no pointer into the table is held
        // across Add.
        m_windows.Find(handle)->controls.push_back(control);
        controls.push_back(control);
    }
    // Laid out once all controls are in. The call after it then notes the first size of each new
    // picture without reporting it.
    m_windows.LayOut(handle);
    TellResizedPictures();
    return handle;
}

void CTerminalWindowSystem::DestroyWindow(HWND window)
{
    const TerminalWindow* record = m_windows.Find(window);
    if (record == nullptr)
        return;
    // A copy, since the record goes away below and the callbacks may change the table.
    const std::vector<HWND> controls = record->controls;
    // The controls go before their dialog, each told last of its end.
    for (HWND control : controls) {
        // Erased before the message is sent, so a handler of WM_NCDESTROY that asks about this
        // window finds no record.
        m_windows.Erase(control);
        m_callbacks.windowProc(control, WM_NCDESTROY, 0, 0);
    }
    m_windows.Erase(window);
    m_callbacks.windowProc(window, WM_NCDESTROY, 0, 0);
    // Comes last, when the dialog and its controls can no longer be found as a place for the
    // focus.
    m_windows.ReturnFocus();
}

// Gives the dialog of a control and null for a dialog, even one that has an owner.
// CreateDialogWindow and ShowMessageBox rely on this to turn a control passed as owner into its
// dialog.
HWND CTerminalWindowSystem::GetParent(HWND window) const
{
    const TerminalWindow* record = m_windows.Find(window);
    return record != nullptr ? record->dialog : nullptr;
}

void CTerminalWindowSystem::ShowWindow(HWND window, int command)
{
    TerminalWindow* record = m_windows.Find(window);
    if (record == nullptr)
        return;
    record->visible = command != SW_HIDE;
    // Shown and activated: the keys go to it from now on.
    if (record->kind == Kind::Dialog && command != SW_HIDE)
        m_windows.Activate(window);
}

// Answers from the window's own flag; whether the dialog around a control is shown does not count.
bool CTerminalWindowSystem::IsWindowVisible(HWND window) const
{
    const TerminalWindow* record = m_windows.Find(window);
    return record != nullptr && record->visible;
}

// A dialog's record holds its client size without the frame, so the size is the same calculation
// for dialogs and controls.
RECT CTerminalWindowSystem::GetClientRect(HWND window) const
{
    const TerminalWindow* record = m_windows.Find(window);
    if (record == nullptr)
        return {};
    return {0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
}

// A dialog's place comes from its frame in cells, as its record holds only a size. A control's
// place is its rectangle moved by the client origin of its dialog.
RECT CTerminalWindowSystem::GetWindowRect(HWND window) const
{
    const TerminalWindow* record = m_windows.Find(window);
    if (record == nullptr)
        return {};
    if (record->kind == Kind::Dialog) {
        const CellRect frame = m_windows.FrameOf(window);
        return {frame.left * kPixelsPerColumn, frame.top * kPixelsPerRow, frame.Right() * kPixelsPerColumn,
                frame.Bottom() * kPixelsPerRow};
    }
    const POINT origin = GetClientOrigin(record->dialog);
    // A closed combo box covers one row on the screen, whatever height its rectangle has.
    const int height = record->kind == Kind::ComboBox ? kPixelsPerRow : record->rect.bottom - record->rect.top;
    return {origin.x + record->rect.left, origin.y + record->rect.top, origin.x + record->rect.right,
            origin.y + record->rect.top + height};
}

// A control adds its offset to the origin of its dialog, so the recursion ends after one step. A
// dialog's client area starts one cell inside its frame: a frame at column 10, row 4 gives column
// 11, row 5, then scaled to pixels.
POINT CTerminalWindowSystem::GetClientOrigin(HWND window) const
{
    const TerminalWindow* record = m_windows.Find(window);
    if (record == nullptr)
        return {};
    if (record->kind != Kind::Dialog) {
        const POINT origin = GetClientOrigin(record->dialog);
        return {origin.x + record->rect.left, origin.y + record->rect.top};
    }
    const CellRect frame = m_windows.FrameOf(window);
    return {(frame.left + 1) * kPixelsPerColumn, (frame.top + 1) * kPixelsPerRow};
}

void CTerminalWindowSystem::MoveWindow(HWND window, const RECT& rect, bool /*repaint*/)
{
    TerminalWindow* record = m_windows.Find(window);
    if (record == nullptr)
        return;
    // A dialog stays centred over its owner: only its size counts.
    if (record->kind == Kind::Dialog)
        record->rect = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    else
        record->rect = rect;
    // Moving one control lays out its whole dialog again, and that can change the cells of
    // pictures, which are checked next.
    m_windows.LayOut(record->kind == Kind::Dialog ? window : record->dialog);
    TellResizedPictures();
}

void CTerminalWindowSystem::ShowControl(HWND control, const CControlModel& model, const ControlChange& change)
{
    TerminalWindow* record = m_windows.Find(control);
    if (record == nullptr)
        return;
    // Only the address is kept, so the model must live as long as this record may use it.
    record->model = &model;
    if (record->kind == Kind::MultiLineEdit && change.what == ControlChange::What::Selection) {
        // The program's selection is where the keys go on from.
        record->anchor = model.Edit().SelectionStart();
        record->caret = model.Edit().SelectionEnd();
        m_windows.KeepSelectionInView(control);
    }
    // The program's selection in a field is what the next key replaces.
    if (record->kind == Kind::Edit && change.what == ControlChange::What::Selection) {
        // Caret and anchor count characters, not bytes, hence the conversion before measuring.
        // With three characters in the field, a selection from 1 to 9 becomes 1 to 3.
        const int length = static_cast<int>(MultiByteToUtf32(record->text.View()).size());
        record->anchor = std::clamp(model.Edit().SelectionStart(), 0, length);
        record->caret = std::clamp(model.Edit().SelectionEnd(), 0, length);
    }
    if (change.what == ControlChange::What::RowsReset)
        record->top = 0;
    if (change.what == ControlChange::What::ColumnInserted && change.first >= 0) {
        // Keeps columnWidths in step with the model's columns. A position past the end appends:
        // inserting at 5 with three widths puts the new one at index 3. The -1 marks a width not
        // set yet.
        auto at = record->columnWidths.begin() + std::min<std::ptrdiff_t>(change.first, std::ssize(record->columnWidths));
        record->columnWidths.insert(at, -1);
    }
}

int CTerminalWindowSystem::GetTopRow(HWND list) const
{
    const TerminalWindow* record = m_windows.Find(list);
    return record != nullptr ? record->top : 0;
}

int CTerminalWindowSystem::GetRowsPerPage(HWND list) const
{
    return m_windows.Find(list) != nullptr ? m_windows.RowsShown(list) : 0;
}

int CTerminalWindowSystem::GetColumnWidth(HWND list, int column) const
{
    const TerminalWindow* record = m_windows.Find(list);
    if (record == nullptr || column < 0 || column >= std::ssize(record->columnWidths))
        return 0;
    const auto index = static_cast<std::size_t>(column);
    // Zero counts as a set width; only a negative value falls through to the model's width and
    // then to the heading.
    if (record->columnWidths[index] >= 0)
        return record->columnWidths[index];
    // The width the column was made with, else the cells its heading
    // takes: what it shows, never the -1 that stands for "not set".
    const CListModel* model = record->model != nullptr ? record->model->List() : nullptr;
    if (model != nullptr && column < model->ColumnCount() && model->ColumnAt(column).width >= 0)
        return model->ColumnAt(column).width;
    const std::vector<int> cells = m_windows.ListColumnCells(*record);
    return index < cells.size() ? cells[index] * kPixelsPerColumn : 0;
}

// The width is stored as given, and a negative one makes GetColumnWidth fall back again. Columns
// exist here only once ShowControl has been told of their insertion.
bool CTerminalWindowSystem::SetColumnWidth(HWND list, int column, int width)
{
    TerminalWindow* record = m_windows.Find(list);
    if (record == nullptr || column < 0 || column >= std::ssize(record->columnWidths))
        return false;
    record->columnWidths[static_cast<std::size_t>(column)] = width;
    return true;
}

// Reports the modifiers of the last event that Dispatch recorded, not the live keyboard. A held
// key gives -32768, the high bit alone, so tests for a negative value work; keys other than the
// three modifiers read as up.
SHORT CTerminalWindowSystem::GetKeyState(int virtualKey) const
{
    unsigned bit = 0;
    switch (virtualKey) {
    case VK_SHIFT: bit = kModShift; break;
    case VK_CONTROL: bit = kModCtrl; break;
    case VK_MENU: bit = kModAlt; break;
    default: break;
    }
    return (m_modifiers & bit) != 0 ? static_cast<SHORT>(-32768) : 0;
}

// Returns the result given to EndModalLoop, or -1 when the window is gone or the events end first.
// The window is not hidden or destroyed on return.
int CTerminalWindowSystem::RunModalLoop(HWND window)
{
    TerminalWindow* shown = m_windows.Find(window);
    if (shown == nullptr)
        return -1;
    // Clears a mark left from before, which would otherwise end the loop at once.
    shown->ended = false;
    ShowWindow(window, SW_SHOW);
    TerminalEvent event;
    // Looked up on each turn, as the work or event just handled may have destroyed the window.
    while (const TerminalWindow* record = m_windows.Find(window)) {
        if (record->ended)
            break;
        // Posted work goes before waiting for input, and the loop then checks again whether that
        // work ended the dialog.
        if (m_events.RunPosted())
            continue;
        if (!m_events.Next(event, -1))
            break;
        Dispatch(event);
    }
    TerminalWindow* record = m_windows.Find(window);
    if (record == nullptr)
        return -1;
    const int result = record->ended ? record->result : -1;
    record->ended = false;
    return result;
}

// Only marks the record; the loop notices on its next turn. If another loop is running inside that
// one, the inner loop has to return first.
void CTerminalWindowSystem::EndModalLoop(HWND window, int result)
{
    if (TerminalWindow* record = m_windows.Find(window)) {
        record->ended = true;
        record->result = result;
    }
}

// Draws from back to front: dialogs, overlays, file chooser, help pager. Later layers cover
// earlier ones, so this order has to agree with the order in which Dispatch offers events.
const CCellGrid& CTerminalWindowSystem::Paint()
{
    if (IsTooSmall(m_grid.Columns(), m_grid.Rows())) {
        DrawTooSmallNotice(m_grid);
        return m_grid;
    }
    m_grid.ResetClip();
    m_grid.Clear();
    m_painter.PaintDialogs();
    m_overlays.Paint();
    if (m_chooser != nullptr)
        m_chooser->Paint();
    if (m_pager != nullptr)
        m_pager->Paint();
    m_grid.ResetClip();
    return m_grid;
}

void CTerminalWindowSystem::Resize(int columns, int rows)
{
    // The grid changes first, because the windows are then laid out within its new size.
    m_grid.Resize(columns, rows);
    m_windows.LayOutAll();
    TellResizedPictures();
}

// The overlay stays open while chosen is -2. A choice is an index from 0, and -1 is returned when
// the events end. Keys go straight to this overlay, while mouse and resize events take the usual
// way through Dispatch.
int CTerminalWindowSystem::RunOverlay(Overlay overlay)
{
    m_overlays.Push(overlay);
    TerminalEvent event;
    while (overlay.chosen == -2) {
        if (!m_events.Next(event, -1)) {
            overlay.chosen = -1;
            break;
        }
        if (event.kind == TerminalEventKind::Key)
            m_overlays.HandleKey(overlay, event);
        else
            Dispatch(event);
    }
    m_overlays.Pop();
    return overlay.chosen;
}

int CTerminalWindowSystem::ShowMessageBox(HWND owner, const MessageBoxRequest& box)
{
    return RunOverlay(CTerminalOverlays::MessageBoxOf(GetParent(owner) != nullptr ? GetParent(owner) : owner, box));
}

UINT CTerminalWindowSystem::TrackPopupMenu(HWND window, std::span<const MenuItem> items, POINT screenPoint)
{
    Overlay menu = CTerminalOverlays::MenuOf(window, items, screenPoint);
    // Copied before the menu is moved into RunOverlay, as the ids are needed afterwards.
    const std::vector<UINT> ids = menu.ids;
    const int chosen = RunOverlay(std::move(menu));
    // Turns the index into a command: with ids 10, 11 and 12, choosing 2 returns 12. A negative
    // index means nothing was chosen and gives 0.
    return chosen >= 0 && static_cast<std::size_t>(chosen) < ids.size() ? ids[static_cast<std::size_t>(chosen)] : 0;
}

IWindowSystem::HelpText CTerminalWindowSystem::ShowHelpText(HWND /*owner*/, const CString& path)
{
    CTerminalHelpPager pager(m_grid);
    // Opened before it is installed, so a file that cannot be shown leaves the screen as it was.
    if (const HelpText opened = pager.Open(path); opened != HelpText::Shown)
        return opened;
    CTerminalHelpPager* const below = std::exchange(m_pager, &pager);
    TerminalEvent event;
    while (!pager.IsClosed() && m_events.Next(event, -1))
        Dispatch(event);
    // The pager is a local object, so m_pager must stop pointing to it before the return.
    // Restoring the earlier value also lets one pager open over another.
    m_pager = below;
    return HelpText::Shown;
}

// Runs like ShowHelpText, with Dispatch feeding the chooser through m_chooser. An empty chosen
// path means no file, and then the caller's path is left unchanged.
bool CTerminalWindowSystem::ChooseFile(HWND /*owner*/, const FileChooserRequest& request, std::string& path)
{
    CTerminalFileChooser chooser(m_grid, request);
    CTerminalFileChooser* const below = std::exchange(m_chooser, &chooser);
    TerminalEvent event;
    while (!chooser.IsClosed() && m_events.Next(event, -1))
        Dispatch(event);
    m_chooser = below;
    if (chooser.Path().empty())
        return false;
    path = chooser.Path();
    return true;
}

void CTerminalWindowSystem::Dispatch(const TerminalEvent& event)
{
    // While the screen says it is too small, no window shows: a click has
    // nothing to hit, and a key would work a window unseen. Only the keys
    // that close one still do, as the notice says.
    if (event.kind != TerminalEventKind::Resize && IsTooSmall(m_grid.Columns(), m_grid.Rows()) &&
        !ClosesAWindow(event))
        return;
    if (event.kind == TerminalEventKind::Resize) {
        // The event carries no size of its own here; the new one is read from the screen.
        if (CTerminalScreen* screen = m_events.Screen())
            Resize(screen->Columns(), screen->Rows());
        return;
    }
    // Set before the event is passed on, so that GetKeyState answers for this event while its
    // handlers run.
    m_modifiers = event.modifiers;
    // The pager comes before the chooser because it is painted over it.
    if (m_pager != nullptr) {
        m_pager->HandleEvent(event);
        return;
    }
    if (m_chooser != nullptr) {
        m_chooser->HandleEvent(event);
        return;
    }
    if (event.kind == TerminalEventKind::Key)
        HandleKey(event);
    else
        HandleMouse(event);
}

// Offers the key in turn to the top overlay, to closing, to a dropped list and at last to the
// dialog, and stops at the first that applies.
void CTerminalWindowSystem::HandleKey(const TerminalEvent& event)
{
    if (Overlay* overlay = m_overlays.Top()) {
        m_overlays.HandleKey(*overlay, event);
        return;
    }
    // Once closing has begun, any key that gets this far continues it and does not reach a dialog.
    if (IsCloseKey(event) || m_events.IsClosing()) {
        m_events.Close();
        return;
    }
    const HWND dialog = m_windows.ActiveDialog();
    if (dialog == nullptr)
        return;
    // Done before the focus is read, so that the focus belongs to the dialog that gets the key.
    m_windows.Activate(dialog);
    const HWND focus = m_windows.Focus();
    // An open list takes keys before the dialog's own key handling can see them.
    if (TerminalWindow* focused = m_windows.Find(focus); focused != nullptr && focused->dropped) {
        m_overlays.HandleDroppedKey(focus, *focused, event);
        return;
    }
    m_keys.Handle(dialog, event);
}

// Follows the same order as HandleKey, except that mouse events are dropped while closing.
void CTerminalWindowSystem::HandleMouse(const TerminalEvent& event)
{
    if (Overlay* overlay = m_overlays.Top()) {
        m_overlays.HandleMouse(*overlay, event);
        return;
    }
    if (m_events.IsClosing())
        return;
    if (const HWND dialog = m_windows.ActiveDialog())
        m_mouse.Handle(dialog, event);
}
