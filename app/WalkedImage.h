#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disk/CFatDisk.h"
#include "disk/VolumeFacts.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"

// IMAGE as the mapfile modes of the shell read it: registered as a drive,
// probed as the window probes it (the volume in sector 0 or in the first
// partition that holds one), and its files walked to the end. The device
// calls must run inline (CInlineDeviceCalls) while it is used.
class CWalkedImage {
public:
    // False, with `reason` in a sentence that starts with the image's name,
    // when the image cannot be opened or read or holds no FAT or exFAT
    // volume.
    bool Open(const std::string& image, std::uint32_t sectorSize, std::string& reason);

    const VolumeFacts& GetFacts() const { return m_facts; }
    const CFileWalk& GetWalk() const { return *m_walk; }
    // The walk reached its end with every sector read: nothing is missing
    // from its rows.
    bool IsComplete() const { return m_complete; }
    // The walk's sectors that could not be read, each counted once.
    std::uint64_t GetUnreadableSectors() const { return m_unreadable; }

private:
    CFatDisk m_disk;
    VolumeFacts m_facts;
    std::unique_ptr<CDiskWalkSource> m_source;
    std::unique_ptr<CFileWalk> m_walk;
    bool m_complete = false;
    std::uint64_t m_unreadable = 0;
};
