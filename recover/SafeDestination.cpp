/*
 * Keeps saved files off the medium they are read from. CheckDestination finds the nearest existing
 * folder of the destination and the device its file system is on, then compares that with the
 * source: for a block device, with the disk and its partitions; for an image file, with the file
 * itself and with loop devices backed by it. BuiltOn lets both device comparisons see through
 * mappings and arrays. Devices are compared as "major:minor" text, the form sysfs uses.
 */
#include "SafeDestination.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

#include "platform/devices/SysBlock.h"

namespace fs = std::filesystem;

namespace {

std::string DeviceNumber(dev_t device)
{
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// The sysfs folder of a block device number, "/sys/dev/block/8:16" resolved.
fs::path SysFolder(dev_t device)
{
    std::error_code error;
    const fs::path folder = fs::canonical("/sys/dev/block/" + DeviceNumber(device), error);
    return error ? fs::path() : folder;
}

// The device numbers of a whole disk and of its partitions, given any one of them.
std::set<std::string> DiskAndPartitions(dev_t device)
{
    // The given number is in the set even if sysfs has no folder for it.
    std::set<std::string> numbers{DeviceNumber(device)};
    fs::path folder = SysFolder(device);
    if (folder.empty())
        return numbers;
    std::error_code error;
    // From a partition, go up to the disk, so that its sibling partitions are found too.
    if (fs::exists(folder / "partition", error))
        folder = folder.parent_path();
    if (const std::string number = ReadFirstLine(folder / "dev"); !number.empty())
        numbers.insert(number);
    // A folder that cannot be opened gives an empty loop, as the failure goes into `error`.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (fs::exists(entry.path() / "partition", error))
            if (const std::string number = ReadFirstLine(entry.path() / "dev"); !number.empty())
                numbers.insert(number);
    return numbers;
}

// Whether `number` or a device it is built on (a mapping, an array: its
// slaves in sysfs, and theirs) is one of `drive`.
bool BuiltOn(const std::string& number, const std::set<std::string>& drive, int depth = 0)
{
    if (drive.contains(number))
        return true;
    // A bound on the recursion: a device nine steps down is still compared, but its slaves are
    // not.
    if (depth > 8)
        return false;
    std::error_code error;
    // A mapping 253:0 on partition 8:17 has 8:17 among its slaves, so it is found one step down.
    for (const fs::directory_entry& slave : fs::directory_iterator("/sys/dev/block/" + number + "/slaves", error))
        if (BuiltOn(ReadFirstLine(slave.path() / "dev"), drive, depth + 1))
            return true;
    return false;
}

// The nearest folder of `path` that exists, itself included.
bool NearestExisting(const std::string& path, fs::path& existing, struct stat& status)
{
    std::error_code error;
    // Made absolute, so that going up from a relative path ends at the root.
    fs::path at = fs::absolute(path, error);
    if (error)
        return false;
    for (;;) {
        if (::stat(at.c_str(), &status) == 0) {
            existing = at;
            return true;
        }
        // The root has no parent left to try.
        if (!at.has_relative_path())
            return false;
        at = at.parent_path();
    }
}

}  // namespace

bool CheckDestination(const std::string& destination, const std::string& drivePath, std::string& why)
{
    struct stat drive {};
    if (::stat(drivePath.c_str(), &drive) != 0) {
        why = drivePath + " cannot be examined, so the destination cannot be told apart from it";
        return false;
    }
    fs::path existing;
    struct stat target {};
    if (!NearestExisting(destination, existing, target)) {
        why = destination + ": no folder of it exists";
        return false;
    }
    const std::string targetDevice = DeviceNumber(target.st_dev);
    if (S_ISBLK(drive.st_mode)) {
        // `st_rdev` is the device the node stands for; `st_dev` would be the file system that
        // holds the node.
        const std::set<std::string> numbers = DiskAndPartitions(drive.st_rdev);
        if (BuiltOn(targetDevice, numbers)) {
            why = destination + " lies on " + drivePath + ", the drive being read (device " + targetDevice + ")";
            return false;
        }
        return true;
    }
    if (!S_ISREG(drive.st_mode))
        return true;
    // The image itself, named as the destination file.
    if (target.st_dev == drive.st_dev && target.st_ino == drive.st_ino) {
        // Device and inode together name one file, so a link to the image is caught as well.
        why = destination + " is " + drivePath + ", the image being read";
        return false;
    }
    // A file system mounted from the image through a loop device, or from a
    // partition of one.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/sys/block", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("loop"))
            continue;
        const std::string backing = ReadFirstLine(entry.path() / "loop" / "backing_file");
        // Matched by device and inode again, since the same image may be reached by several paths.
        struct stat file {};
        if (backing.empty() || ::stat(backing.c_str(), &file) != 0 || file.st_dev != drive.st_dev ||
            file.st_ino != drive.st_ino)
            continue;
        const std::string number = ReadFirstLine(entry.path() / "dev");
        std::set<std::string> numbers{number};
        for (const fs::directory_entry& part : fs::directory_iterator(entry.path(), error))
            if (fs::exists(part.path() / "partition", error))
                numbers.insert(ReadFirstLine(part.path() / "dev"));
        if (BuiltOn(targetDevice, numbers)) {
            why = destination + " lies on a file system mounted from " + drivePath + " through /dev/" + name +
                  ", the image being read";
            return false;
        }
    }
    return true;
}
