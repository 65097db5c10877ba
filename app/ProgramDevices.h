#pragma once

#include <cstdint>
#include <string>

class CDeviceCatalogue;
class CFatDisk;
class CImageFileDevices;
class CLinuxDeviceLayer;
struct DriveInfo;

// The program's drives: the block devices of this machine and the image files
// it is given, behind one catalogue. The first call makes them and installs
// the catalogue as the device layer and as the drive catalogue; later calls
// return the same. They are never destroyed: a read that never returns may
// still be inside them when the program ends.
struct ProgramDevices {
    CLinuxDeviceLayer& blockDevices;
    CImageFileDevices& imageFiles;
    CDeviceCatalogue& catalogue;
};
ProgramDevices& InstallProgramDevices();

// IMAGE registered among the program's image files with the given sector
// size (0: found from a FAT boot record) and probed into `disk` as the
// window probes a drive, for the shell modes; `drive` as the probe found
// it. False, with `reason` in a sentence that starts with the image's name,
// when it cannot be opened or read.
bool ProbeImage(const std::string& image, std::uint32_t sectorSize, CFatDisk& disk, DriveInfo& drive,
                std::string& reason);
