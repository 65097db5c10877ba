// Searches an image file or a block device from its first byte to its end
// for a pattern, through the real device layers, as the find window does:
// a probe, then one span read a chunk through the volume object. Prints the
// hit's address, or -1. For search-vs-dd.sh.
//
//   search-throughput [--worker] [--chunk BYTES] PATH PATTERN [hex|cp932|ascii|utf16]
//
// Device calls run inline unless --worker hands each to the device worker.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "disk/CFatDisk.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/devices/ImageFileDevices.h"
#include "search/CDiskSearchSource.h"
#include "search/CSearcher.h"

int main(int argc, char** argv)
{
    bool worker = false;
    std::uint32_t chunk = CSearcher::kDefaultChunkSize;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--worker") == 0)
            worker = true;
        else if (std::strcmp(argv[i], "--chunk") == 0 && i + 1 < argc)
            chunk = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0));
    }
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: search-throughput [--worker] [--chunk BYTES] PATH PATTERN [hex|cp932|ascii|utf16]\n");
        return 2;
    }
    const std::string path = argv[i];
    const std::string text = argv[i + 1];
    const std::string kind = argc - i > 2 ? argv[i + 2] : "hex";
    PatternEncoding encoding = PatternEncoding::HexBytes;
    if (kind == "cp932")
        encoding = PatternEncoding::CodePage932;
    else if (kind == "ascii")
        encoding = PatternEncoding::AsciiIgnoringCase;
    else if (kind == "utf16")
        encoding = PatternEncoding::Utf16Le;
    const SearchPattern pattern = ParsePattern(text, encoding);
    if (!pattern.valid) {
        std::fprintf(stderr, "search-throughput: %s\n", pattern.reason);
        return 2;
    }

    std::optional<CInlineDeviceCalls> inlineCalls;
    if (!worker)
        inlineCalls.emplace();
    // The file (or block device named by its path) is the only drive.
    CImageFileDevices files;
    const CScopedDeviceLayer installed(files);
    const auto registered = files.Register({path});
    if (registered.front().driveName.IsEmpty()) {
        std::fprintf(stderr, "search-throughput: %s: %s\n", path.c_str(), registered.front().reason.c_str());
        return 2;
    }
    CFatDisk disk;
    if (!disk.Probe(registered.front().driveName)) {
        std::fprintf(stderr, "search-throughput: %s does not open\n", path.c_str());
        return 2;
    }
    CDiskSearchSource source(disk);
    const auto began = std::chrono::steady_clock::now();
    CSearcher searcher(source, pattern, 0, source.GetSize(), SearchDirection::Forward, 0, chunk);
    SearchState state = searcher.GetState();
    while (state == SearchState::Running)
        state = searcher.Step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%lld\n", static_cast<long long>(searcher.GetHit()));
    std::fprintf(stderr, "%lld bytes in %.3f s, %.0f MB/s, %lld unreadable sectors\n", static_cast<long long>(searcher.GetBytesDone()), seconds,
                 searcher.GetBytesDone() / seconds / 1e6, static_cast<long long>(searcher.GetBadSectorCount()));
    return state == SearchState::Found || state == SearchState::NotFound ? 0 : 1;
}
