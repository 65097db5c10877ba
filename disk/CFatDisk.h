#pragma once

#include <cstdint>
#include <memory>

#include "CRawDisk.h"
#include "DriveInfo.h"
#include "FatLayout.h"
#include "MediaClass.h"
#include "VolumeStart.h"
#include "platform/CString.h"

// The volume object: binds to a drive by a probe, keeps the drive facts and a
// copy of the FAT or exFAT boot record, and answers the rest of the system
// from them.
// No device stays open between calls.
class CFatDisk {
public:
    bool Probe(const CString& driveName);
    void Reset();

    bool GetDriveInfo(DriveInfo& info) const;
    bool GetVolumeStart(VolumeStart& start) const;
    CString GetMediaTypeText() const;
    // Reads the sector at `offset` (a multiple of the sector size) into
    // `destination`, which holds the sector size that GetDriveInfo reports.
    bool ReadSectorAt(std::int64_t offset, std::uint8_t* destination);
    bool GetLayout(FatLayout& layout) const;
    // Reads `count` sectors from `offset` (a multiple of the sector size)
    // into `destination`, which holds `count` times the sector size, with
    // the drive opened once. False when any of them could not be read, the
    // medium changed since the probe, or the drive now reports another
    // sector size; `destination` may then hold some of the sectors. Callers
    // that must know which sectors failed read them one by one.
    bool ReadSectorsAt(std::int64_t offset, std::uint32_t count, std::uint8_t* destination);

private:
    bool ReadSector(DeviceHandle handle, std::int64_t offset, const std::uint8_t*& sector);

    std::unique_ptr<std::uint8_t[]> m_bootCopy;
    bool m_exFat = false;  // m_bootCopy is an exFAT boot sector
    bool m_valid = false;
    MediaClass m_mediaClass = kMediaClassUnknown;
    std::int64_t m_diskSize = 0;
    std::uint32_t m_bytesPerSector = 0;
    CString m_driveName;
    // The identity of the medium that the probe found in the drive.
    std::uint64_t m_mediumId = 0;
    std::int64_t m_volumeStart = 0;
    CRawDisk m_rawDisk;
};
