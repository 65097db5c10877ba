// A tiny program on the terminal layer for the tests that run it in tmux:
// it draws a screen, shows each event it decodes on one line, and ends by
// Esc, by a signal, or by the way out its argument names.
// Usage: terminal_probe PIDFILE [stop|exit|terminate]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>

#include "platform/dialog/terminal/CCellGrid.h"
#include "platform/dialog/terminal/CTerminalScreen.h"
#include "platform/dialog/terminal/CellChrome.h"

namespace {

std::string Describe(const TerminalEvent& event)
{
    char text[96];
    switch (event.kind) {
    case TerminalEventKind::Key:
        std::snprintf(text, sizeof text, "key vk=%d mod=%u ch=%u", event.virtualKey, event.modifiers,
                      static_cast<unsigned>(event.character));
        break;
    case TerminalEventKind::MouseDown:
    case TerminalEventKind::MouseUp:
        std::snprintf(text, sizeof text, "mouse %s b=%d at %d,%d",
                      event.kind == TerminalEventKind::MouseDown ? "down" : "up", event.button, event.column,
                      event.row);
        break;
    case TerminalEventKind::Wheel:
        std::snprintf(text, sizeof text, "wheel %d at %d,%d", event.wheel, event.column, event.row);
        break;
    case TerminalEventKind::Resize:
        std::snprintf(text, sizeof text, "resize");
        break;
    }
    return text;
}

void Draw(CCellGrid& grid, const std::string& last, int events)
{
    grid.Clear();
    DrawBox(grid, {0, 0, grid.Columns(), grid.Rows()}, U"PROBE-SCREEN", {});
    // "クラスタへ移動" in code page 932.
    grid.WriteMultiByte(2, 2, "\x83\x4e\x83\x89\x83\x58\x83\x5e\x82\xd6\x88\xda\x93\xae", {});
    DrawCheckBox(grid, 2, 3, true, U"FAT", {});
    DrawButton(grid, 2, 4, 0, U"OK", true, {kCellReverse, 0});
    grid.WriteUtf8(2, 6, "size " + std::to_string(grid.Columns()) + "x" + std::to_string(grid.Rows()), {});
    grid.WriteUtf8(2, 7, "events " + std::to_string(events), {});
    grid.WriteUtf8(2, 8, "last " + last, {});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: terminal_probe PIDFILE [stop|exit|terminate]\n");
        return 2;
    }
    const std::string mode = argc > 2 ? argv[2] : "stop";
    CTerminalScreen screen;
    if (!screen.Start()) {
        std::fprintf(stderr, "terminal_probe: %s\n", screen.Error().c_str());
        return 1;
    }
    CCellGrid grid(screen.Columns(), screen.Rows());
    std::string last = "none";
    int events = 0;
    Draw(grid, last, events);
    screen.Flush(grid);
    // The pid file is written once the screen is drawn, so a test that sees
    // it may signal at once.
    if (FILE* file = std::fopen(argv[1], "w")) {
        std::fprintf(file, "%d\n", static_cast<int>(getpid()));
        std::fclose(file);
    }
    for (;;) {
        const TerminalWait wait = screen.Wait(-1);
        if (wait.hungUp) {
            return 1;
        }
        for (const TerminalEvent& event : wait.events) {
            ++events;
            last = Describe(event);
            if (event.kind == TerminalEventKind::Resize) {
                grid.Resize(screen.Columns(), screen.Rows());
            }
            if (event.kind == TerminalEventKind::Key && event.virtualKey == VK_ESCAPE && event.modifiers == 0) {
                if (mode == "exit") {
                    std::exit(3);
                }
                if (mode == "terminate") {
                    std::terminate();
                }
                screen.Stop();
                return 0;
            }
        }
        Draw(grid, last, events);
        screen.Flush(grid);
    }
}
