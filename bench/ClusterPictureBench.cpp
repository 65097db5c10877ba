// The map window's picture of a card of 4,194,304 clusters (a FAT32 volume
// of one-sector clusters, made sparse with mkfs.fat, its FAT1 and root
// written here: 10,000 files of two fragments each, deleted entries over
// free space, lost chains and bad marks), once its walk is done: the
// states of every cluster from the walk, FAT1 and a mapfile of 1,000 bad
// areas, then the grid of a desktop's window and of a terminal's (drawn
// into the cells a terminal is sent). The goal is 50 ms for all of it.
// Beside it in the same run, `fsck.fat -n` on the same image: what a user
// would otherwise run to learn how full a card is and where its bad
// clusters are. The picture's memory is a counter.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "disk/CFatDisk.h"
#include "disk/bytes/LittleEndian.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "files/CVolumeReader.h"
#include "mapfile/CClusterPicture.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/dialog/CPictureModel.h"
#include "platform/dialog/terminal/CCellGrid.h"
#include "platform/dialog/terminal/PictureCells.h"

extern char** environ;

namespace {

constexpr std::uint32_t kClusters = 4194304;
constexpr std::uint32_t kFiles = 10000;
constexpr std::uint32_t kFragment = 150;  // clusters; two a file, a gap of 50 between
constexpr std::uint32_t kSector = 512;

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    const bool ran = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    posix_spawn_file_actions_destroy(&actions);
    // fsck.fat says 1 when it finds the lost chains it is shown.
    return ran && WEXITSTATUS(status) <= 1;
}

// The image: mkfs.fat's volume with the root and FAT1 (and FAT2) written.
struct Card {
    std::string path;
    bool made = false;
};

const Card& TheCard()
{
    static const Card card = [] {
        Card c;
        char dir[] = "/tmp/morvane-picture-bench-XXXXXX";
        if (::mkdtemp(dir) == nullptr)
            return c;
        c.path = std::string(dir) + "/card.img";
        // Reserved 32 sectors, two FATs of 32,769 sectors, then the clusters.
        const std::uint64_t sectors = 32 + 2 * 32769 + std::uint64_t{kClusters};
        if (!Run({"mkfs.fat", "-C", "-F", "32", "-s", "1", "-S", "512", "-R", "32", "--invariant", "-i", "4d6f7276",
                  c.path, std::to_string(sectors / 2)}))
            return c;
        const int fd = ::open(c.path.c_str(), O_RDWR);
        if (fd < 0)
            return c;
        std::vector<std::uint8_t> boot(kSector);
        if (::pread(fd, boot.data(), kSector, 0) != static_cast<ssize_t>(kSector)) {
            ::close(fd);
            return c;
        }
        const std::uint32_t reserved = ReadLe16(boot.data() + 0x0E);
        const std::uint32_t fats = boot[0x10];
        const std::uint32_t fatSectors = ReadLe32(boot.data() + 0x24);
        const std::uint64_t total = ReadLe32(boot.data() + 0x20);
        const std::uint64_t clusters = total - reserved - std::uint64_t{fats} * fatSectors;
        std::vector<std::uint8_t> fat(std::size_t{fatSectors} * kSector, 0);
        Put32(fat, 0, 0x0FFFFFF8);
        Put32(fat, 4, 0x0FFFFFFF);
        const auto chain = [&](std::uint32_t first, std::uint32_t count) {
            for (std::uint32_t i = 0; i + 1 < count; ++i)
                Put32(fat, std::size_t{first + i} * 4, first + i + 1);
            Put32(fat, std::size_t{first + count - 1} * 4, 0x0FFFFFFF);
        };
        // The root: an entry per file and per deleted file, from cluster 2.
        const std::uint32_t entries = kFiles + kFiles / 10 + 1;
        const std::uint32_t rootClusters = (entries * 32 + kSector - 1) / kSector;
        chain(2, rootClusters);
        std::vector<std::uint8_t> root(std::size_t{rootClusters} * kSector, 0);
        std::uint32_t next = 2 + rootClusters;
        for (std::uint32_t i = 0; i < kFiles + kFiles / 10 && next + 3 * kFragment < clusters; ++i) {
            std::uint8_t* entry = root.data() + std::size_t{i} * 32;
            char name[12];
            std::snprintf(name, sizeof name, "F%07uTXT", i);
            std::memcpy(entry, name, 11);
            entry[11] = 0x20;
            const bool deleted = i >= kFiles;
            if (deleted)
                entry[0] = 0xE5;
            entry[20] = static_cast<std::uint8_t>(next >> 16);
            entry[21] = static_cast<std::uint8_t>(next >> 24);
            entry[26] = static_cast<std::uint8_t>(next);
            entry[27] = static_cast<std::uint8_t>(next >> 8);
            const std::uint32_t size = 2 * kFragment * kSector;
            for (int b = 0; b < 4; ++b)
                entry[28 + b] = static_cast<std::uint8_t>(size >> (8 * b));
            if (!deleted) {
                // Two fragments with 50 clusters between: every tenth file
                // leaves them lost (in use, no entry), the others free.
                chain(next, kFragment);
                Put32(fat, std::size_t{next + kFragment - 1} * 4, next + kFragment + 50);
                chain(next + kFragment + 50, kFragment);
                if (i % 10 == 0)
                    chain(next + kFragment, 50);
                if (i % 97 == 0)
                    Put32(fat, std::size_t{next + kFragment + 1} * 4, 0x0FFFFFF7);
            }
            next += 2 * kFragment + 50;
        }
        const std::uint64_t dataStart = (reserved + std::uint64_t{fats} * fatSectors) * kSector;
        bool written = ::pwrite(fd, root.data(), root.size(), static_cast<off_t>(dataStart)) ==
                       static_cast<ssize_t>(root.size());
        for (std::uint32_t f = 0; f < fats; ++f)
            written = written && ::pwrite(fd, fat.data(), fat.size(),
                                          static_cast<off_t>((reserved + std::uint64_t{f} * fatSectors) * kSector)) ==
                                     static_cast<ssize_t>(fat.size());
        ::close(fd);
        c.made = written;
        return c;
    }();
    return card;
}

// The walk of the card through the image file devices, as the window has
// it when the picture is drawn.
struct Walked {
    CInlineDeviceCalls inlineCalls;
    CImageFileDevices imageFiles;
    CScopedDeviceLayer installed{imageFiles};
    CFatDisk disk;
    std::unique_ptr<CDiskWalkSource> source;
    CFileWalk walk;
    CMapfile mapfile;
    bool ready = false;

    Walked()
    {
        const Card& card = TheCard();
        if (!card.made)
            return;
        const auto registered = imageFiles.Register({card.path});
        FatLayout layout;
        if (registered.empty() || registered[0].driveName.IsEmpty() || !disk.Probe(registered[0].driveName) ||
            !disk.GetLayout(layout))
            return;
        source = std::make_unique<CDiskWalkSource>(disk);
        if (!walk.Start(*source, layout))
            return;
        while (walk.Step()) {
        }
        // 1,000 bad areas of 8 sectors, spread over the data area.
        MapfileFault fault = MapfileFault::kNone;
        const VolumeGeometry& g = walk.GetGeometry();
        std::int64_t pos = 0;
        const std::int64_t step = (g.ClusterAddress(static_cast<std::uint32_t>(g.LastCluster())) - g.dataStart) / 1000;
        for (int i = 0; i < 1000; ++i) {
            const std::int64_t bad = g.dataStart + i * step;
            mapfile.Append({pos, bad - pos, MapfileStatus::kFinished}, fault);
            mapfile.Append({bad, 8 * kSector, MapfileStatus::kBadSector}, fault);
            pos = bad + 8 * kSector;
        }
        ready = walk.GetProgress().complete;
    }
};

Walked& TheWalk()
{
    static Walked walked;
    return walked;
}

void Grid(const CClusterPicture& picture, int columns, int rows, CPictureModel& model)
{
    const PictureGrid grid = picture.Fit(columns, rows);
    std::vector<std::uint8_t> values(grid.cells.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::uint8_t>(grid.cells[i]);
    model.SetCells(grid.columns, std::move(values), {});
}

void PictureOf4194304Clusters(benchmark::State& state)
{
    Walked& walked = TheWalk();
    if (!walked.ready) {
        state.SkipWithError("mkfs.fat did not make the card");
        return;
    }
    CClusterPicture picture;
    CPictureModel desktop;
    CPictureModel terminal;
    CCellGrid cells(120, 60);
    for (auto _ : state) {
        CVolumeReader reader(*walked.source);
        picture.Build(walked.walk, walked.disk.GetVolumeFacts(), &reader, &walked.mapfile);
        // A desktop window of some 700 by 250 pixels in squares of 8, and
        // a terminal's picture of 118 by 40 cells drawn into its grid.
        Grid(picture, 88, 32, desktop);
        Grid(picture, 118, 40, terminal);
        DrawPictureCells(cells, {1, 1, 118, 40}, terminal, true, 256);
        benchmark::DoNotOptimize(cells.At(1, 1));
    }
    state.counters["clusters"] = picture.GetClusterCount();
    state.counters["picture_bytes"] = static_cast<double>(picture.GetMemoryBytes());
    state.counters["walk_bytes"] = static_cast<double>(walked.walk.GetMemoryBytes());
}
BENCHMARK(PictureOf4194304Clusters)->Unit(benchmark::kMillisecond);

// The whole fsck.fat process, read-only: it reads the FAT and the folders,
// and reports the clusters in use and the bad ones.
void FsckFatOfTheSameCard(benchmark::State& state)
{
    const Card& card = TheCard();
    if (!card.made) {
        state.SkipWithError("mkfs.fat did not make the card");
        return;
    }
    for (auto _ : state)
        if (!Run({"fsck.fat", "-n", card.path})) {
            state.SkipWithError("fsck.fat (Debian's dosfstools) did not run");
            break;
        }
}
BENCHMARK(FsckFatOfTheSameCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
