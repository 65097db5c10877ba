#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DeviceLayer.h"

// Raw disk access on Linux. The drive names PHYSICALDRIVE0 to PHYSICALDRIVE9
// stand for the whole-disk block devices of /sys/block: first the fixed disks
// backed by hardware, then removable media, then loop devices with a backing
// file, each group in device-number order. So the system disk comes first and
// an attached card or image last, as drive numbers run on the desktop the
// users know. The numbers are those of the first look (the start-up's drive
// search) for the layer's whole life, held by device number, so that plugging
// a stick in or detaching an image never moves a number to another disk.
// Devices are only ever opened read-only, and nothing is unmounted.
class CLinuxDeviceLayer final : public CDeviceLayer {
public:
    struct BlockDevice {
        std::string name;  // as in /sys/block, e.g. "sda", "mmcblk0", "loop3"
        int group = 0;     // 0 fixed, 1 removable, 2 loop device with a backing file
        unsigned long long deviceNumber = 0;
    };

    explicit CLinuxDeviceLayer(std::string sysBlockDir = "/sys/block", std::string devDir = "/dev");

    DeviceHandle Open(const CString& devicePath) override;
    bool Lock(DeviceHandle handle) override;
    void Dismount(DeviceHandle handle) override;
    void Release(DeviceHandle handle) override;
    bool GetGeometry(DeviceHandle handle, DiskGeometry& geometry) override;
    bool GetDiskSizeEx(DeviceHandle handle, std::int64_t& diskSize) override;
    unsigned GetVersionMajor() override;
    bool SetPosition(DeviceHandle handle, std::int64_t offset) override;
    bool Read(DeviceHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) override;
    std::uint64_t GetMediumId(DeviceHandle handle) override;
    bool GetDevicePath(const CString& devicePath, std::string& path) override;

    // The drives in number order, as found in the sysfs folder now.
    std::vector<BlockDevice> ListDrives() const;
    // The drives as numbered for this layer's whole life: the list as it was
    // at the first look (the start-up's drive search).
    std::vector<BlockDevice> GetDriveTable() const;
    // The /sys/block name behind a device path, or nothing when the path names
    // no drive or its device is gone.
    std::optional<std::string> ResolveDevicePath(const CString& devicePath) const;

private:
    struct OpenDevice {
        int fd = -1;
        std::string name;
    };
    std::optional<OpenDevice> Find(DeviceHandle handle) const;
    int MediaTypeOf(const std::string& name) const;

    std::string m_sysBlockDir;
    std::string m_devDir;
    // Calls come from the device worker, and from a second one while a call
    // that was given up still runs.
    mutable std::mutex m_mutex;
    std::map<DeviceHandle, OpenDevice> m_open;
    mutable std::optional<std::vector<BlockDevice>> m_pinned;
};
