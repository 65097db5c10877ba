#pragma once

#include <cstdint>
#include <memory>

#include "CRawDisk.h"
#include "DriveInfo.h"
#include "FatLayout.h"
#include "MediaClass.h"
#include "SpanRead.h"
#include "VolumeStart.h"
#include "platform/text/CString.h"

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
    // Reads `count` bytes, whole sectors, from `offset` into `destination`,
    // a block from CRawDisk::AllocateSpan, for callers that read far more
    // than a page. Opens and closes the drive as ReadSectorAt does, and tells
    // a failed read from a drive that is gone or holds another medium.
    SpanRead ReadSpanAt(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination);
    bool GetLayout(FatLayout& layout) const;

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
