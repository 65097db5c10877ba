#pragma once

#include <cstdint>

#include "MediaClass.h"
#include "platform/text/CString.h"

// The facts the last probe learnt about a drive.
struct DriveInfo {
    bool valid = false;
    MediaClass mediaClass = kMediaClassUnknown;
    std::int64_t diskSize = 0;
    std::uint32_t bytesPerSector = 0;
    CString driveName;
};
