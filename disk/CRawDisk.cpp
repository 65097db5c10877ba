#include "CRawDisk.h"

#include <new>

namespace {

// Unbuffered reads want the buffer aligned to the logical block size; 4096
// covers every sector size in use.
constexpr std::align_val_t kSectorAlignment{4096};

bool IsNoDevice(DeviceHandle handle)
{
    return handle == INVALID_HANDLE_VALUE || handle == 0;
}

}  // namespace

void CRawDisk::AlignedFree::operator()(std::uint8_t* block) const
{
    ::operator delete[](block, kSectorAlignment);
}

DeviceHandle CRawDisk::Open(const CString& driveName)
{
    CDeviceLayer& layer = GetDeviceLayer();
    const DeviceHandle handle = layer.Open(CString("\\\\.\\") + driveName);
    if (IsNoDevice(handle))
        return INVALID_HANDLE_VALUE;
    if (!layer.Lock(handle)) {
        layer.Release(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool CRawDisk::Close(DeviceHandle handle)
{
    if (IsNoDevice(handle))
        return false;
    CDeviceLayer& layer = GetDeviceLayer();
    layer.Dismount(handle);
    layer.Release(handle);
    return true;
}

std::uint32_t CRawDisk::GetBytesPerSector(DeviceHandle handle)
{
    DiskGeometry geometry;
    return GetDeviceLayer().GetGeometry(handle, geometry) ? geometry.bytesPerSector : 0;
}

std::int64_t CRawDisk::GetDiskSize(DeviceHandle handle)
{
    CDeviceLayer& layer = GetDeviceLayer();
    if ((layer.GetVersionMajor() & 0xFF) >= 5) {
        std::int64_t size = 0;
        return layer.GetDiskSizeEx(handle, size) ? size : 0;
    }
    // Older systems had no size query; the product of the geometry, each count
    // increased by one, is what they reported as the size.
    DiskGeometry geometry;
    if (!layer.GetGeometry(handle, geometry))
        return 0;
    const std::uint64_t perCylinder = static_cast<std::uint64_t>(geometry.tracksPerCylinder + 1U) * (geometry.sectorsPerTrack + 1U);
    const std::uint64_t cylinders = static_cast<std::uint64_t>(geometry.cylinders) + 1U;
    return static_cast<std::int64_t>(perCylinder * cylinders * geometry.bytesPerSector);
}

MediaClass CRawDisk::GetMediaClass(DeviceHandle handle)
{
    DiskGeometry geometry;
    if (!GetDeviceLayer().GetGeometry(handle, geometry))
        return kMediaClassUnknown;
    switch (geometry.mediaType) {
    case kMediaUnknown:
        return kMediaClassUnknown;
    case kMediaRemovable:
        return kMediaClassRemovable;
    case kMediaFixed:
        return kMediaClassFixed;
    default:
        return kMediaClassFloppy;
    }
}

bool CRawDisk::ReadSector(DeviceHandle handle, std::int64_t offset, const std::uint8_t*& sector)
{
    const std::uint32_t size = GetBytesPerSector(handle);
    CDeviceLayer& layer = GetDeviceLayer();
    const bool positioned = layer.SetPosition(handle, offset);
    if (size == 0 || !positioned)
        return false;
    m_buffer.reset();
    m_buffer.reset(new (kSectorAlignment) std::uint8_t[size]);
    m_bufferSize = size;
    std::uint32_t bytesRead = 0;
    if (!layer.Read(handle, m_buffer.get(), size, bytesRead) || bytesRead != size)
        return false;
    sector = m_buffer.get();
    return true;
}
