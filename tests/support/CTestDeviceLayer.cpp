/*
 * Answers device calls from image files or bytes in memory and keeps a log that tests count. A
 * call on a handle mostly goes through Log first, which records it and then holds it while a block
 * matches; only after that does the call look at the drive's switches and act. A held call
 * therefore meets the drive as it is on release, not on arrival. The block has a mutex of its own,
 * so a waiting call leaves the drive and handle tables free to others.
 */
#include "CTestDeviceLayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/devices/DeviceWorker.h"

namespace {

// The counter is shared by all layers of the process, so two media never get the same number. It
// starts above 0, which GetMediumId returns for no drive.
std::uint64_t NewMediumId()
{
    static std::atomic<std::uint64_t> last{0x1000};
    return ++last;
}

}  // namespace

// The installation is the last member, so it is built after the tables and mutexes that calls use
// and goes before them.
CTestDeviceLayer::CTestDeviceLayer() : m_installation(*this) {}

CTestDeviceLayer::~CTestDeviceLayer()
{
    // Calls that a wait gave up on may still be inside: let them out and
    // wait until they have left.
    Unblock();
    CDeviceWorker::WaitForGivenUpCalls();
}

void CTestDeviceLayer::ChangeMedium(int number)
{
    // A read started ahead may ask for the medium on the worker meanwhile.
    std::lock_guard lock(m_mutex);
    // Only the identity changes: open handles keep their positions and locks. A number that was
    // never added throws.
    m_drives.at(number).mediumId = NewMediumId();
}

int CTestDeviceLayer::CountOpenHandles() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_handles.size());
}

void CTestDeviceLayer::Block(CallKind kind, int drive)
{
    // Calls without an offset of their own count as at the handle's position or 0, so 0 matches
    // them all.
    BlockFrom(kind, drive, 0);
}

void CTestDeviceLayer::BlockFrom(CallKind kind, int drive, std::int64_t from)
{
    std::lock_guard lock(m_blockMutex);
    // There is one block at a time; a second replaces the first.
    m_block = std::pair(kind, drive);
    m_blockFrom = from;
}

void CTestDeviceLayer::Unblock()
{
    {
        std::lock_guard lock(m_blockMutex);
        m_block.reset();
    }
    m_blockChanged.notify_all();
}

bool CTestDeviceLayer::WaitUntilBlocked(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_blockMutex);
    return m_blockChanged.wait_for(lock, timeout, [this] { return m_waiting > 0; });
}

void CTestDeviceLayer::WaitIfBlocked(CallKind kind, int drive, std::int64_t offset)
{
    std::unique_lock lock(m_blockMutex);
    const auto blocks = [&] {
        // A block on drive -1 matches any drive, even a call whose handle is unknown.
        return m_block && m_block->first == kind && (m_block->second < 0 || m_block->second == drive) &&
               offset >= m_blockFrom;
    };
    if (!blocks())
        return;
    // The count rises under the lock that wait gives up, so WaitUntilBlocked sees the call only
    // once it is really waiting.
    ++m_waiting;
    m_blockChanged.notify_all();
    // The condition is tested again at each wake, as the arrival of another call also notifies.
    m_blockChanged.wait(lock, [&] { return !blocks(); });
    --m_waiting;
}

CTestDeviceLayer::Drive& CTestDeviceLayer::AddImage(int number, std::string imagePath)
{
    // A fresh Drive clears every switch set for an earlier one of this number. The returned
    // reference holds until the drive is removed, since map entries do not move.
    Drive& drive = m_drives[number] = Drive{};
    drive.imagePath = std::move(imagePath);
    drive.mediumId = NewMediumId();
    return drive;
}

CTestDeviceLayer::Drive& CTestDeviceLayer::AddBytes(int number, std::vector<std::uint8_t> bytes)
{
    Drive& drive = m_drives[number] = Drive{};
    drive.bytes = std::move(bytes);
    drive.mediumId = NewMediumId();
    return drive;
}

int CTestDeviceLayer::CountCalls(CallKind kind) const
{
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [kind](const Call& c) { return c.kind == kind; }));
}

int CTestDeviceLayer::CountReadsAt(int drive, std::int64_t offset) const
{
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const Call& c) {
        return c.kind == CallKind::Read && c.drive == drive && c.offset == offset;
    }));
}

CTestDeviceLayer::OpenHandle* CTestDeviceLayer::Find(DeviceHandle handle)
{
    const auto it = m_handles.find(handle);
    return it == m_handles.end() ? nullptr : &it->second;
}

CTestDeviceLayer::OpenHandle* CTestDeviceLayer::Log(CallKind kind, DeviceHandle handle, std::optional<std::int64_t> offset)
{
    int drive;
    std::int64_t at = 0;
    {
        std::lock_guard lock(m_mutex);
        OpenHandle* open = Find(handle);
        // A read carries no offset, so it is logged where the handle stands: after SetPosition to
        // 4096 it counts as a read at 4096.
        at = offset ? *offset : (open ? open->position : 0);
        drive = open ? open->drive : -1;
        m_log.push_back(Call{kind, drive, at, {}});
    }
    WaitIfBlocked(kind, drive, at);
    // Looked up anew, because the handle may have been released during the wait.
    return Find(handle);
}

CTestDeviceLayer::Drive* CTestDeviceLayer::DriveOf(DeviceHandle handle)
{
    OpenHandle* open = Find(handle);
    if (open == nullptr)
        return nullptr;
    const auto it = m_drives.find(open->drive);
    return it == m_drives.end() ? nullptr : &it->second;  // the drive may have been removed meanwhile
}

std::int64_t CTestDeviceLayer::MediumLength(const Drive& drive) const
{
    if (drive.imagePath.empty())
        return static_cast<std::int64_t>(drive.bytes.size());
    struct stat info {};
    // A file that cannot be examined counts as an empty medium.
    return ::stat(drive.imagePath.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

DeviceHandle CTestDeviceLayer::Open(const CString& devicePath)
{
    const int number = DriveNumberOfPath(devicePath);
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(Call{CallKind::Open, number, 0, std::string(devicePath.View())});
    }
    WaitIfBlocked(CallKind::Open, number);
    std::lock_guard lock(m_mutex);
    if (number < 0 || m_drives.count(number) == 0)
        return INVALID_HANDLE_VALUE;
    // Numbers are not reused, so a late call on a released handle finds nothing rather than a
    // newer handle.
    const DeviceHandle handle = m_nextHandle++;
    m_handles[handle] = OpenHandle{number};
    return handle;
}

bool CTestDeviceLayer::GetDevicePath(const CString& devicePath, std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_drives.find(DriveNumberOfPath(devicePath));
    if (it == m_drives.end() || it->second.imagePath.empty())
        return false;
    path = it->second.imagePath;
    return true;
}

bool CTestDeviceLayer::Lock(DeviceHandle handle)
{
    OpenHandle* open = Log(CallKind::Lock, handle);
    std::lock_guard lock(m_mutex);
    Drive* drive = DriveOf(handle);
    if (drive == nullptr || drive->refuseLock)
        return false;
    // With 5 set, five locks fail and the sixth goes on to the check below. A refusal by
    // refuseLock comes earlier and uses up none of them.
    if (drive->locksRefused > 0) {
        --drive->locksRefused;
        return false;
    }
    // Like the system's whole-device lock: one holder at a time.
    for (const auto& [other, state] : m_handles)
        if (other != handle && state.drive == open->drive && state.locked)
            return false;
    open->locked = true;
    return true;
}

void CTestDeviceLayer::Dismount(DeviceHandle handle)
{
    // Only logged; handles and locks stay as they are.
    Log(CallKind::Dismount, handle);
}

void CTestDeviceLayer::Release(DeviceHandle handle)
{
    Log(CallKind::Release, handle);
    std::lock_guard lock(m_mutex);
    // The lock flag lives in the handle, so erasing it also unlocks the drive.
    m_handles.erase(handle);
}

bool CTestDeviceLayer::GetGeometry(DeviceHandle handle, DiskGeometry& geometry)
{
    Log(CallKind::Geometry, handle);
    std::lock_guard lock(m_mutex);
    const Drive* drive = DriveOf(handle);
    if (drive == nullptr || drive->failGeometry)
        return false;
    geometry.bytesPerSector = drive->bytesPerSector;
    geometry.mediaType = drive->mediaType;
    geometry.cylinders = drive->cylinders;
    geometry.tracksPerCylinder = drive->tracksPerCylinder;
    geometry.sectorsPerTrack = drive->sectorsPerTrack;
    return true;
}

bool CTestDeviceLayer::GetDiskSizeEx(DeviceHandle handle, std::int64_t& diskSize)
{
    Log(CallKind::GeometryEx, handle);
    std::lock_guard lock(m_mutex);
    const Drive* drive = DriveOf(handle);
    if (drive == nullptr || drive->failGeometry)
        return false;
    // A reported size changes only this answer; Read still ends at the medium's true length.
    diskSize = drive->reportedSize ? *drive->reportedSize : MediumLength(*drive);
    return true;
}

unsigned CTestDeviceLayer::GetVersionMajor()
{
    std::lock_guard lock(m_mutex);
    m_log.push_back(Call{CallKind::Version, -1, 0, {}});
    return versionMajor;
}

bool CTestDeviceLayer::SetPosition(DeviceHandle handle, std::int64_t offset)
{
    // The target is passed on so that the log and BlockFrom go by it, not by the old position. A
    // target past the end is accepted, and the next read there returns nothing.
    OpenHandle* open = Log(CallKind::Position, handle, offset);
    std::lock_guard lock(m_mutex);
    if (open == nullptr || offset < 0)
        return false;
    open->position = offset;
    return true;
}

bool CTestDeviceLayer::Read(DeviceHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead)
{
    OpenHandle* open = Log(CallKind::Read, handle);
    std::lock_guard lock(m_mutex);
    bytesRead = 0;
    const Drive* drive = DriveOf(handle);
    // Only the start of a read is compared: with failures from 192 KiB, a read of 64 KiB at 160
    // KiB still succeeds whole.
    if (drive == nullptr || (drive->failReadsFrom && open->position >= *drive->failReadsFrom))
        return false;
    const std::int64_t length = MediumLength(*drive);
    if (open->position >= length)
        return true;  // at the end: a read of nothing, as the system reports it
    // Cut at the medium's end: 4096 bytes asked for 512 before it give 512.
    const auto available = static_cast<std::uint32_t>(std::min<std::int64_t>(count, length - open->position));
    if (drive->imagePath.empty()) {
        std::memcpy(buffer, drive->bytes.data() + open->position, available);
    } else {
        const int fd = ::open(drive->imagePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // The file may have shrunk since its length was taken, so the count and position follow
        // what was really read.
        const ssize_t n = ::pread(fd, buffer, available, static_cast<off_t>(open->position));
        ::close(fd);
        if (n < 0)
            return false;
        bytesRead = static_cast<std::uint32_t>(n);
        open->position += n;
        return true;
    }
    bytesRead = available;
    open->position += available;
    return true;
}

std::uint64_t CTestDeviceLayer::GetMediumId(DeviceHandle handle)
{
    std::lock_guard lock(m_mutex);
    const Drive* drive = DriveOf(handle);
    return drive != nullptr ? drive->mediumId : 0;
}
