#pragma once

#include "DriveInfo.h"
#include "FatLayout.h"
#include "VolumeStart.h"

// What the volume object knows of the drive and volume it is bound to, as
// plain values for those who need no device: each record's valid flag says
// whether it is known.
struct VolumeFacts {
    DriveInfo drive;
    VolumeStart start;
    FatLayout layout;
};
