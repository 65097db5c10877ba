// A tiny FUSE file system for tests of failing media: it shows one file,
// "disk.img", whose bytes are those of a backing image, except that reads
// touching chosen 512-byte sectors fail with EIO, answer only after a delay,
// or are held until the test lets them go. A loop device over that file
// behaves like a card with bad sectors.
//
//     morvane_slowfs BACKING MOUNTPOINT [eio:SECTOR[-LAST]]... [delay:SECTOR:MILLISECONDS]... [hold:SECTOR:FOLDER]...
//
// eio:SECTOR-LAST fails every sector from SECTOR to LAST, both included.
//
// A held read makes FOLDER/held when it starts waiting, and answers once
// FOLDER/release exists: the test waits on these events, not on a clock.
//
// It runs in the foreground until unmounted or killed; killing it makes the
// kernel fail every read still waiting for it.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kSector = 512;
constexpr const char* kFileName = "/disk.img";

struct Config {
    int backing = -1;
    std::int64_t size = 0;
    std::set<std::int64_t> failing;
    std::map<std::int64_t, long> delays;  // sector to milliseconds
    std::map<std::int64_t, std::string> holds;  // sector to the folder of its events
};

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

void Hold(const std::string& folder)
{
    const int held = ::open((folder + "/held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (held >= 0)
        ::close(held);
    while (!Exists(folder + "/release"))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

Config g_config;

int GetAttr(const char* path, struct stat* info, fuse_file_info*)
{
    std::memset(info, 0, sizeof *info);
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0555;
        info->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, kFileName) != 0)
        return -ENOENT;
    info->st_mode = S_IFREG | 0444;
    info->st_nlink = 1;
    info->st_size = g_config.size;
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, kFileName + 1, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int Open(const char* path, fuse_file_info* file)
{
    if (std::strcmp(path, kFileName) != 0)
        return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    // No page cache: every read of the loop device reaches us as it was
    // asked, so that only the chosen sectors are slow or bad.
    file->direct_io = 1;
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    const std::int64_t first = offset / kSector;
    const std::int64_t last = (offset + static_cast<std::int64_t>(size) - 1) / kSector;
    long delay = 0;
    const std::string* hold = nullptr;
    for (std::int64_t sector = first; sector <= last; ++sector) {
        if (g_config.failing.count(sector) != 0)
            return -EIO;
        if (const auto it = g_config.delays.find(sector); it != g_config.delays.end())
            delay = std::max(delay, it->second);
        if (const auto it = g_config.holds.find(sector); it != g_config.holds.end())
            hold = &it->second;
    }
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (hold != nullptr)
        Hold(*hold);
    const ssize_t n = ::pread(g_config.backing, buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT [eio:SECTOR[-LAST]]... [delay:SECTOR:MS]... [hold:SECTOR:FOLDER]...\n", argv[0]);
        return 2;
    }
    g_config.backing = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (g_config.backing < 0 || ::fstat(g_config.backing, &info) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    g_config.size = info.st_size;
    for (int i = 3; i < argc; ++i) {
        long long sector = 0;
        long long last = 0;
        long milliseconds = 0;
        int folderAt = 0;
        if (std::sscanf(argv[i], "hold:%lld:%n", &sector, &folderAt) == 1 && folderAt > 0) {
            g_config.holds[sector] = argv[i] + folderAt;
        } else if (std::sscanf(argv[i], "eio:%lld-%lld", &sector, &last) == 2) {
            if (sector > last) {
                std::fprintf(stderr, "empty range %s\n", argv[i]);
                return 2;
            }
            for (; sector <= last; ++sector)
                g_config.failing.insert(sector);
        } else if (std::sscanf(argv[i], "eio:%lld", &sector) == 1) {
            g_config.failing.insert(sector);
        } else if (std::sscanf(argv[i], "delay:%lld:%ld", &sector, &milliseconds) == 2) {
            g_config.delays[sector] = milliseconds;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    // Foreground; others (root's loop driver) may read; read-only.
    std::vector<char*> fuseArgs{argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"),
                                const_cast<char*>("ro,allow_other,default_permissions"), argv[2]};
    return fuse_main(static_cast<int>(fuseArgs.size()), fuseArgs.data(), &operations, nullptr);
}
