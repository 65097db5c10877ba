// The bytes a terminal receives for one PageDown: the page of one sector
// replaced by the next in a cell grid, against the bytes of the cells that
// changed. The writer works on xterm's capabilities from terminfo.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ChangedCellBytes.h"
#include "platform/dialog/terminal/CCellGrid.h"
#include "platform/dialog/terminal/CScreenWriter.h"
#include "platform/dialog/terminal/TerminalCaps.h"
#include "render/PageText.h"

// Last: its macros (columns, lines) would rename words of the headers above.
#include <curses.h>
#include <term.h>

namespace {

std::vector<std::uint8_t> Sector(std::uint32_t seed)
{
    std::vector<std::uint8_t> sector(512);
    for (auto& byte : sector) {
        seed = seed * 1664525 + 1013904223;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return sector;
}

// The page at a sector's address drawn where the dump pane would stand, or
// only the 16×32 block of hexadecimal bytes of each row.
void DrawPage(CCellGrid& grid, std::int64_t address, std::uint32_t seed, bool hexOnly)
{
    const std::vector<std::uint8_t> sector = Sector(seed);
    const CString page = FormatPageText(address, sector.data(), 512, RowInterpretation::Plain);
    std::string_view text = page.View();
    for (int row = 0; !text.empty(); ++row) {
        const std::size_t end = text.find("\r\n");
        std::string_view line = text.substr(0, end);
        if (hexOnly) {
            line = line.substr(8, 36);
        }
        grid.WriteMultiByte(4, 13 + row, line, {});
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    }
}

void PageDown(benchmark::State& state, bool hexOnly)
{
    int error = 0;
    setupterm("xterm-256color", -1, &error);
    // As a session sets the terminal up: no newline translation.
    TerminalCaps caps = ReadTerminalCaps();
    caps.newlineReturns = false;
    CScreenWriter writer(caps);
    CCellGrid first(100, 50);
    CCellGrid second(100, 50);
    DrawPage(first, 0x1200, 1, hexOnly);
    DrawPage(second, 0x1400, 2, hexOnly);
    std::size_t sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writer.Invalidate();
        writer.Update(first);
        state.ResumeTiming();
        const std::string bytes = writer.Update(second);
        sent = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    const std::size_t changed = ChangedCellBytes(first, second);
    state.counters["bytes_sent"] = static_cast<double>(sent);
    state.counters["changed_cell_bytes"] = static_cast<double>(changed);
    state.counters["ratio"] = static_cast<double>(sent) / static_cast<double>(changed);
}

void BM_PageDownWholePage(benchmark::State& state)
{
    PageDown(state, false);
}
void BM_PageDownHexBlock(benchmark::State& state)
{
    PageDown(state, true);
}
BENCHMARK(BM_PageDownWholePage);
BENCHMARK(BM_PageDownHexBlock);

}  // namespace

BENCHMARK_MAIN();
