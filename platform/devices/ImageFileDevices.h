#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceLayer.h"
#include "DriveCatalogue.h"

// Image files, and block devices named by path, as drives of their own beside
// PHYSICALDRIVE0 to 9. Each file is registered once and gets an opaque drive
// name, "IMAGEFILEn"; its path never leaves this class, so the text the user
// sees in the drive list can never turn back into a path.
//
// A file is pinned by device and inode when it is registered: should another
// file take its name later, opening the drive fails, and with it every read,
// rather than showing the newcomer's bytes under the old entry.
//
// Files are opened read-only, never for writing, with O_DIRECT where the file
// system allows it and O_NOATIME where the caller owns the file, so that
// looking changes neither the page cache's picture nor the access time.
class CImageFileDevices final : public CDeviceLayer {
public:
    // The sector sizes a file can be given or can be detected with.
    static bool IsSectorSize(std::uint32_t bytes);

    // The drive name is "IMAGEFILEn".
    using Registered = RegisteredFile;

    // The sector size of files registered from now on; 0 to detect it from a
    // FAT boot record at the start of each file.
    void SetSectorSize(std::uint32_t bytes);
    // Registers the files in order. A file already registered (the same
    // device and inode) keeps its drive name. Missing, unreadable, empty
    // files, folders and anything else that is neither a regular file nor a
    // block device are refused with the system's reason.
    std::vector<Registered> Register(const std::vector<std::string>& paths);
    // Forgets every file, as at the program's start; none may be open. The
    // program's one window never needs it; its tests run many.
    void Forget();
    // True when the device path names one of the registered files.
    bool Names(const CString& devicePath) const;
    // True when the handle is one that this object opened.
    bool Owns(DeviceHandle handle) const;

    DeviceHandle Open(const CString& devicePath) override;
    bool Lock(DeviceHandle handle) override;
    void Dismount(DeviceHandle handle) override;
    void Release(DeviceHandle handle) override;
    bool GetGeometry(DeviceHandle handle, DiskGeometry& geometry) override;
    bool GetDiskSizeEx(DeviceHandle handle, std::int64_t& diskSize) override;
    unsigned GetVersionMajor() override;
    bool SetPosition(DeviceHandle handle, std::int64_t offset) override;
    bool Read(DeviceHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) override;
    // A block device's disk sequence number; for a file its device and
    // inode, which the pin already holds to.
    std::uint64_t GetMediumId(DeviceHandle handle) override;
    bool GetDevicePath(const CString& devicePath, std::string& path) override;

private:
    struct File {
        std::string path;  // absolute
        dev_t device = 0;
        ino_t inode = 0;
        dev_t blockDevice = 0;  // the device number for a block device, else 0
        std::uint32_t sectorSize = 0;
        CString entryText;
    };
    struct OpenFile {
        int fd = -1;
        std::size_t file = 0;
        bool direct = false;
    };

    static bool IsSameFile(const File& file, const struct stat& status);
    int FileIndexOf(const CString& devicePath) const;
    const OpenFile* Find(DeviceHandle handle) const;

    mutable std::mutex m_mutex;
    std::uint32_t m_sectorSize = 0;
    std::vector<File> m_files;
    std::map<DeviceHandle, OpenFile> m_open;
};

// The texts of the drive list for these paths: each path's last component,
// with as many of its parent components as tell equal names apart.
std::vector<std::string> EntryTextsOf(const std::vector<std::string>& paths);
