// Loading a GNU ddrescue mapfile of 100,000 blocks, as a long rescue of a
// failing card leaves it (rescued stretches between bad sectors and the
// blocks trimming and scraping left), against `ddrescuelog -t` on the same
// file in the same run: the tool a user would otherwise run on it. The goal
// is 100 ms a load. Writing the same mapfile is measured beside it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "mapfile/CMapfile.h"
#include "mapfile/MapfileReader.h"
#include "mapfile/MapfileWriter.h"

extern char** environ;

namespace {

constexpr int kBlocks = 100000;

const CMapfile& LongRescue()
{
    static const CMapfile mapfile = [] {
        std::mt19937 random(1);
        const MapfileStatus others[] = {MapfileStatus::kBadSector, MapfileStatus::kNonScraped,
                                        MapfileStatus::kNonTrimmed, MapfileStatus::kNonTried};
        CMapfile m;
        MapfileFault fault = MapfileFault::kNone;
        std::int64_t pos = 0;
        for (int i = 0; i < kBlocks; ++i) {
            const bool rescued = i % 2 == 0;
            const std::int64_t size = 512 * (rescued ? 1 + random() % 100000 : 1 + random() % 128);
            m.Append({pos, size, rescued ? MapfileStatus::kFinished : others[random() % 4]}, fault);
            pos += size;
        }
        m.SetCurrent(pos / 2, MapfileStatus::kNonScraped, 1);
        return m;
    }();
    return mapfile;
}

const std::string& LongRescueText()
{
    static const std::string text = WriteMapfile(LongRescue());
    return text;
}

void ReadMapfileOf100000Blocks(benchmark::State& state)
{
    const std::string& text = LongRescueText();
    for (auto _ : state) {
        CMapfile mapfile;
        MapfileError error;
        if (!ReadMapfile(text, mapfile, error))
            state.SkipWithError(error.message.c_str());
        benchmark::DoNotOptimize(mapfile.GetBlocks().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["blocks"] = static_cast<double>(LongRescue().GetBlocks().size());
}
BENCHMARK(ReadMapfileOf100000Blocks)->Unit(benchmark::kMillisecond);

void WriteMapfileOf100000Blocks(benchmark::State& state)
{
    const CMapfile& mapfile = LongRescue();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteMapfile(mapfile).size());
}
BENCHMARK(WriteMapfileOf100000Blocks)->Unit(benchmark::kMillisecond);

// The whole ddrescuelog process, which loads the mapfile and prints its
// summary: a load and little more.
void DdrescuelogShowStatusOf100000Blocks(benchmark::State& state)
{
    char path[] = "/tmp/morvane-mapfile-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::string& text = LongRescueText();
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    char program[] = "ddrescuelog";
    char option[] = "-q";
    char status[] = "-t";
    char* argv[] = {program, option, status, path, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int exit = -1;
        if (!written || posix_spawnp(&pid, program, &actions, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &exit, 0) != pid || !WIFEXITED(exit) || WEXITSTATUS(exit) != 0) {
            state.SkipWithError("ddrescuelog (Debian's gddrescue) did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    ::unlink(path);
}
BENCHMARK(DdrescuelogShowStatusOf100000Blocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
