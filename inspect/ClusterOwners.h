#pragma once

#include <cstdint>

#include "platform/text/CString.h"

// Who holds a cluster, as far as the caller knows: the structure decoders
// name a FAT entry's file and a data sector's owner through this, and learn
// which clusters are folders. The file walk answers it (CWalkOwners); without
// a walk the decoders know only what the sector itself says.
struct ClusterFile {
    enum Kind : std::uint8_t {
        kUnknown,  // not known: no walk, or its FAT sector is unreadable
        kFile,     // `path` holds it
        kFree,
        kLost,     // in use, but by no file found
        kBad,
    };
    Kind kind = kUnknown;
    CString path;       // code page 932, "DCIM/100CANON/IMG_0001.JPG"; "/" for the root
    bool folder = false;
    bool guessed = false;  // a deleted file whose clusters are only guessed
    std::uint64_t offsetInFile = 0;  // of the cluster's first byte
};

class IClusterOwners {
public:
    virtual ~IClusterOwners() = default;
    virtual ClusterFile FindOwner(std::uint32_t cluster) = 0;
};
