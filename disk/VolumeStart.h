#pragma once

#include <cstdint>

// Where the FAT volume's boot record is, in bytes from the start of the drive.
struct VolumeStart {
    bool valid = false;
    std::int64_t offset = 0;
};
