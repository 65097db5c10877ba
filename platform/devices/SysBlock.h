#pragma once

#include <filesystem>
#include <string>

// What both layers read of a disk in sysfs.

// The first line of a sysfs attribute; empty when it cannot be read.
std::string ReadFirstLine(const std::filesystem::path& path);

// The media type of the disk whose sysfs folder is `diskDir`: floppies, then
// memory cards and removable media, then fixed disks. SD and MMC cards report
// themselves as not removable (the card reader is the removable part), yet
// they are exactly the media this tool is for.
int MediaTypeOfDisk(const std::filesystem::path& diskDir);

// True for the name of a memory card's disk ("mmcblk0").
bool IsMemoryCard(const std::string& name);
