#pragma once

#include <cstdint>
#include <memory>

#include "disk/CFatDisk.h"
#include "files/CChainSteps.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"

// What the main window knows of the files of the volume on display: the
// steps along FAT1's chains and the walk of every folder with its map of
// clusters. Each is made when first asked for and kept until the volume
// changes, so that the map is built once per volume; Forget drops them.
class CVolumeFiles {
public:
    explicit CVolumeFiles(CFatDisk& disk);
    ~CVolumeFiles();
    CVolumeFiles(const CVolumeFiles&) = delete;
    CVolumeFiles& operator=(const CVolumeFiles&) = delete;

    // Drops the steps, the walk and its map: another drive or volume is shown.
    void Forget();
    // Null when the volume shown has no FAT layout the steps can read.
    CChainSteps* GetChainSteps();
    // The walk of the volume; `fresh` is true when it was (re)started now
    // and must be stepped to its end, false when a finished walk is kept.
    // Null when the volume cannot be walked.
    CFileWalk* GetWalk(bool& fresh);
    // The walk as it stands, without starting one; may be null.
    CFileWalk* PeekWalk() { return m_walk.get(); }

    // The cluster that holds `address`: false before the data area, past
    // its last cluster, or without a readable layout.
    static bool ClusterOfAddress(const VolumeGeometry& geometry, std::int64_t address, std::uint32_t& cluster);

private:
    bool MakeSource();

    CFatDisk& m_disk;
    FatLayout m_layout;
    std::unique_ptr<CDiskWalkSource> m_source;
    std::unique_ptr<CChainSteps> m_steps;
    std::unique_ptr<CFileWalk> m_walk;
};
