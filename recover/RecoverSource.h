#pragma once

#include <cstdint>
#include <string>

// Which medium the saved bytes came from, as the report names it.
struct RecoverSource {
    bool blockDevice = false;
    std::string path;      // the device node or the image file
    std::string model;     // a block device's, from sysfs; may be empty
    std::string serial;
    std::int64_t size = 0;         // bytes
    std::int64_t volumeStart = 0;  // the volume's boot record, bytes from the drive's start
};

// Describes `path`: a block device's model and serial number from
// /sys/class/block/<name>/device (the whole disk's, for a partition), or an
// image file's size.
RecoverSource DescribeSource(const std::string& path, std::int64_t size, std::int64_t volumeStart);
