#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disk/CFatDisk.h"
#include "files/CChainSteps.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "mapfile/CMapfile.h"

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
    // The mapfile stays: see SetMapfile.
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
    // The ddrescue mapfile laid over the drive, and the name it was opened
    // by (for a status line); null and empty drop it. Its positions are on
    // the drive, not in a volume, so it holds for every volume of the drive
    // and Forget keeps it; the main window drops it when another drive (or
    // another medium in it) is chosen, since another drive's bytes are not
    // the ones ddrescue read.
    void SetMapfile(std::shared_ptr<const CMapfile> mapfile, std::string name);
    // Null when no mapfile is laid over the drive.
    const CMapfile* GetMapfile() const { return m_mapfile.get(); }
    const std::string& GetMapfileName() const { return m_mapfileName; }

    static bool ClusterOfAddress(const VolumeGeometry& geometry, std::int64_t address, std::uint32_t& cluster);

private:
    bool MakeSource();

    CFatDisk& m_disk;
    FatLayout m_layout;
    std::unique_ptr<CDiskWalkSource> m_source;
    std::unique_ptr<CChainSteps> m_steps;
    std::unique_ptr<CFileWalk> m_walk;
    std::shared_ptr<const CMapfile> m_mapfile;
    std::string m_mapfileName;
};
