// The file walk from the command line, over an image file through the image
// file devices as the window reads a drive, for the whole-process comparison
// with fls (files-vs-fls.sh).
//   files-walk [--list] IMAGE
// Without --list it prints one line: the rows, the unreadable sectors, the
// bytes the walk keeps (its own count and the heap's), and per file.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/devices/ImageFileDevices.h"

namespace {

const char* StateText(FileState state)
{
    switch (state) {
    case FileState::kOk: return "ok";
    case FileState::kDeleted: return "deleted";
    case FileState::kChainEndsEarly: return "ends-early";
    case FileState::kCrossLinked: return "cross-linked";
    case FileState::kChainLoops: return "loops";
    case FileState::kFolderMetTwice: return "folder-twice";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv)
{
    bool list = false;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--list") == 0) {
        list = true;
        ++arg;
    }
    if (arg + 1 != argc) {
        std::fprintf(stderr, "usage: files-walk [--list] IMAGE\n");
        return 2;
    }
    CInlineDeviceCalls inlineCalls;
    // The image is the only drive.
    CImageFileDevices imageFiles;
    const CScopedDeviceLayer installed(imageFiles);
    const auto registered = imageFiles.Register({argv[arg]});
    if (registered.empty() || registered[0].driveName.IsEmpty()) {
        std::fprintf(stderr, "files-walk: %s: %s\n", argv[arg], registered.empty() ? "?" : registered[0].reason.c_str());
        return 1;
    }
    CFatDisk disk;
    FatLayout layout;
    if (!disk.Probe(registered[0].driveName) || !disk.GetLayout(layout)) {
        std::fprintf(stderr, "files-walk: %s: no FAT or exFAT volume\n", argv[arg]);
        return 1;
    }
    CDiskWalkSource source(disk);
    // Blocks of 128 KiB and more are mapped apart from the heap: count both.
    const std::size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    CFileWalk walk;
    if (!walk.Start(source, layout)) {
        std::fprintf(stderr, "files-walk: %s: the volume cannot be walked\n", argv[arg]);
        return 1;
    }
    while (walk.Step()) {
    }
    const std::size_t heapAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
    const WalkProgress progress = walk.GetProgress();
    if (list) {
        for (std::size_t i = 1; i < walk.GetRowCount(); ++i) {
            const FileRow& row = walk.GetRow(i);
            std::string chain;
            for (const ClusterRun& run : walk.GetRuns(i))
                chain += " " + std::to_string(run.first) + "+" + std::to_string(run.count);
            std::printf("%s\t%c\t%llu\t%u\t%u\t%s\t%s\n", walk.GetPath(i).GetString(), row.IsDirectory() ? 'd' : 'r',
                        static_cast<unsigned long long>(row.size), row.firstCluster, row.clusterCount,
                        StateText(row.state), chain.c_str());
        }
        return 0;
    }
    const std::size_t files = walk.GetRowCount() - 1;
    std::printf("rows %zu unreadable %llu kept %zu heap %zd per-file %.1f heap-per-file %.1f\n", files,
                static_cast<unsigned long long>(progress.unreadableSectors), walk.GetMemoryBytes(),
                static_cast<std::ptrdiff_t>(heapAfter - heapBefore),
                files ? static_cast<double>(walk.GetMemoryBytes()) / static_cast<double>(files) : 0.0,
                files ? static_cast<double>(heapAfter - heapBefore) / static_cast<double>(files) : 0.0);
    return 0;
}
