#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "inspect/CStructureInspector.h"
#include "inspect/CWalkOwners.h"
#include "platform/devices/DeviceWorker.h"
#include "tests/support/CTestDeviceLayer.h"

// An image file as the structure window meets it: probed through the
// volume object as a drive of `sectorSize`-byte sectors, its partition
// table read, its files walked, and an inspector over all of it.
class CInspectedImage {
public:
    explicit CInspectedImage(const std::string& path, std::uint32_t sectorSize = 512);

    // The probe found the drive (a volume or not).
    bool Probed() const { return m_probed; }
    VolumeFacts Facts() const { return m_disk.GetVolumeFacts(); }
    // Binds the volume at byte `start`, as the partition window does.
    bool BindVolumeAt(std::int64_t start);
    // The rows of the sector that holds `address`, read through the volume object.
    StructureView Inspect(std::int64_t address, bool showAsDirectory = false);

private:
    void Rebuild();

    CInlineDeviceCalls m_inline;
    CTestDeviceLayer m_devices;
    CFatDisk m_disk;
    bool m_probed = false;
    DrivePartitions m_partitions;
    std::unique_ptr<CDiskWalkSource> m_source;
    std::unique_ptr<CFileWalk> m_walk;
    std::unique_ptr<CWalkOwners> m_owners;
    std::unique_ptr<CStructureInspector> m_inspector;
};

// The first row of that name, or null.
const StructureRow* FindRow(const StructureView& view, std::string_view name);
// Every row whose name ends in `suffix`, in order.
std::vector<const StructureRow*> RowsEndingIn(const StructureView& view, std::string_view suffix);
// A row's text as UTF-8, for messages and comparisons with the tools' words.
std::string Utf8(const CString& text);
// All rows as the shell prints them, for a failure's message.
std::string Dump(const StructureView& view);
// Every byte of the sector in exactly one row of non-zero length.
bool CoversExactly(const StructureView& view, std::uint32_t sectorSize);
