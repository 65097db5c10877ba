#include "CFuzzDisk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "disk/bytes/LittleEndian.h"
#include "platform/devices/DeviceWorker.h"

namespace {

constexpr std::size_t kFirstPartitionLba = 454;
// Far enough for a volume at sector 2048 of 4096-byte sectors, near enough
// that filling the gap costs little per run.
constexpr std::uint64_t kFarthestVolume = 8u << 20;

enum Condition : std::uint8_t {
    kHugeReportedSize = 4,  // the drive reports far more than the medium holds
    kFailsAfterSector0 = 5,
    kFailsGeometry = 6,
    kMediumChanged = 7,  // another sector size after the probe
};

void LayOutDisk(const std::uint8_t* data, std::size_t size, std::uint32_t bytesPerSector,
                std::vector<std::uint8_t>& disk)
{
    disk.clear();
    if (size > bytesPerSector && size >= kFirstPartitionLba + 4) {
        const std::uint64_t start = std::uint64_t{ReadLe32(data + kFirstPartitionLba)} * bytesPerSector;
        if (start > bytesPerSector && start <= kFarthestVolume) {
            disk.assign(data, data + bytesPerSector);
            disk.resize(start);
            disk.insert(disk.end(), data + bytesPerSector, data + size);
            return;
        }
    }
    disk.assign(data, data + size);
}

}  // namespace

CTestDeviceLayer& CFuzzDisk::Devices()
{
    struct Installed {
        Installed() { devices.AddBytes(0, {}); }
        // A fuzzer has no window to keep painted: a thread hand-off per
        // device call would only cost runs.
        CInlineDeviceCalls inlineCalls;
        CTestDeviceLayer devices;
    };
    static Installed installed;
    return installed.devices;
}

bool CFuzzDisk::Load(const std::uint8_t* data, std::size_t size, std::size_t headerSize)
{
    if (size < 1 + headerSize)
        return false;
    const std::uint8_t driveByte = data[0];
    m_header = data + 1;
    const std::uint32_t bytesPerSector = kSectorSizes[driveByte & 7];
    const std::size_t diskOffset = 1 + headerSize;
    CTestDeviceLayer& devices = Devices();
    devices.ClearLog();
    // A fresh drive of the defaults, with the last run's bytes for room.
    std::vector<std::uint8_t> bytes = std::move(devices.GetDrive(0).bytes);
    LayOutDisk(data + diskOffset, size - diskOffset, bytesPerSector, bytes);
    auto& drive = devices.AddBytes(0, std::move(bytes));
    drive.bytesPerSector = bytesPerSector;
    static constexpr int kMediaTypes[] = {kMediaRemovable, kMediaFixed, kMediaF3_1Pt44_512, kMediaUnknown};
    drive.mediaType = kMediaTypes[(driveByte >> 3) & 3];
    switch (driveByte >> 5) {
    case kHugeReportedSize:
        // Saturated below the sign bit: a drive of 8 MiB or more would
        // otherwise report a negative size, which no device does.
        drive.reportedSize = std::min<std::int64_t>(static_cast<std::int64_t>(drive.bytes.size()), INT64_MAX >> 40) << 40;
        break;
    case kFailsAfterSector0:
        drive.failReadsFrom = bytesPerSector;
        break;
    case kFailsGeometry:
        drive.failGeometry = true;
        break;
    case kMediumChanged:
        m_changeMedium = true;
        break;
    default:
        break;
    }
    return true;
}

bool CFuzzDisk::Probe()
{
    const bool probed = m_disk.Probe("PHYSICALDRIVE0");
    if (m_changeMedium)
        Devices().GetDrive(0).bytesPerSector *= 2;
    return probed;
}
