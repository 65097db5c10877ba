#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/DeviceLayer.h"

// A device layer for tests: drives PHYSICALDRIVE0 to 9 are image files or
// bytes in memory, each with switches for what the system would report, and
// every call is logged. Constructing one installs it for its own lifetime:
//
//     CTestDeviceLayer devices;
//     devices.AddImage(3, image).bytesPerSector = 4096;
class CTestDeviceLayer final : public CDeviceLayer {
public:
    struct Drive {
        std::string imagePath;             // read from the file at each read, so sparse images cost nothing
        std::vector<std::uint8_t> bytes;   // used when there is no image path
        std::uint32_t bytesPerSector = 512;
        int mediaType = kMediaRemovable;
        std::optional<std::int64_t> reportedSize;  // the medium's length when not set
        std::int64_t cylinders = 0;
        std::uint32_t tracksPerCylinder = 0;
        std::uint32_t sectorsPerTrack = 0;
        bool refuseLock = false;  // as if another program held the drive
        int locksRefused = 0;     // refuses this many locks before it grants one, as a drive held a moment
        bool failGeometry = false;
        std::optional<std::int64_t> failReadsFrom;  // reads at or beyond this offset fail
        std::uint64_t mediumId = 0;  // a new one for every drive added; ChangeMedium gives another
    };

    enum class CallKind { Open, Lock, Dismount, Release, Geometry, GeometryEx, Version, Position, Read };
    struct Call {
        CallKind kind;
        int drive = -1;           // -1 when the call named no drive
        std::int64_t offset = 0;  // Position: the position asked for; Read: where it read
        std::string path;         // Open: the path asked for
    };

    CTestDeviceLayer();
    ~CTestDeviceLayer() override;

    Drive& AddImage(int number, std::string imagePath);
    Drive& AddBytes(int number, std::vector<std::uint8_t> bytes);
    Drive& GetDrive(int number) { return m_drives.at(number); }
    void RemoveDrive(int number) { m_drives.erase(number); }
    // Another medium in the drive, as the system reports it: the same bytes
    // under a new medium identity.
    void ChangeMedium(int number);
    unsigned versionMajor = 10;

    const std::vector<Call>& GetLog() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    int CountCalls(CallKind kind) const;
    int CountReadsAt(int drive, std::int64_t offset) const;
    int CountOpenHandles() const;

    // Calls of `kind` on `drive` (or, with -1, on any drive) are logged and
    // then wait, on the device worker, until Unblock or the end of the layer.
    void Block(CallKind kind, int drive);
    // As Block, for the calls at or past byte `from` only (a Position or a
    // Read there), so that what comes before is read as usual.
    void BlockFrom(CallKind kind, int drive, std::int64_t from);
    void Unblock();
    // Waits until a call is waiting in a Block, up to `timeout`; true when one is.
    bool WaitUntilBlocked(std::chrono::milliseconds timeout);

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
    // A drive's image file; none for a drive of bytes in memory.
    bool GetDevicePath(const CString& devicePath, std::string& path) override;

private:
    struct OpenHandle {
        int drive;
        std::int64_t position = 0;
        bool locked = false;
    };
    OpenHandle* Find(DeviceHandle handle);
    OpenHandle* Log(CallKind kind, DeviceHandle handle, std::optional<std::int64_t> offset = std::nullopt);
    Drive* DriveOf(DeviceHandle handle);
    std::int64_t MediumLength(const Drive& drive) const;
    void WaitIfBlocked(CallKind kind, int drive, std::int64_t offset = 0);

    std::map<int, Drive> m_drives;
    std::map<DeviceHandle, OpenHandle> m_handles;
    DeviceHandle m_nextHandle = 0x100;
    std::vector<Call> m_log;
    // Calls arrive on the device worker; one that a wait gave up on may still
    // run while the next arrives on another.
    mutable std::recursive_mutex m_mutex;
    std::mutex m_blockMutex;
    std::condition_variable m_blockChanged;
    std::optional<std::pair<CallKind, int>> m_block;
    std::int64_t m_blockFrom = 0;
    int m_waiting = 0;
    CScopedDeviceLayer m_installation;
};
