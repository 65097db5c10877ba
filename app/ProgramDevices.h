#pragma once

class CDeviceCatalogue;
class CImageFileDevices;
class CLinuxDeviceLayer;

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
