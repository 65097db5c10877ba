#pragma once

#include <map>
#include <mutex>

#include "DeviceLayer.h"
#include "DriveCatalogue.h"

class CImageFileDevices;

// The program's one view of its drives: routes each drive name to the
// block-device layer (PHYSICALDRIVE0 to 9) or to the image files, and every
// later call on a handle to the layer that opened it. Neither layer knows the
// other. It constructs neither: the application hands both in.
class CDeviceCatalogue final : public CDeviceLayer, public CDriveCatalogue {
public:
    CDeviceCatalogue(CDeviceLayer& blockDevices, CImageFileDevices& imageFiles);

    std::vector<RegisteredFile> AddFiles(const std::vector<std::string>& paths) override;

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

private:
    // The layer that opened `handle`; the block devices for a handle no
    // layer opened, which they refuse.
    CDeviceLayer& LayerOf(DeviceHandle handle) const;

    CDeviceLayer& m_blockDevices;
    CImageFileDevices& m_imageFiles;
    // Calls come from the device worker, and from a second one while a call
    // that was given up still runs.
    mutable std::mutex m_mutex;
    std::map<DeviceHandle, CDeviceLayer*> m_owners;
};
