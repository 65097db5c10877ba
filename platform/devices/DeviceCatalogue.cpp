/*
 * Sends device calls to one of two layers and holds the pointer to the installed drive catalogue.
 * Open picks the layer by name and records it under the new handle; calls on that handle look the
 * layer up there until Release removes the record. The mutex guards only this record, not the
 * calls into the layers.
 */
#include "DeviceCatalogue.h"

#include "ImageFileDevices.h"

namespace {
// Null until a catalogue is installed; it is not owned here.
CDriveCatalogue* s_catalogue = nullptr;
}  // namespace

CDriveCatalogue* GetDriveCatalogue()
{
    return s_catalogue;
}

void InstallDriveCatalogue(CDriveCatalogue* catalogue)
{
    s_catalogue = catalogue;
}

// The previous catalogue is put back on destruction, so nested scopes must end in reverse order.
CScopedDriveCatalogue::CScopedDriveCatalogue(CDriveCatalogue& catalogue) : m_previous(s_catalogue)
{
    s_catalogue = &catalogue;
}

CScopedDriveCatalogue::~CScopedDriveCatalogue()
{
    s_catalogue = m_previous;
}

// Only references are kept, so both layers must outlive this object.
CDeviceCatalogue::CDeviceCatalogue(CDeviceLayer& blockDevices, CImageFileDevices& imageFiles)
    : m_blockDevices(blockDevices), m_imageFiles(imageFiles)
{
}

std::vector<RegisteredFile> CDeviceCatalogue::AddFiles(const std::vector<std::string>& paths)
{
    return m_imageFiles.Register(paths);
}

// The lock ends with the lookup, so a slow read does not hold up calls on other handles. The
// reference stays good afterwards because it names the layer, not the map entry.
CDeviceLayer& CDeviceCatalogue::LayerOf(DeviceHandle handle) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_owners.find(handle);
    return it != m_owners.end() ? *it->second : m_blockDevices;
}

DeviceHandle CDeviceCatalogue::Open(const CString& devicePath)
{
    CDeviceLayer& layer = m_imageFiles.Names(devicePath) ? static_cast<CDeviceLayer&>(m_imageFiles) : m_blockDevices;
    const DeviceHandle handle = layer.Open(devicePath);
    // Both values count as a failed open and get no owner.
    if (handle != INVALID_HANDLE_VALUE && handle != 0) {
        std::lock_guard lock(m_mutex);
        m_owners[handle] = &layer;
    }
    return handle;
}

bool CDeviceCatalogue::GetDevicePath(const CString& devicePath, std::string& path)
{
    CDeviceLayer& layer = m_imageFiles.Names(devicePath) ? static_cast<CDeviceLayer&>(m_imageFiles) : m_blockDevices;
    return layer.GetDevicePath(devicePath, path);
}

bool CDeviceCatalogue::Lock(DeviceHandle handle)
{
    return LayerOf(handle).Lock(handle);
}

void CDeviceCatalogue::Dismount(DeviceHandle handle)
{
    LayerOf(handle).Dismount(handle);
}

void CDeviceCatalogue::Release(DeviceHandle handle)
{
    // Forgotten before the layer lets the handle go: once released, either
    // layer may hand out the same handle again at its next open.
    CDeviceLayer* layer = &m_blockDevices;
    {
        // Finding and erasing under one lock lets only one of two concurrent releases take the
        // record. A handle without one goes to the block devices.
        std::lock_guard lock(m_mutex);
        if (const auto it = m_owners.find(handle); it != m_owners.end()) {
            layer = it->second;
            m_owners.erase(it);
        }
    }
    layer->Release(handle);
}

bool CDeviceCatalogue::GetGeometry(DeviceHandle handle, DiskGeometry& geometry)
{
    return LayerOf(handle).GetGeometry(handle, geometry);
}

bool CDeviceCatalogue::GetDiskSizeEx(DeviceHandle handle, std::int64_t& diskSize)
{
    return LayerOf(handle).GetDiskSizeEx(handle, diskSize);
}

unsigned CDeviceCatalogue::GetVersionMajor()
{
    // There is no handle to choose by, so the block devices answer.
    return m_blockDevices.GetVersionMajor();
}

bool CDeviceCatalogue::SetPosition(DeviceHandle handle, std::int64_t offset)
{
    return LayerOf(handle).SetPosition(handle, offset);
}

bool CDeviceCatalogue::Read(DeviceHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead)
{
    return LayerOf(handle).Read(handle, buffer, count, bytesRead);
}

std::uint64_t CDeviceCatalogue::GetMediumId(DeviceHandle handle)
{
    return LayerOf(handle).GetMediumId(handle);
}
