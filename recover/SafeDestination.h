#pragma once

#include <string>

// Whether saving into `destination` (a folder, or the file to be made, that
// need not exist yet: its nearest existing folder is checked) keeps off the
// medium being read, `drivePath`. Refused, with `why` saying so:
// - a destination on the same block device or one of its partitions: the
//   st_dev of the destination's file system against the device numbers of
//   the drive and its partitions through sysfs;
// - the image file being read itself;
// - a file system mounted from that image through a loop device
//   (/sys/block/loop*/loop/backing_file), or from a partition of that loop
//   device.
bool CheckDestination(const std::string& destination, const std::string& drivePath, std::string& why);
