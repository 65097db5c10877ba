/*
 * Describes the medium for the report. The caller's path, size and volume start are filled in
 * first, and a block device's model and serial number are then looked up in sysfs. Each early
 * return hands back what is known by then, so missing names are no error.
 */
#include "RecoverSource.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/devices/SysBlock.h"

namespace fs = std::filesystem;

namespace {

// sysfs pads a SCSI model to its field's width.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

}  // namespace

RecoverSource DescribeSource(const std::string& path, std::int64_t size, std::int64_t volumeStart)
{
    RecoverSource source;
    source.path = path;
    source.size = size;
    source.volumeStart = volumeStart;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISBLK(status.st_mode))
        return source;
    source.blockDevice = true;
    std::error_code error;
    // Found by device number, not by the path's name. Resolving the link gives the real folder, so
    // that a partition's parent is its disk (8:17 might end in sdb/sdb1).
    fs::path folder = fs::canonical("/sys/dev/block/" + std::to_string(major(status.st_rdev)) + ":" +
                                        std::to_string(minor(status.st_rdev)), error);
    // Still marked as a block device, only without names.
    if (error)
        return source;
    // A partition names its disk's model.
    if (fs::exists(folder / "partition", error))
        folder = folder.parent_path();
    source.model = Trimmed(ReadFirstLine(folder / "device" / "model"));
    if (source.model.empty())
        source.model = Trimmed(ReadFirstLine(folder / "device" / "name"));  // memory cards: the card's product name
    source.serial = Trimmed(ReadFirstLine(folder / "device" / "serial"));
    if (source.serial.empty())
        source.serial = Trimmed(ReadFirstLine(folder / "device" / "wwid"));
    return source;
}
