#include "CRawDisk.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

#include "platform/devices/DeviceWorker.h"

namespace {

// Unbuffered reads want the buffer aligned to the logical block size; 4096
// covers every sector size in use.
constexpr std::align_val_t kSectorAlignment{CRawDisk::kSpanAlignment};

bool IsNoDevice(DeviceHandle handle)
{
    return handle == INVALID_HANDLE_VALUE || handle == 0;
}

// Another program that holds a drive's lock usually holds it a moment: a
// second Morvane listing its drives, or a tool reading a partition table. A
// long search or walk must not end over that, so its reads wait for the lock
// a while (CRawDisk::kLockWait) before they give the drive up as held.
constexpr auto kLockRetry = std::chrono::milliseconds(10);
std::atomic<std::chrono::milliseconds::rep> g_lockWait{CRawDisk::kLockWait.count()};

bool LockAwhile(CDeviceLayer& layer, DeviceHandle handle, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!layer.Lock(handle)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(kLockRetry);
    }
    return true;
}

}  // namespace

std::shared_ptr<std::uint8_t> CRawDisk::AllocateSpan(std::size_t size)
{
    return {new (kSectorAlignment) std::uint8_t[size], [](std::uint8_t* block) { ::operator delete[](block, kSectorAlignment); }};
}

DeviceHandle CRawDisk::Open(const CString& driveName, std::uint64_t* mediumId)
{
    struct Result {
        DeviceHandle handle = INVALID_HANDLE_VALUE;
        std::uint64_t mediumId = 0;
    };
    CDeviceLayer& layer = GetDeviceLayer();
    auto result = std::make_shared<Result>();
    const CString path = CString("\\\\.\\") + driveName;
    const bool wantId = mediumId != nullptr;
    const bool answered = CDeviceWorker::Run(
        INVALID_HANDLE_VALUE,
        [&layer, result, path, wantId] {
            const DeviceHandle handle = layer.Open(path);
            if (IsNoDevice(handle))
                return;
            if (!layer.Lock(handle)) {
                layer.Release(handle);
                return;
            }
            result->handle = handle;
            if (wantId)
                result->mediumId = layer.GetMediumId(handle);
        },
        // Opened after the caller stopped waiting: nobody holds the handle.
        [&layer, result] {
            if (!IsNoDevice(result->handle))
                layer.Release(result->handle);
        });
    if (!answered)
        return INVALID_HANDLE_VALUE;
    if (mediumId != nullptr)
        *mediumId = result->mediumId;
    return result->handle;
}

bool CRawDisk::Close(DeviceHandle handle)
{
    if (IsNoDevice(handle))
        return false;
    CDeviceLayer& layer = GetDeviceLayer();
    CDeviceWorker::Release(handle, [&layer, handle] {
        layer.Dismount(handle);
        layer.Release(handle);
    });
    return true;
}

bool CRawDisk::WasGivenUp(DeviceHandle handle) const
{
    return CDeviceWorker::IsGivenUp(handle);
}

unsigned CRawDisk::GetSystemVersionMajor()
{
    CDeviceLayer& layer = GetDeviceLayer();
    auto version = std::make_shared<unsigned>(0);
    CDeviceWorker::Run(INVALID_HANDLE_VALUE, [&layer, version] { *version = layer.GetVersionMajor(); });
    return *version;
}

std::vector<RegisteredFile> CRawDisk::AddImageFiles(const std::vector<std::string>& paths)
{
    auto registered = std::make_shared<std::vector<RegisteredFile>>();
    CDriveCatalogue* catalogue = GetDriveCatalogue();
    if (catalogue == nullptr ||
        !CDeviceWorker::Run(INVALID_HANDLE_VALUE, [catalogue, paths, registered] { *registered = catalogue->AddFiles(paths); }))
        return {};
    return *registered;
}

bool CRawDisk::GetDrivePath(const CString& driveName, std::string& path)
{
    CDeviceLayer& layer = GetDeviceLayer();
    const CString devicePath = CString("\\\\.\\") + driveName;
    auto found = std::make_shared<std::string>();
    auto known = std::make_shared<bool>(false);
    if (!CDeviceWorker::Run(INVALID_HANDLE_VALUE, [&layer, devicePath, found, known] {
            *known = layer.GetDevicePath(devicePath, *found);
        }) ||
        !*known)
        return false;
    path = *found;
    return true;
}

std::uint32_t CRawDisk::GetBytesPerSector(DeviceHandle handle)
{
    CDeviceLayer& layer = GetDeviceLayer();
    auto size = std::make_shared<std::uint32_t>(0);
    CDeviceWorker::Run(handle, [&layer, handle, size] {
        DiskGeometry geometry;
        if (layer.GetGeometry(handle, geometry))
            *size = geometry.bytesPerSector;
    });
    return *size;
}

std::int64_t CRawDisk::GetDiskSize(DeviceHandle handle)
{
    CDeviceLayer& layer = GetDeviceLayer();
    auto size = std::make_shared<std::int64_t>(0);
    CDeviceWorker::Run(handle, [&layer, handle, size] {
        if ((layer.GetVersionMajor() & 0xFF) >= 5) {
            std::int64_t reported = 0;
            if (layer.GetDiskSizeEx(handle, reported))
                *size = reported;
            return;
        }
        // Older systems had no size query; the product of the geometry, each
        // count increased by one, is what they reported as the size.
        DiskGeometry geometry;
        if (!layer.GetGeometry(handle, geometry))
            return;
        const std::uint64_t perCylinder = static_cast<std::uint64_t>(geometry.tracksPerCylinder + 1U) * (geometry.sectorsPerTrack + 1U);
        const std::uint64_t cylinders = static_cast<std::uint64_t>(geometry.cylinders) + 1U;
        *size = static_cast<std::int64_t>(perCylinder * cylinders * geometry.bytesPerSector);
    });
    return *size;
}

MediaClass CRawDisk::GetMediaClass(DeviceHandle handle)
{
    CDeviceLayer& layer = GetDeviceLayer();
    auto mediaType = std::make_shared<int>(-1);
    CDeviceWorker::Run(handle, [&layer, handle, mediaType] {
        DiskGeometry geometry;
        if (layer.GetGeometry(handle, geometry))
            *mediaType = geometry.mediaType;
    });
    switch (*mediaType) {
    case -1:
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
    struct Result {
        bool read = false;
        std::uint32_t size = 0;
        std::shared_ptr<std::uint8_t> block;
    };
    CDeviceLayer& layer = GetDeviceLayer();
    auto result = std::make_shared<Result>();
    const bool answered = CDeviceWorker::Run(handle, [&layer, handle, offset, result] {
        DiskGeometry geometry;
        const std::uint32_t size = layer.GetGeometry(handle, geometry) ? geometry.bytesPerSector : 0;
        const bool positioned = layer.SetPosition(handle, offset);
        if (size == 0 || !positioned)
            return;
        // A fresh block for every read that gets this far, of the size just
        // queried: the medium may have changed since the last one.
        result->block = AllocateSpan(size);
        result->size = size;
        std::uint32_t bytesRead = 0;
        result->read = layer.Read(handle, result->block.get(), size, bytesRead) && bytesRead == size;
    });
    if (!answered || !result->block)
        return false;
    m_buffer = std::move(result->block);
    m_bufferSize = result->size;
    if (!result->read)
        return false;
    sector = m_buffer.get();
    return true;
}

namespace {

// Reads `count` bytes at `offset` from an open drive; on the worker.
bool ReadSpanOnWorker(CDeviceLayer& layer, DeviceHandle handle, std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
{
    // The span must be whole sectors of the size the drive reports now:
    // unbuffered reads refuse anything else, and a medium of another sector
    // size must not be read as if it were the one probed.
    DiskGeometry geometry;
    if (!layer.GetGeometry(handle, geometry) || geometry.bytesPerSector == 0)
        return false;
    const std::uint32_t size = geometry.bytesPerSector;
    if (offset % size != 0 || count % size != 0 || !layer.SetPosition(handle, offset))
        return false;
    // A read may return less than asked for without an error; the rest
    // follows from where it stopped, and nothing at all means the end.
    std::uint32_t done = 0;
    while (done < count) {
        std::uint32_t got = 0;
        if (!layer.Read(handle, destination + done, count - done, got) || got == 0 || got > count - done)
            return false;
        done += got;
    }
    return true;
}

}  // namespace

bool CRawDisk::ReadSectors(DeviceHandle handle, std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination)
{
    if (!destination || offset < 0)
        return false;
    CDeviceLayer& layer = GetDeviceLayer();
    auto read = std::make_shared<bool>(false);
    const bool answered = CDeviceWorker::Run(handle, [&layer, handle, offset, count, destination, read] {
        *read = ReadSpanOnWorker(layer, handle, offset, count, destination.get());
    });
    return answered && *read;
}

CStartedSpanRead CRawDisk::StartSpanRead(const CString& driveName, std::int64_t offset, std::uint32_t count,
                                         const std::shared_ptr<std::uint8_t>& destination)
{
    CStartedSpanRead started;
    if (!destination || offset < 0)
        return started;
    CDeviceLayer& layer = GetDeviceLayer();
    auto result = std::make_shared<CStartedSpanRead::Result>();
    const CString path = CString("\\\\.\\") + driveName;
    const std::chrono::milliseconds lockWait{g_lockWait.load()};
    started.m_result = result;
    started.m_call = CDeviceWorker::Start(INVALID_HANDLE_VALUE, [&layer, path, offset, count, destination, result,
                                                                 lockWait] {
        const DeviceHandle handle = layer.Open(path);
        if (IsNoDevice(handle))
            return;
        result->opened = true;
        if (LockAwhile(layer, handle, lockWait)) {
            result->locked = true;
            result->mediumId = layer.GetMediumId(handle);
            result->read = ReadSpanOnWorker(layer, handle, offset, count, destination.get());
        }
        layer.Release(handle);
    });
    return started;
}

void CRawDisk::SetLockWait(std::chrono::milliseconds wait)
{
    g_lockWait.store(wait.count());
}

SpanReadResult CRawDisk::FinishSpanRead(CStartedSpanRead& read)
{
    SpanReadResult result;
    const std::shared_ptr<CStartedSpanRead::Result> outcome = std::move(read.m_result);
    if (!outcome || !CDeviceWorker::Finish(read.m_call))
        return result;
    result.mediumId = outcome->mediumId;
    if (!outcome->opened)
        result.end = SpanReadEnd::NotOpened;
    else if (!outcome->locked)
        result.end = SpanReadEnd::Held;
    else
        result.end = outcome->read ? SpanReadEnd::Read : SpanReadEnd::Failed;
    return result;
}
