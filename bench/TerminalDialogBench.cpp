// PageDown in the real main dialog on the terminal back end against the same
// step on the desktop back end, in one process, one run; and the bytes the
// terminal receives for it against the bytes of the cells that changed.
//
// Both dialogs run over the test device layer on the same FAT16 card, each
// step a PageDown from the same address onwards: through sectors of varied
// bytes (a photo's or a firmware's), where nearly every cell of the page
// changes, and through sectors of zeros, where only the address column does.
//
// Desktop (Qt's offscreen platform): the key sent to the focused dump as the
// window system delivers it (ShortcutOverride, KeyPress, KeyRelease), through
// the accelerator filter to the page command (the sector read, the page
// text, one SetWindowText), then the posted events processed, which paints
// the changed widgets into the window's backing store. The step ends when
// the pixels are there.
//
// Terminal: the key fed to the back end as the terminal reports it, through
// the same filter and command, then the windows drawn into the cell grid and
// the grid turned into the bytes a terminal is sent (CScreenWriter, xterm's
// capabilities from terminfo). The step ends when those bytes are there:
// what is left is the write(2) to the terminal, which the desktop's side has
// no counterpart of either (its compositor's work is not timed).
//
// The rounds alternate, desktop then terminal, so that a busy machine hurts
// both alike; the program prints the medians over all rounds and the ratio.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <utility>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "DesktopPageDown.h"
#include "ChangedCellBytes.h"
#include "FatImages.h"
#include "ImageTools.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/terminal/CScreenWriter.h"
#include "platform/dialog/terminal/CTerminalWindowSystem.h"
#include "platform/dialog/terminal/TerminalCaps.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CKeldraDlg.h"
#include "ui/CStructureDlg.h"
#include "ui/ResourceIds.h"

// Last: its macros (columns, lines) would rename words of the headers above.
#include <curses.h>
#include <term.h>

namespace wd = windowdriver;
using Clock = std::chrono::steady_clock;

namespace {

// Where the pages of varied bytes start (the bench writes them into its own
// image), and a stretch of the card that mkfs left zero.
constexpr const char* kDataStart = "124800";
constexpr const char* kZeroStart = "2000000";
constexpr int kPages = 300;
constexpr int kColumns = 100;
constexpr int kRows = 50;

imagetools::TempDir s_dir;
CKeldraApp* s_app = nullptr;
IWindowSystem* s_desktop = nullptr;
std::unique_ptr<CTerminalWindowSystem> s_terminal;
std::map<std::string, std::vector<double>> s_times;
std::map<std::string, std::size_t> s_sentBytes;
std::map<std::string, std::size_t> s_changedBytes;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

CString AddressShown(CWnd& dialog)
{
    CString shown;
    dialog.GetDlgItem(IDC_ADDRESS)->GetWindowText(shown);
    return shown;
}

bool SteppedThrough(CWnd& dialog, benchmark::State& state, const char* start)
{
    const long long expected = std::stoll(start, nullptr, 16) + static_cast<long long>(state.iterations()) * 512;
    return std::stoll(std::string(AddressShown(dialog).GetString()), nullptr, 16) == expected;
}

void DesktopPageDown(benchmark::State& state, const std::string& kind, const char* start)
{
    CWnd& dialog = *s_app->m_pMainWnd;
    wd::TypeText(*dialog.GetDlgItem(IDC_ADDRESS), start);
    wd::PressKey(dialog, VK_RETURN);
    wd::Activate(dialog);
    wd::Focus(*dialog.GetDlgItem(IDC_DUMP));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    for (auto _ : state) {
        const auto begin = Clock::now();
        SendPageDown(focus);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        s_times["desktop/" + kind].push_back(seconds * 1e6);
    }
    if (!SteppedThrough(dialog, state, start))
        state.SkipWithError("PageDown did not step through the disk");
}

TerminalEvent Key(int virtualKey)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    return event;
}

// With `structure`, the structure window is open over the main window and
// follows each page, the keys still going to the main window's dump.
void TerminalPageDown(benchmark::State& state, const std::string& kind, const char* start, bool structure = false)
{
    // The terminal's own dialog, made on its back end while it stands in
    // for the desktop's; the application's filter sends its keys to it.
    ExchangeWindowSystem(s_terminal.get());
    CWnd* const desktopMain = s_app->m_pMainWnd;
    {
        CKeldraDlg dialog;
        dialog.Create();
        s_app->m_pMainWnd = &dialog;
        CTerminalWindowSystem& terminal = *s_terminal;
        terminal.SetFocus(dialog.GetDlgItem(IDC_ADDRESS)->GetSafeHwnd());
        for (char ch : std::string(start)) {
            TerminalEvent typed = Key(ch);
            typed.character = static_cast<char32_t>(ch);
            terminal.Feed(typed);
        }
        terminal.Feed(Key(VK_RETURN));
        terminal.HandlePending();
        if (structure) {
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(ID_STRUCTURE, 1), 0);
            terminal.HandlePending();
            if (dialog.GetStructureWindow() == nullptr)
                state.SkipWithError("the structure window did not open");
        }
        // With the structure window open, the keys go to its list, which
        // passes the page keys on to the main window.
        terminal.SetFocus(structure && dialog.GetStructureWindow() != nullptr
                              ? dialog.GetStructureWindow()->GetDlgItem(IDC_STRUCTURE_ROWS)->GetSafeHwnd()
                              : dialog.GetDlgItem(IDC_DUMP)->GetSafeHwnd());
        // As a session sets the terminal up: no newline translation.
        TerminalCaps caps = ReadTerminalCaps();
        caps.newlineReturns = false;
        CScreenWriter writer(caps);
        writer.Update(terminal.Paint());
        std::size_t sent = 0;
        std::size_t changed = 0;
        CCellGrid before = terminal.Grid();
        for (auto _ : state) {
            const auto begin = Clock::now();
            terminal.Feed(Key(VK_NEXT));
            terminal.HandlePending();
            const std::string bytes = writer.Update(terminal.Paint());
            benchmark::DoNotOptimize(bytes.data());
            const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            state.SetIterationTime(seconds);
            s_times[(structure ? "terminal-structure/" : "terminal/") + kind].push_back(seconds * 1e6);
            state.PauseTiming();
            sent += bytes.size();
            changed += ChangedCellBytes(before, terminal.Grid());
            before = terminal.Grid();
            state.ResumeTiming();
        }
        if (!structure) {
            s_sentBytes[kind] += sent;
            s_changedBytes[kind] += changed;
        }
        state.counters["bytes_sent"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
        state.counters["changed_cell_bytes"] =
            benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
        if (!SteppedThrough(dialog, state, start))
            state.SkipWithError("PageDown did not step through the disk");
        dialog.DestroyWindow();
    }
    s_app->m_pMainWnd = desktopMain;
    ExchangeWindowSystem(s_desktop);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!wd::Start(argc, argv))
        return 1;
    benchmark::Initialize(&argc, argv);
    int error = 0;
    if (setupterm("xterm-256color", -1, &error) != OK) {
        std::fprintf(stderr, "no terminfo description of xterm-256color\n");
        return 1;
    }
    const std::string card = s_dir.File("card16.img");
    if (!fatimages::MakeCard16(card)) {
        std::fprintf(stderr, "cannot make the card image\n");
        return 1;
    }
    // Varied bytes over the pages stepped through from kDataStart.
    {
        std::fstream image(card, std::ios::in | std::ios::out | std::ios::binary);
        image.seekp(std::stoll(kDataStart, nullptr, 16));
        std::uint32_t seed = 1;
        std::vector<char> bytes(static_cast<std::size_t>(kPages + 2) * 512);
        for (char& byte : bytes) {
            seed = seed * 1664525 + 1013904223;
            byte = static_cast<char>(seed >> 24);
        }
        image.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!image) {
            std::fprintf(stderr, "cannot write the pages into the card image\n");
            return 1;
        }
    }
    CTestDeviceLayer devices;
    devices.AddImage(0, card);
    AfxSetResourceHandle(&MorvaneResources());

    // Both back ends take the dialog manager's callbacks; the desktop's
    // stays installed but while a terminal step runs.
    s_desktop = GetWindowSystem();
    s_terminal = std::make_unique<CTerminalWindowSystem>(kColumns, kRows);
    AfxInitWindowSystem(*s_terminal);
    ExchangeWindowSystem(s_desktop);

    for (int round = 1; round <= 3; ++round) {
        const std::string suffix = "/round" + std::to_string(round);
        for (const auto& [kind, start] : {std::pair{"data", kDataStart}, std::pair{"zeros", kZeroStart}}) {
            const std::string name = kind;
            const char* from = start;
            benchmark::RegisterBenchmark(("DesktopPageDown/" + name + suffix).c_str(),
                                         [name, from](benchmark::State& state) { DesktopPageDown(state, name, from); })
                ->UseManualTime()
                ->Iterations(kPages);
            benchmark::RegisterBenchmark(("TerminalPageDown/" + name + suffix).c_str(),
                                         [name, from](benchmark::State& state) { TerminalPageDown(state, name, from); })
                ->UseManualTime()
                ->Iterations(kPages);
            benchmark::RegisterBenchmark(
                ("TerminalPageDownWithStructure/" + name + suffix).c_str(),
                [name, from](benchmark::State& state) { TerminalPageDown(state, name, from, true); })
                ->UseManualTime()
                ->Iterations(kPages);
        }
    }

    CKeldraApp app;
    s_app = &app;
    wd::PostToLoop([&] {
        wd::Activate(*app.m_pMainWnd);
        benchmark::RunSpecifiedBenchmarks();
        wd::PressKey(*app.m_pMainWnd, VK_ESCAPE);
    });
    app.InitInstance();

    std::printf("\nPageDown in the main dialog, medians over all rounds (terminal %dx%d):\n", kColumns, kRows);
    for (const char* kind : {"data", "zeros"}) {
        const double desktop = Median(s_times[std::string("desktop/") + kind]);
        const double terminal = Median(s_times[std::string("terminal/") + kind]);
        const double sent = static_cast<double>(s_sentBytes[kind]);
        const double changed = static_cast<double>(s_changedBytes[kind]);
        const double steps = static_cast<double>(s_times[std::string("terminal/") + kind].size());
        std::printf("  %-5s desktop %8.1f us, terminal %8.1f us, ratio %.3f (goal <= 1.1)\n", kind, desktop, terminal,
                    desktop > 0 ? terminal / desktop : 0);
        std::printf("  %-5s bytes sent %7.1f, bytes of the changed cells %7.1f a PageDown, ratio %.3f (goal <= 1.5)\n",
                    kind, steps > 0 ? sent / steps : 0, steps > 0 ? changed / steps : 0, changed > 0 ? sent / changed : 0);
        const double structure = Median(s_times[std::string("terminal-structure/") + kind]);
        std::printf("  %-5s terminal with the structure window open %8.1f us, ratio to without %.3f (goal <= 1.2)\n",
                    kind, structure, terminal > 0 ? structure / terminal : 0);
    }
    s_terminal.reset();
    wd::Stop();
    return 0;
}
