/*
 * Sorts disks into floppy, removable and fixed by the name of their sysfs folder and its removable
 * attribute.
 */
#include "SysBlock.h"

#include <fstream>

#include "DeviceLayer.h"

std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool IsMemoryCard(const std::string& name)
{
    return name.starts_with("mmcblk");
}

int MediaTypeOfDisk(const std::filesystem::path& diskDir)
{
    const std::string name = diskDir.filename().string();
    if (name.starts_with("fd"))
        return kMediaF3_1Pt44_512;
    // An attribute that cannot be read gives an empty line, so such a disk counts as fixed.
    if (IsMemoryCard(name) || ReadFirstLine(diskDir / "removable") == "1")
        return kMediaRemovable;
    return kMediaFixed;
}
