#include "ImageFileDevices.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "SysBlock.h"
#include "platform/text/CodePage.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kDriveName = "IMAGEFILE";

// The FAT boot record fields that give a file its sector size.
constexpr std::size_t kBootRecordSize = 512;
constexpr std::size_t kBytesPerSectorOffset = 11;
constexpr std::size_t kSignatureOffset = 510;

constexpr std::uint32_t kDefaultSectorSize = 512;

constexpr std::uint16_t ReadLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Reasons the system has no error number for.
constexpr const char* kEmptyFile = "ファイルが空です。";
constexpr const char* kNotAnImage = "ディスクイメージのファイルでもブロックデバイスでもありません。";

// Read-only, never creating or truncating; O_NONBLOCK so that a FIFO put in
// an image's place cannot hang the open. O_NOATIME is refused with EPERM to
// anyone but the owner, and O_DIRECT with EINVAL by file systems without it
// (tmpfs): each is dropped only when refused.
int OpenForReading(const std::string& path, bool& direct)
{
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME | O_DIRECT;
    for (;;) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0) {
            direct = (flags & O_DIRECT) != 0;
            return fd;
        }
        if (errno == EINTR)
            continue;
        if (errno == EPERM && (flags & O_NOATIME) != 0)
            flags &= ~O_NOATIME;
        else if (errno == EINVAL && (flags & O_DIRECT) != 0)
            flags &= ~O_DIRECT;
        else
            return -1;
    }
}

bool DropDirect(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0;
}

ssize_t ReadRetrying(int fd, void* buffer, std::size_t count)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

// The sector size that a FAT boot record at the start of the file states,
// when it is one a drive can have; 512 otherwise.
std::uint32_t DetectSectorSize(int fd)
{
    std::uint8_t boot[kBootRecordSize];
    if (::pread(fd, boot, sizeof boot, 0) != static_cast<ssize_t>(sizeof boot))
        return kDefaultSectorSize;
    const bool jump = boot[0] == 0xEB || boot[0] == 0xE9;
    const bool signature = boot[kSignatureOffset] == 0x55 && boot[kSignatureOffset + 1] == 0xAA;
    const std::uint32_t stated = ReadLe16(boot + kBytesPerSectorOffset);
    return jump && signature && CImageFileDevices::IsSectorSize(stated) ? stated : kDefaultSectorSize;
}

// The media type of a block device, by the same rules as the drive list's:
// floppies, then memory cards and removable media, then fixed disks. A
// partition answers for its disk.
int MediaTypeOfBlockDevice(dev_t number)
{
    std::error_code error;
    fs::path dir = fs::canonical("/sys/dev/block/" + std::to_string(major(number)) + ":" + std::to_string(minor(number)), error);
    if (error)
        return kMediaFixed;
    if (fs::exists(dir / "partition", error))
        dir = dir.parent_path();
    return MediaTypeOfDisk(dir);
}

std::string Suffix(const std::vector<std::string>& components, std::size_t count)
{
    std::string text;
    for (std::size_t i = components.size() - count; i < components.size(); ++i)
        text += (text.empty() ? "" : "/") + components[i];
    return text;
}

}  // namespace

// The file is the one registered, and still there under its name: an inode
// number freed by a deleted image may come back for another file.
bool CImageFileDevices::IsSameFile(const File& file, const struct stat& status)
{
    struct stat now {};
    const dev_t blockDevice = S_ISBLK(status.st_mode) ? status.st_rdev : 0;
    return file.device == status.st_dev && file.inode == status.st_ino && file.blockDevice == blockDevice &&
           ::stat(file.path.c_str(), &now) == 0 && now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

std::vector<std::string> EntryTextsOf(const std::vector<std::string>& paths)
{
    std::vector<std::vector<std::string>> components;
    for (const std::string& path : paths) {
        std::vector<std::string> parts;
        for (const fs::path& part : fs::path(path))
            if (!part.empty() && part != "/")
                parts.push_back(part.string());
        if (parts.empty())
            parts.push_back(path);
        components.push_back(std::move(parts));
    }
    std::vector<std::size_t> lengths(paths.size(), 1);
    std::vector<std::string> texts(paths.size());
    for (bool lengthened = true; lengthened;) {
        lengthened = false;
        for (std::size_t i = 0; i < paths.size(); ++i)
            texts[i] = Suffix(components[i], lengths[i]);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            bool clash = false;
            for (std::size_t j = 0; j < paths.size() && !clash; ++j)
                clash = j != i && texts[j] == texts[i];
            if (clash && lengths[i] < components[i].size()) {
                ++lengths[i];
                lengthened = true;
            }
        }
    }
    return texts;
}

bool CImageFileDevices::IsSectorSize(std::uint32_t bytes)
{
    return bytes == 512 || bytes == 1024 || bytes == 2048 || bytes == 4096;
}

void CImageFileDevices::SetSectorSize(std::uint32_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_sectorSize = bytes;
}

std::vector<CImageFileDevices::Registered> CImageFileDevices::Register(const std::vector<std::string>& paths)
{
    const std::lock_guard lock(m_mutex);
    std::vector<Registered> results(paths.size());
    const std::size_t known = m_files.size();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Registered& result = results[i];
        bool direct = false;
        const int fd = OpenForReading(paths[i], direct);
        if (fd < 0) {
            result.reason = std::strerror(errno);
            continue;
        }
        struct stat status {};
        std::uint64_t size = 0;
        if (::fstat(fd, &status) != 0) {
            result.reason = std::strerror(errno);
        } else if (S_ISDIR(status.st_mode)) {
            result.reason = std::strerror(EISDIR);
        } else if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) {
            result.reason = kNotAnImage;
        } else if (S_ISREG(status.st_mode) ? (size = static_cast<std::uint64_t>(status.st_size)) == 0
                                           : ::ioctl(fd, BLKGETSIZE64, &size) != 0 || size == 0) {
            result.reason = kEmptyFile;
        } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            result.reason = std::strerror(errno);
        }
        if (!result.reason.empty()) {
            ::close(fd);
            continue;
        }
        const dev_t blockDevice = S_ISBLK(status.st_mode) ? status.st_rdev : 0;
        std::size_t index = 0;
        while (index < m_files.size() && !IsSameFile(m_files[index], status))
            ++index;
        if (index == m_files.size()) {
            File file;
            std::error_code error;
            const fs::path absolute = fs::absolute(paths[i], error);
            file.path = error ? paths[i] : absolute.lexically_normal().string();
            file.device = status.st_dev;
            file.inode = status.st_ino;
            file.blockDevice = blockDevice;
            if (blockDevice == 0)
                file.sectorSize = m_sectorSize != 0 ? m_sectorSize : (DropDirect(fd), DetectSectorSize(fd));
            m_files.push_back(file);
        }
        ::close(fd);
        result.driveName = CString::Format("IMAGEFILE%zu", index);
    }

    // Entries already in the list keep their text; a new one takes the text
    // that tells all of them apart, or its whole path should that still read
    // as an older entry does.
    std::vector<std::string> allPaths;
    for (const File& file : m_files)
        allPaths.push_back(file.path);
    const std::vector<std::string> texts = EntryTextsOf(allPaths);
    for (std::size_t index = known; index < m_files.size(); ++index) {
        CString text = CString(Utf8ToMultiByte(texts[index]));
        for (std::size_t older = 0; older < known; ++older)
            if (m_files[older].entryText == text)
                text = CString(Utf8ToMultiByte(m_files[index].path));
        m_files[index].entryText = text;
    }
    for (Registered& result : results) {
        const int index = result.driveName.IsEmpty() ? -1 : FileIndexOf(CString(kDevicePrefix.data()) + result.driveName);
        if (index >= 0)
            result.entryText = m_files[static_cast<std::size_t>(index)].entryText;
    }
    return results;
}

void CImageFileDevices::Forget()
{
    const std::lock_guard lock(m_mutex);
    m_files.clear();
}

int CImageFileDevices::FileIndexOf(const CString& devicePath) const
{
    std::string_view path = devicePath.View();
    if (!path.starts_with(kDevicePrefix))
        return -1;
    path.remove_prefix(kDevicePrefix.size());
    if (!path.starts_with(kDriveName))
        return -1;
    path.remove_prefix(kDriveName.size());
    if (path.empty() || path.size() > 6 || (path.size() > 1 && path[0] == '0'))
        return -1;
    std::size_t index = 0;
    for (const char c : path) {
        if (c < '0' || c > '9')
            return -1;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    return index < m_files.size() ? static_cast<int>(index) : -1;
}

bool CImageFileDevices::Names(const CString& devicePath) const
{
    const std::lock_guard lock(m_mutex);
    return FileIndexOf(devicePath) >= 0;
}

bool CImageFileDevices::GetDevicePath(const CString& devicePath, std::string& path)
{
    const std::lock_guard lock(m_mutex);
    const int index = FileIndexOf(devicePath);
    if (index < 0)
        return false;
    path = m_files[static_cast<std::size_t>(index)].path;
    return true;
}

bool CImageFileDevices::Owns(DeviceHandle handle) const
{
    const std::lock_guard lock(m_mutex);
    return m_open.contains(handle);
}

const CImageFileDevices::OpenFile* CImageFileDevices::Find(DeviceHandle handle) const
{
    const auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : &it->second;
}

DeviceHandle CImageFileDevices::Open(const CString& devicePath)
{
    const std::lock_guard lock(m_mutex);
    const int index = FileIndexOf(devicePath);
    if (index < 0)
        return INVALID_HANDLE_VALUE;
    const File& file = m_files[static_cast<std::size_t>(index)];
    bool direct = false;
    const int fd = OpenForReading(file.path, direct);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_dev != file.device || status.st_ino != file.inode ||
        (S_ISBLK(status.st_mode) ? status.st_rdev : 0) != file.blockDevice) {
        ::close(fd);  // another file has taken the name since it was given
        return INVALID_HANDLE_VALUE;
    }
    // Descriptors plus one, as the drives' handles, so that none is null.
    const DeviceHandle handle = static_cast<DeviceHandle>(fd) + 1;
    m_open[handle] = OpenFile{fd, static_cast<std::size_t>(index), direct};
    return handle;
}

bool CImageFileDevices::Lock(DeviceHandle handle)
{
    const std::lock_guard lock(m_mutex);
    const OpenFile* open = Find(handle);
    return open != nullptr && ::flock(open->fd, LOCK_EX | LOCK_NB) == 0;
}

void CImageFileDevices::Dismount(DeviceHandle)
{
    // Nothing: a file has no volume to dismount, and this tool never would.
}

void CImageFileDevices::Release(DeviceHandle handle)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_open.find(handle);
    if (it == m_open.end())
        return;
    ::close(it->second.fd);
    m_open.erase(it);
}

bool CImageFileDevices::GetGeometry(DeviceHandle handle, DiskGeometry& geometry)
{
    const std::lock_guard lock(m_mutex);
    const OpenFile* open = Find(handle);
    if (open == nullptr)
        return false;
    const File& file = m_files[open->file];
    DiskGeometry result;
    if (file.blockDevice != 0) {
        int sectorSize = 0;
        if (::ioctl(open->fd, BLKSSZGET, &sectorSize) != 0 || sectorSize <= 0)
            return false;
        result.bytesPerSector = static_cast<std::uint32_t>(sectorSize);
        result.mediaType = MediaTypeOfBlockDevice(file.blockDevice);
    } else {
        result.bytesPerSector = file.sectorSize;
        // What a loop device attached from the file reports.
        result.mediaType = kMediaFixed;
    }
    geometry = result;
    return true;
}

bool CImageFileDevices::GetDiskSizeEx(DeviceHandle handle, std::int64_t& diskSize)
{
    const std::lock_guard lock(m_mutex);
    const OpenFile* open = Find(handle);
    if (open == nullptr)
        return false;
    if (m_files[open->file].blockDevice != 0) {
        std::uint64_t size = 0;
        if (::ioctl(open->fd, BLKGETSIZE64, &size) != 0)
            return false;
        diskSize = static_cast<std::int64_t>(size);
        return true;
    }
    struct stat status {};
    if (::fstat(open->fd, &status) != 0)
        return false;
    diskSize = status.st_size;
    return true;
}

unsigned CImageFileDevices::GetVersionMajor()
{
    return 10;  // as the Linux layer: the extended size query is there
}

bool CImageFileDevices::SetPosition(DeviceHandle handle, std::int64_t offset)
{
    const std::lock_guard lock(m_mutex);
    const OpenFile* open = Find(handle);
    return open != nullptr && offset >= 0 && ::lseek(open->fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool CImageFileDevices::Read(DeviceHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    int fd = -1;
    bool direct = false;
    {
        // Not held across the read: a file on a failing or slow medium must
        // not hold up the calls for other files.
        const std::lock_guard lock(m_mutex);
        const OpenFile* open = Find(handle);
        if (open == nullptr)
            return false;
        fd = open->fd;
        direct = open->direct;
    }
    ssize_t n = ReadRetrying(fd, buffer, count);
    // Some file systems accept O_DIRECT at open and refuse it at the first
    // read, or refuse this sector size's alignment: read through the cache.
    if (n < 0 && errno == EINVAL && direct && DropDirect(fd)) {
        {
            const std::lock_guard lock(m_mutex);
            if (const auto it = m_open.find(handle); it != m_open.end())
                it->second.direct = false;
        }
        n = ReadRetrying(fd, buffer, count);
    }
    if (n < 0)
        return false;
    bytesRead = static_cast<std::uint32_t>(n);
    return true;
}


std::uint64_t CImageFileDevices::GetMediumId(DeviceHandle handle)
{
#ifndef BLKGETDISKSEQ
    constexpr unsigned long BLKGETDISKSEQ = _IOR(0x12, 128, __u64);
#endif
    int fd = -1;
    {
        std::lock_guard lock(m_mutex);
        const OpenFile* open = Find(handle);
        if (open == nullptr)
            return 0;
        fd = open->fd;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return 0;
    if (S_ISBLK(status.st_mode)) {
        __u64 sequence = 0;
        return ::ioctl(fd, BLKGETDISKSEQ, &sequence) == 0 ? sequence : 0;
    }
    // Never 0, which stands for "unknown".
    return ((static_cast<std::uint64_t>(status.st_dev) << 40) ^ static_cast<std::uint64_t>(status.st_ino)) | 1U << 31;
}
