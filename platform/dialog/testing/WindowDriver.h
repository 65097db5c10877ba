#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/CString.h"
#include "platform/dialog/WinTypes.h"

class CWnd;

// Drives the real controls of a dialog as a person would, and reads what
// they show. Tests of the dialog and the application speak only through
// this and the framework's classes. Two back ends implement it: the
// toolkit's, on its offscreen platform (WindowDriver.cpp), and the
// terminal's, drawn into a grid of cells (TerminalWindowDriver.cpp). The
// terminal's leaves out what only a desktop has: accessibility, fonts,
// pixels, the clipboard, icons, minimising, message box and modal watchers.
namespace windowdriver {

inline constexpr unsigned kShift = 1;
inline constexpr unsigned kControl = 2;
inline constexpr unsigned kAlt = 4;

// Starts the window system (the toolkit's on its offscreen platform unless
// QT_QPA_PLATFORM says otherwise; the terminal's with no terminal), as a
// test's or benchmark's main does first; Stop ends it.
bool Start(int& argc, char** argv);
void Stop();

// Shows the dialog's window if needed and waits until it has the focus.
bool Activate(CWnd& dialog);
void ProcessEvents();

// A key pressed and released where the keyboard focus is (the window of
// `dialog` when nothing in it has the focus). `repeats` more key-downs follow
// the first one as auto-repeat before the release.
void PressKey(CWnd& dialog, int virtualKey, unsigned modifiers = 0, int repeats = 0);
// Gives the control the focus as a click or Tab would.
void Focus(CWnd& control);
// Focuses the edit (or combo box field), selects all its text and types
// `utf8` over it, key by key.
void TypeText(CWnd& control, const char* utf8);
// A left click in the middle of the control.
void Click(CWnd& control);
// A right click at a point of the dialog's background (client pixels).
void RightClick(CWnd& dialog, int x, int y);
// Opens the drop-down list and clicks entry `index`.
void ChooseListEntry(CWnd& combo, int index);
enum class MenuOpener { AltSpace, RightClick };
// Opens the system menu (with Alt+Space, or a right click on the dialog's
// background) and chooses the item with `id`; false when it is not in the
// menu. `texts` receives the menu's items.
bool ChooseSystemMenuItem(CWnd& dialog, UINT id, std::vector<std::string>* texts = nullptr,
                          MenuOpener opener = MenuOpener::AltSpace);
// Runs `script` as soon as the next modal loop (or any loop) runs.
void PostToLoop(std::function<void()> script);

// What the control shows, as UTF-8 for readable assertions.
std::string Text(const CWnd& control);
// Whether a label or button shows its whole text on one line in its place:
// neither cut by its edge nor standing in for a cut part with a mark.
bool ShowsWholeText(const CWnd& control);
std::string Utf8(const CString& text);
CString FromUtf8(const char* utf8);
bool IsChecked(const CWnd& control);
bool HasFocus(const CWnd& control);
// The selected text of an edit, as UTF-8 with "\n" line breaks.
std::string SelectedText(const CWnd& control);
// The first line the dump shows at its top (scrolled-to position).
int FirstVisibleLine(const CWnd& edit);
// The pieces of a multi-line edit's text that show marked (CEdit::SetMarks)
// apart from its selection, in the text's order, as UTF-8. A terminal
// reads them from its cells, one piece for each run of marked cells on a
// line of the pane, so only what the pane shows.
std::vector<std::string> MarkedTexts(const CWnd& edit);
// A click on the character at `position` of a multi-line edit, as the edit
// counts its positions, brought into view first.
void ClickEditPosition(CWnd& edit, int position);
// The entries of a combo box's list.
std::vector<std::string> ListEntries(const CWnd& combo);
// The name and value the accessibility layer reports for the control.
std::string AccessibleName(const CWnd& control);
std::string AccessibleValue(const CWnd& control);
// The description it reports (a picture's: what its cursor's cell holds).
std::string AccessibleDescription(const CWnd& control);
// The role it reports: "table", "progress bar", "push button", ...
std::string AccessibleRole(const CWnd& control);

// A list view (CListCtrl): the texts of its headings, and of the cells of
// its rows, as the view gets them from its model (an owner-data list's owner
// is asked for each). Shown rows are those the view shows at least partly.
enum class ListRange { Shown, All };
std::vector<std::string> ListHeadings(const CWnd& list);
std::vector<std::vector<std::string>> ListRows(const CWnd& list, ListRange range = ListRange::Shown);
// What a cell of a shown row shows in its column: its whole text, or the
// text cut to the column with the back end's mark ("…" on the desktop, "~"
// in a terminal) where it is wider.
std::string ShownListCell(const CWnd& list, int row, int column);
// The first row shown.
int FirstShownListRow(const CWnd& list);
// A click on the heading of `column`.
void ClickListHeading(CWnd& list, int column);
// A click, or a double click, on row `row` (scrolled into view first).
void ClickListRow(CWnd& list, int row);
void ActivateListRow(CWnd& list, int row);
// The selected row, or -1.
int SelectedListRow(const CWnd& list);
// The rows the view draws as selected, in order: on the desktop its
// selection, in a terminal the rows shown reversed.
std::vector<int> SelectedListRows(const CWnd& list);
// Desktop only: a click on row `row` with keys held (kShift, kControl),
// and whether the accessibility layer reports that the list takes several
// rows at once (multi- or extended selection, of the list or its rows).
void ClickListRowHolding(CWnd& list, int row, unsigned modifiers);
bool AccessibleMultiSelectable(const CWnd& list);
// A row's cells as a screen reader reads them through the accessibility
// layer's table.
std::vector<std::string> AccessibleListRow(const CWnd& list, int row);
// A progress bar's position.
int ProgressValue(const CWnd& progress);
// A cell picture (CPictureCtrl). Pointing at a cell moves the mouse over it
// on the desktop and presses the arrows from the cursor to it in a
// terminal; activating it clicks it.
void PointPictureCell(CWnd& picture, int cell);
void ActivatePictureCell(CWnd& picture, int cell);
// What the picture shows, a line for each row of cells: a terminal's
// characters as they are drawn; on the desktop the letter of the style
// whose colour fills the cell's middle ('*' where a mark covers it, '?'
// for a colour of no style).
std::vector<std::string> PictureLines(const CWnd& picture);
// The control's rectangle in its dialog's client pixels.
RECT ClientRect(const CWnd& control);
// The font family the control draws with and its height in pixels.
std::string FontFamily(const CWnd& control);
// Pixel widths of texts in the control's font.
double TextWidth(const CWnd& control, const char* utf8);
// The clipboard's text as UTF-8.
std::string ClipboardText();
// Saves a picture of the window as a PNG file.
bool SaveWindowPicture(const CWnd& dialog, const std::string& path);
// The widths of the window icon's images as they are drawn, one for each
// size the icon offers (0 for an image that does not decode).
std::vector<int> WindowIconWidths(const CWnd& dialog);
// Whether the window shows minimised.
bool IsMinimized(const CWnd& dialog);
// Whether the application shows the busy cursor over its windows.
bool ShowsBusyCursor();

// Runs `script` once on the next modal dialog other than `current` that
// comes up while the watcher lives, as soon as it shows.
class ModalWatcher {
public:
    ModalWatcher(const CWnd& current, std::function<void(CWnd& dialog)> script);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;
    bool Ran() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The window's close box, as the window manager closes a window.
void CloseWindow(CWnd& dialog);
// Gives the window a client area of this many pixels, beyond its fixed size.
void SetClientSize(CWnd& dialog, int width, int height);
// Paints the window now, as the back end paints it: a list asks its owner
// for the rows it shows.
void PaintNow(CWnd& dialog);
// Paints the window now into a picture, as the toolkit paints it, and
// returns the picture's pixel (ARGB) at client point x, y; 0 outside.
std::uint32_t PaintAndReadPixel(CWnd& dialog, int x, int y);
// The size of the window's picture in device pixels and its pixel ratio.
struct DevicePixels {
    int width = 0;
    int height = 0;
    double ratio = 0;
};
DevicePixels DevicePixelsOf(CWnd& dialog);
// The dialog's controls in template order: the text of each, or
// "<icon W x H>" for one that shows a picture.
std::vector<std::string> ControlTexts(const CWnd& dialog);
// True when `window` is a top-level window owned by `owner`'s window.
bool IsOwnedBy(const CWnd& window, const CWnd& owner);

// The lines a multi-line edit shows on the screen, its text laid out whole.
int ScreenLines(const CWnd& edit);

// What the accessibility layer reports for a window: its role ("dialog",
// "filler", "alert", ...) and its name.
struct AccessibleWindow {
    std::string role;
    std::string name;
    bool operator==(const AccessibleWindow&) const = default;
};
AccessibleWindow AccessibleWindowOf(const CWnd& window);

// While it lives, reads every real message box that comes up as the
// accessibility layer reports it, then closes the box with Esc.
class MessageBoxReader {
public:
    MessageBoxReader();
    ~MessageBoxReader();
    MessageBoxReader(const MessageBoxReader&) = delete;
    MessageBoxReader& operator=(const MessageBoxReader&) = delete;
    const std::vector<AccessibleWindow>& Seen() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace windowdriver
