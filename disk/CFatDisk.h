#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CRawDisk.h"
#include "DriveInfo.h"
#include "FatLayout.h"
#include "MediaClass.h"
#include "SpanRead.h"
#include "VolumeFacts.h"
#include "partitions/PartitionTable.h"
#include "SectorSizeCheck.h"
#include "VolumeStart.h"
#include "platform/text/CString.h"

// The partition table of the bound drive, with what the probe finds at the
// start of each partition.
struct DrivePartitions {
    bool valid = false;
    PartitionTable table;
    // For each row of the table: kFatType12, kFatType16, kFatType32 (as
    // GetLayout computes them) or kFatTypeExFat for a volume there, 0 for none.
    std::vector<FatType> fileSystems;
    // The row that starts at the volume shown now; -1 when none does.
    int shownRow = -1;
};

// The volume object: binds to a drive by a probe, keeps the drive facts and a
// copy of the FAT or exFAT boot record, and answers the rest of the system
// from them.
// No device stays open between calls.
class CFatDisk {
public:
    bool Probe(const CString& driveName);
    void Reset();

    bool GetDriveInfo(DriveInfo& info) const;
    // The drive info, volume start and layout at once, each valid only when
    // its own getter would succeed.
    VolumeFacts GetVolumeFacts() const;
    // The identity of the medium the last probe found in the drive; 0 when
    // the system does not tell.
    std::uint64_t GetMediumId() const { return m_mediumId; }
    bool GetVolumeStart(VolumeStart& start) const;
    // The drive's sector size against the one the kept boot record states.
    // False, with `check.valid` false, when no boot record is kept.
    bool GetSectorSizeCheck(SectorSizeCheck& check) const;
    CString GetMediaTypeText() const;
    // Reads the sector at `offset` (a multiple of the sector size) into
    // `destination`, which holds the sector size that GetDriveInfo reports.
    bool ReadSectorAt(std::int64_t offset, std::uint8_t* destination);
    // Reads `count` bytes, whole sectors, from `offset` into `destination`,
    // a block from CRawDisk::AllocateSpan, for callers that read far more
    // than a page. Opens and closes the drive as ReadSectorAt does, and tells
    // a failed read from a drive that is gone or holds another medium.
    SpanRead ReadSpanAt(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination);
    // ReadSpanAt in two halves: the read runs on the device worker between
    // them, while the caller works on what it read before. A started read
    // that is never finished does no harm; it only runs out.
    CStartedSpanRead StartSpanRead(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination) const;
    SpanRead FinishSpanRead(CStartedSpanRead& read) const;
    bool GetLayout(FatLayout& layout) const;
    // Reads `count` sectors from `offset` (a multiple of the sector size)
    // into `destination`, which holds `count` times the sector size, with
    // the drive opened once. False when any of them could not be read, the
    // medium changed since the probe, or the drive now reports another
    // sector size; `destination` may then hold some of the sectors. Callers
    // that must know which sectors failed read them one by one.
    bool ReadSectorsAt(std::int64_t offset, std::uint32_t count, std::uint8_t* destination);

    // Reads the drive's partition table and the file system at each row's
    // start. False, with `partitions.valid` false, when nothing is bound, the
    // drive does not open or holds another medium than the probe found.
    bool GetPartitions(DrivePartitions& partitions);
    // Binds the object to the volume at byte `start` (a sector boundary) of
    // the drive already probed, as if the probe had found it there: with the
    // boot record there kept, or none, a drive without a FAT volume. The drive
    // facts stay; a plain Probe brings back the default volume. False, and
    // nothing changed, when nothing is bound, `start` is no sector boundary,
    // or the drive does not open or holds another medium.
    bool BindVolumeAt(std::int64_t start);

private:
    bool ReadSector(DeviceHandle handle, std::int64_t offset, const std::uint8_t*& sector);
    // Keeps the sector at `offset` when it is a FAT or exFAT boot record.
    bool ReadBootRecord(DeviceHandle handle, std::int64_t offset);
    // The first entry of the GUID partition table that holds a boot record.
    void FindGptVolume(DeviceHandle handle);
    // Opens the drive when it still holds the medium the probe found.
    DeviceHandle OpenSameMedium();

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
    // The block that ReadSectorsAt reads into, kept from one call to the
    // next: a fresh block per call costs more than the copy out of it. A
    // read that a wait gave up on still holds it, and the next call then
    // takes a block of its own.
    std::shared_ptr<std::uint8_t> m_spanBlock;
    std::uint32_t m_spanBlockSize = 0;
};
