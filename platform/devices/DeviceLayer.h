#pragma once

#include <cstdint>
#include <string>

#include "platform/text/CString.h"

// The operating system's raw disk access, as the volume model needs it: open
// a whole drive by device path, lock it, query its geometry, position and read.
// One layer is installed for the whole process: the application installs its
// catalogue of drives at start-up, tests install their own for the span of a
// test, and before either there are no drives. Only CRawDisk calls it,
// from the device worker: a layer must take calls from more than one thread,
// since a call that never returns keeps its thread while the next call runs
// on another.

using DeviceHandle = std::intptr_t;
// Both this and a null handle stand for "no device".
inline constexpr DeviceHandle INVALID_HANDLE_VALUE = -1;

// Media type codes as the drive geometry reports them.
inline constexpr int kMediaUnknown = 0;
inline constexpr int kMediaF3_1Pt44_512 = 2;  // a 3.5-inch 1.44 MB floppy
inline constexpr int kMediaRemovable = 11;
inline constexpr int kMediaFixed = 12;

struct DiskGeometry {
    std::int64_t cylinders = 0;
    int mediaType = kMediaUnknown;
    std::uint32_t tracksPerCylinder = 0;
    std::uint32_t sectorsPerTrack = 0;
    std::uint32_t bytesPerSector = 0;
};

class CDeviceLayer {
public:
    virtual ~CDeviceLayer() = default;

    // Opens the device read-only, bypassing the system's cache. Returns
    // INVALID_HANDLE_VALUE (or a null handle) when there is no such device.
    virtual DeviceHandle Open(const CString& devicePath) = 0;
    virtual bool Lock(DeviceHandle handle) = 0;
    virtual void Dismount(DeviceHandle handle) = 0;
    virtual void Release(DeviceHandle handle) = 0;
    virtual bool GetGeometry(DeviceHandle handle, DiskGeometry& geometry) = 0;
    virtual bool GetDiskSizeEx(DeviceHandle handle, std::int64_t& diskSize) = 0;
    // The major version of the running system.
    virtual unsigned GetVersionMajor() = 0;
    virtual bool SetPosition(DeviceHandle handle, std::int64_t offset) = 0;
    // Reads into a buffer aligned as unbuffered reads need (4096 bytes).
    virtual bool Read(DeviceHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) = 0;
    // The identity of the medium now in the drive: it changes whenever a
    // medium is inserted or an image attached anew. 0 when unknown.
    virtual std::uint64_t GetMediumId(DeviceHandle handle) = 0;
    // The file behind a device path: a block device's node or an image
    // file's absolute path. Only for keeping saved files off the medium
    // being read; no drive list ever shows it. False for a path that names
    // nothing the layer knows, or nothing in the file system.
    virtual bool GetDevicePath(const CString& devicePath, std::string& path) = 0;
};

// The drive number 0 to 9 that a device path "\\.\PHYSICALDRIVEn" names, the
// letters in any case; -1 for every other path.
int DriveNumberOfPath(const CString& devicePath);

// The installed layer.
CDeviceLayer& GetDeviceLayer();
// Installs `layer` for the rest of the program, or until a scoped layer
// (below) takes its place for a while. The layer must outlive every call into
// it: a read that never returns may still be inside it when the program ends.
void InstallDeviceLayer(CDeviceLayer& layer);

// Installs a layer for as long as this object lives, then restores the one
// that was installed before.
class CScopedDeviceLayer {
public:
    explicit CScopedDeviceLayer(CDeviceLayer& layer);
    ~CScopedDeviceLayer();
    CScopedDeviceLayer(const CScopedDeviceLayer&) = delete;
    CScopedDeviceLayer& operator=(const CScopedDeviceLayer&) = delete;

private:
    CDeviceLayer* m_previous;
};
