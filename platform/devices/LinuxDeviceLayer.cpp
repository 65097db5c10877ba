#include "LinuxDeviceLayer.h"

#include "SysBlock.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

unsigned long long DeviceNumber(const fs::path& dir)
{
    const std::string dev = ReadFirstLine(dir / "dev");
    const auto colon = dev.find(':');
    if (colon == std::string::npos)
        return ~0ULL;
    try {
        return (std::stoull(dev.substr(0, colon)) << 20) | std::stoull(dev.substr(colon + 1));
    } catch (...) {
        return ~0ULL;
    }
}

}  // namespace

CLinuxDeviceLayer::CLinuxDeviceLayer(std::string sysBlockDir, std::string devDir)
    : m_sysBlockDir(std::move(sysBlockDir)), m_devDir(std::move(devDir))
{
}

std::vector<CLinuxDeviceLayer::BlockDevice> CLinuxDeviceLayer::ListDrives() const
{
    std::vector<BlockDevice> drives;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(m_sysBlockDir, error)) {
        const std::string name = entry.path().filename().string();
        const fs::path dir = entry.path();
        // RAM disks, compressed swap and assembled or mapped volumes are no
        // drives a user plugs in or images; partitions never appear here.
        if (StartsWith(name, "ram") || StartsWith(name, "zram") || StartsWith(name, "dm-") || StartsWith(name, "md"))
            continue;
        BlockDevice drive{name, 0, DeviceNumber(dir)};
        if (StartsWith(name, "loop")) {
            if (ReadFirstLine(dir / "loop" / "backing_file").empty())
                continue;  // a loop device with nothing attached
            drive.group = 2;
        } else if (ReadFirstLine(dir / "removable") == "1" || IsMemoryCard(name)) {
            drive.group = 1;
        } else if (fs::exists(dir / "device", error)) {
            drive.group = 0;
        } else {
            continue;
        }
        drives.push_back(drive);
    }
    std::sort(drives.begin(), drives.end(), [](const BlockDevice& a, const BlockDevice& b) {
        return a.group != b.group ? a.group < b.group : a.deviceNumber < b.deviceNumber;
    });
    return drives;
}

std::vector<CLinuxDeviceLayer::BlockDevice> CLinuxDeviceLayer::GetDriveTable() const
{
    std::lock_guard lock(m_mutex);
    if (!m_pinned)
        m_pinned = ListDrives();
    return *m_pinned;
}

std::optional<std::string> CLinuxDeviceLayer::ResolveDevicePath(const CString& devicePath) const
{
    const int number = DriveNumberOfPath(devicePath);
    if (number < 0)
        return std::nullopt;
    const auto drives = GetDriveTable();
    if (static_cast<std::size_t>(number) >= drives.size())
        return std::nullopt;
    // The number keeps naming the device it named in the first table, by its
    // device number: a stick plugged in or an image detached later never
    // moves it to another disk. A device that is gone names nothing.
    const BlockDevice& pinned = drives[static_cast<std::size_t>(number)];
    const fs::path pinnedDir = fs::path(m_sysBlockDir) / pinned.name;
    std::error_code error;
    if (DeviceNumber(pinnedDir) == pinned.deviceNumber)
        return pinned.name;
    for (const auto& entry : fs::directory_iterator(m_sysBlockDir, error))
        if (DeviceNumber(entry.path()) == pinned.deviceNumber)
            return entry.path().filename().string();
    return std::nullopt;
}

bool CLinuxDeviceLayer::GetDevicePath(const CString& devicePath, std::string& path)
{
    const auto name = ResolveDevicePath(devicePath);
    if (!name)
        return false;
    path = m_devDir + "/" + *name;
    return true;
}

DeviceHandle CLinuxDeviceLayer::Open(const CString& devicePath)
{
    const auto name = ResolveDevicePath(devicePath);
    if (!name)
        return INVALID_HANDLE_VALUE;
    const std::string path = m_devDir + "/" + *name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    // Handles are descriptors plus one, so that no open device is ever the
    // null handle.
    const DeviceHandle handle = static_cast<DeviceHandle>(fd) + 1;
    std::lock_guard lock(m_mutex);
    m_open[handle] = OpenDevice{fd, *name};
    return handle;
}

std::optional<CLinuxDeviceLayer::OpenDevice> CLinuxDeviceLayer::Find(DeviceHandle handle) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_open.find(handle);
    return it == m_open.end() ? std::nullopt : std::optional(it->second);
}

bool CLinuxDeviceLayer::Lock(DeviceHandle handle)
{
    // The advisory whole-device lock that udev and partitioning tools honour;
    // never waits for another holder.
    const auto device = Find(handle);
    return device && ::flock(device->fd, LOCK_EX | LOCK_NB) == 0;
}

void CLinuxDeviceLayer::Dismount(DeviceHandle)
{
    // Deliberately nothing: this tool never unmounts a file system.
}

void CLinuxDeviceLayer::Release(DeviceHandle handle)
{
    int fd;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_open.find(handle);
        if (it == m_open.end())
            return;
        fd = it->second.fd;
        m_open.erase(it);
    }
    ::close(fd);  // also drops the lock
}

int CLinuxDeviceLayer::MediaTypeOf(const std::string& name) const
{
    return MediaTypeOfDisk(fs::path(m_sysBlockDir) / name);
}

bool CLinuxDeviceLayer::GetGeometry(DeviceHandle handle, DiskGeometry& geometry)
{
    const auto device = Find(handle);
    if (!device)
        return false;
    int sectorSize = 0;
    if (::ioctl(device->fd, BLKSSZGET, &sectorSize) != 0 || sectorSize <= 0)
        return false;
    DiskGeometry result;
    result.bytesPerSector = static_cast<std::uint32_t>(sectorSize);
    result.mediaType = MediaTypeOf(device->name);
    hd_geometry hd{};
    if (::ioctl(device->fd, HDIO_GETGEO, &hd) == 0) {
        result.cylinders = hd.cylinders;
        result.tracksPerCylinder = hd.heads;
        result.sectorsPerTrack = hd.sectors;
    }
    geometry = result;
    return true;
}

bool CLinuxDeviceLayer::GetDiskSizeEx(DeviceHandle handle, std::int64_t& diskSize)
{
    const auto device = Find(handle);
    std::uint64_t size = 0;
    if (!device || ::ioctl(device->fd, BLKGETSIZE64, &size) != 0)
        return false;
    diskSize = static_cast<std::int64_t>(size);
    return true;
}

unsigned CLinuxDeviceLayer::GetVersionMajor()
{
    // Linux has no such number; any kernel we run on answers the extended size
    // query, which the volume model uses from version 5 on.
    return 10;
}

bool CLinuxDeviceLayer::SetPosition(DeviceHandle handle, std::int64_t offset)
{
    const auto device = Find(handle);
    return device && ::lseek(device->fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool CLinuxDeviceLayer::Read(DeviceHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    const auto device = Find(handle);
    if (!device)
        return false;
    ssize_t n;
    do {
        n = ::read(device->fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    bytesRead = static_cast<std::uint32_t>(n);
    return true;
}

std::uint64_t CLinuxDeviceLayer::GetMediumId(DeviceHandle handle)
{
    // The kernel's disk sequence number: unique for the boot, and new
    // whenever a medium is inserted or a loop device attached anew.
#ifndef BLKGETDISKSEQ
    constexpr unsigned long BLKGETDISKSEQ = _IOR(0x12, 128, __u64);
#endif
    const auto device = Find(handle);
    if (!device)
        return 0;
    __u64 sequence = 0;
    if (::ioctl(device->fd, BLKGETDISKSEQ, &sequence) == 0)
        return sequence;
    try {
        return std::stoull(ReadFirstLine(fs::path(m_sysBlockDir) / device->name / "diskseq"));
    } catch (...) {
        return 0;
    }
}
