/*
 * Drives the real program on a terminal window system held in memory and checks what it draws. Run
 * posts a script, starts the application and hands the script its main dialog; inside the script,
 * tests feed keys and paint the grid. All of it goes through the single window system that System
 * returns, so its size and state carry over from one test to the next. The layout check pairs each
 * template item with its live control, then compares their rectangles and the text read back from
 * the cells.
 */
#include "TerminalProgram.h"

#include <fstream>

#include "FatImages.h"
#include "SkipOrFail.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace terminalprogram {

namespace {

std::string ClassOf(const DialogItemTemplate& item)
{
    return item.windowClass;
}

}  // namespace

TerminalEvent Key(int virtualKey, unsigned modifiers)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    return event;
}

CTerminalWindowSystem& System()
{
    // Both statics are initialised once, on the first call, and in this order, so the system
    // exists before it is installed.
    static CTerminalWindowSystem system(120, 60);
    static const bool installed = [] {
        AfxInitWindowSystem(system);
        return true;
    }();
    static_cast<void>(installed);
    return system;
}

void Press(int virtualKey, unsigned modifiers)
{
    System().Feed(Key(virtualKey, modifiers));
    System().HandlePending();
}

std::string Utf8(std::u32string_view text)
{
    std::string out;
    for (char32_t ch : text)
        AppendUtf8(out, ch);
    return out;
}

std::string Shown(HWND window)
{
    CString text;
    CWnd::FromHandle(window)->GetWindowText(text);
    std::u32string shown;
    const std::u32string raw = MultiByteToUtf32(text.View());
    // An ampersand is dropped and the character after it kept unexamined: "&Open" gives "Open" and
    // "A&&B" gives "A&B". One at the very end stays.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == U'&' && i + 1 < raw.size())
            ++i;
        shown.push_back(raw[i]);
    }
    return Utf8(shown);
}

std::string Read(const CCellGrid& grid, CellRect rect)
{
    std::string text;
    for (int row = std::max(0, rect.top); row < std::min(grid.Rows(), rect.Bottom()); ++row) {
        std::string line;
        for (int column = std::max(0, rect.left); column < std::min(grid.Columns(), rect.Right()); ++column) {
            // A wide character's second cell holds only a marker; skipping it reads the character
            // once.
            if (grid.At(column, row).ch != kWideContinuation)
                AppendUtf8(line, grid.At(column, row).ch);
        }
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
    }
    return text;
}

void Dump(const std::string& name)
{
    std::ofstream(std::string(MORVANE_ARTIFACT_DIR) + "/terminal-" + name + ".txt") << System().Paint().Text() << "\n";
}

std::vector<Placed> PlacedControls(HWND dialog, UINT templateId)
{
    const DialogTemplate* dialogTemplate = MorvaneResources().FindDialog(templateId);
    const std::vector<HWND> controls = System().ControlsOf(dialog);
    std::vector<Placed> placed;
    // Items and controls are matched by index alone, so the counts must agree. The empty result
    // makes the caller's loops do nothing after the failure is recorded.
    if (dialogTemplate == nullptr || dialogTemplate->items.size() != controls.size()) {
        ADD_FAILURE() << "the dialog's controls do not follow its template";
        return placed;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogItemTemplate& item = dialogTemplate->items[i];
        CellRect drawn = System().CellsOf(controls[i]);
        const bool frame = ClassOf(item) == kButtonClass && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
        const bool marked = !frame && ClassOf(item) != kStaticClass && ClassOf(item) != kProgressClass;
        // The focus mark takes the column to the left while the right edge stays: left 10, width 8
        // becomes left 9, width 9, still ending at 18.
        if (marked) {
            --drawn.left;
            ++drawn.width;
        }
        placed.push_back({&item, controls[i], drawn, frame});
    }
    return placed;
}

bool Inside(CellRect inner, CellRect rect)
{
    // The container comes first: true when clipping rect to inner leaves rect unchanged.
    return Intersect(inner, rect) == rect;
}

void ExpectUsableLayout(HWND dialog, UINT templateId, const std::string& name)
{
    const CCellGrid& grid = System().Paint();
    const CellRect frame = System().FrameOf(dialog);
    const CellRect screen{0, 0, grid.Columns(), grid.Rows()};
    EXPECT_TRUE(Inside(screen, frame)) << name << ": the frame leaves the screen";
    const CellRect client{frame.left + 1, frame.top + 1, frame.width - 2, frame.height - 2};
    const std::vector<Placed> placed = PlacedControls(dialog, templateId);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        const std::string what = name + ": " + std::string(a.item->text) + " (" + std::to_string(a.item->id) + ")";
        EXPECT_TRUE(Inside(client, a.drawn)) << what << " lies outside the client area";
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& b = placed[j];
            const std::string pair = what + " and " + b.item->text;
            if (a.frame || b.frame) {
                // Another control may lie clear of a group box or wholly within its border, but
                // not across it. With two group boxes the earlier in the template counts as the
                // outer one.
                const Placed& box = a.frame ? a : b;
                const Placed& other = a.frame ? b : a;
                const CellRect inner{box.drawn.left + 1, box.drawn.top + 1, box.drawn.width - 2, box.drawn.height - 2};
                const CellRect shared = Intersect(box.drawn, other.drawn);
                EXPECT_TRUE(shared.width == 0 || shared.height == 0 || Inside(inner, other.drawn))
                    << pair << ": one lies on the other's frame";
            } else {
                const CellRect shared = Intersect(a.drawn, b.drawn);
                EXPECT_TRUE(shared.width == 0 || shared.height == 0) << pair << " overlap";
            }
        }
        const std::string cls = ClassOf(*a.item);
        const bool icon = cls == kStaticClass && (a.item->style & SS_TYPEMASK) == SS_ICON;
        const bool fixedText = (cls == kStaticClass && a.item->id == -1 && !icon) ||
                               (cls == kButtonClass && !a.frame && a.item->id != IDC_BPB &&
                                (a.item->id < IDC_FAT1 || a.item->id > IDC_DATA));
        if (fixedText) {
            const std::string shown = Shown(a.window);
            // Reads the control's own cells, without the focus mark, and searches them, so other
            // characters drawn around the text do no harm.
            EXPECT_NE(Read(grid, System().CellsOf(a.window)).find(shown), std::string::npos)
                << what << " is cut: " << Read(grid, System().CellsOf(a.window));
        }
    }
}

void TerminalProgram::SetUp()
{
    if (!fatimages::HaveTools())
        SKIP_OR_FAIL() << "mkfs.fat, sfdisk or mtools missing";
    ASSERT_TRUE(fatimages::MakeCard16(m_dir.File("card16.img"))) << imagetools::LastFailure();
    m_devices.AddImage(0, m_dir.File("card16.img")).mediaType = kMediaFixed;
}

void TerminalProgram::Run(int columns, int rows, const std::function<void(CKeldraDlg& dialog)>& script)
{
    CTerminalWindowSystem& system = System();
    system.Resize(columns, rows);
    AfxSetResourceHandle(&MorvaneResources());
    CKeldraApp app;
    bool ran = false;
    // Posted before InitInstance because it has to run during that call: the lambda refers to
    // locals of Run, and ran is checked right after.
    system.Post([&] {
        auto* dialog = dynamic_cast<CKeldraDlg*>(app.m_pMainWnd);
        if (dialog == nullptr)
            return;
        ran = true;
        script(*dialog);
        // Read again here, since the script may already have closed the window.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    app.InitInstance();
    EXPECT_TRUE(ran) << "the main window never ran";
}

}  // namespace terminalprogram
