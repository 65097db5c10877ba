#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "tests/support/CTestDeviceLayer.h"

// What the file walk's tests share: real images made with mtools and the
// tests' exFAT writer, and a walk over them through the volume object, whose
// rows read as The Sleuth Kit's (tests/support/SleuthKit.h) do.
namespace walkimages {

// The sample tree: nested folders, long and Japanese names, a file
// fragmented around a freed cluster, and a deleted file (OLD.BAK).
// `fatArgs` are mkfs.fat's options and size in KiB.
bool MakeFatSample(const std::string& path, const std::vector<std::string>& fatArgs);
// The same tree in an exFAT volume of 8 MiB with clusters of `clusterSize`.
bool MakeExFatSample(const std::string& path, const char* clusterSize);

// The image as drive 0 of a test device layer, read through the volume
// object as the window reads it, walked to its end.
class ImageWalk {
public:
    explicit ImageWalk(const std::string& path);
    bool Walked() const { return m_walked; }
    CFileWalk& Walk() { return m_walk; }
    CFatDisk& Disk() { return m_disk; }
    CWalkSource& Source() { return *m_source; }
    const FatLayout& Layout() const { return m_layout; }

private:
    CTestDeviceLayer m_devices;
    CFatDisk m_disk;
    FatLayout m_layout;
    std::unique_ptr<CDiskWalkSource> m_source;
    CFileWalk m_walk;
    bool m_walked = false;
};

// The walk's row paths in UTF-8, for comparing with fls.
std::string Utf8Path(const CFileWalk& walk, std::size_t row);
// The row whose UTF-8 path is `path`; -1 when none.
long FindRow(const CFileWalk& walk, const std::string& path);

// A row's clusters one by one, in chain order.
std::vector<std::uint32_t> ClustersOf(const CFileWalk& walk, std::size_t row);

}  // namespace walkimages
