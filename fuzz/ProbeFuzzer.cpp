// Arbitrary disk bytes and sector sizes through the probe, the layout and
// sector reads: nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/CFatDisk.h"
#include "tests/support/CTestDeviceLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    // Sector sizes from 1 to 8192 bytes, common ones and odd ones alike.
    const std::uint32_t sectorSize = 1 + ((static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8)) & 0x1FFF);
    const std::uint8_t flags = data[2];
    CTestDeviceLayer devices;
    auto& drive = devices.AddBytes(0, std::vector<std::uint8_t>(data + 3, data + size));
    drive.bytesPerSector = sectorSize;
    drive.mediaType = flags & 0x0F;
    if (flags & 0x10)
        drive.reportedSize = static_cast<std::int64_t>(size) << 40;
    CFatDisk disk;
    if (!disk.Probe("PHYSICALDRIVE0"))
        return 0;
    if (flags & 0x20)
        drive.bytesPerSector = sectorSize * 2;  // another medium after the probe
    FatLayout layout;
    VolumeStart start;
    DriveInfo info;
    disk.GetVolumeStart(start);
    disk.GetDriveInfo(info);
    disk.GetMediaTypeText();
    std::vector<std::uint8_t> sector(info.bytesPerSector);
    disk.ReadSectorAt(0, sector.data());
    if (disk.GetLayout(layout)) {
        disk.ReadSectorAt(layout.fat1Start, sector.data());
        disk.ReadSectorAt(layout.rootStart, sector.data());
    }
    return 0;
}
