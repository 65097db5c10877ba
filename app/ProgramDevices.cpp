/*
 * Builds the program's device objects once and reads image files through them. Probing an image
 * installs the devices if needed, registers the file, then probes the drive name that registration
 * gave it.
 */
#include "ProgramDevices.h"

#include <vector>

#include "disk/CFatDisk.h"
#include "disk/CRawDisk.h"
#include "platform/devices/DeviceCatalogue.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/devices/LinuxDeviceLayer.h"

ProgramDevices& InstallProgramDevices()
{
    // Bound to a heap object, so no destructor runs at exit; the static's initialiser runs once,
    // even with several threads calling.
    static ProgramDevices& devices = [] () -> ProgramDevices& {
        auto* blockDevices = new CLinuxDeviceLayer;
        auto* imageFiles = new CImageFileDevices;
        auto* catalogue = new CDeviceCatalogue(*blockDevices, *imageFiles);
        InstallDeviceLayer(*catalogue);
        InstallDriveCatalogue(catalogue);
        return *new ProgramDevices{*blockDevices, *imageFiles, *catalogue};
    }();
    return devices;
}

bool ProbeImage(const std::string& image, std::uint32_t sectorSize, CFatDisk& disk, DriveInfo& drive,
                std::string& reason)
{
    InstallProgramDevices().imageFiles.SetSectorSize(sectorSize);
    const std::vector<RegisteredFile> registered = CRawDisk::AddImageFiles({image});
    // An empty list has no entry to ask, so the reason is worded here; otherwise the entry brings
    // its own.
    if (registered.empty() || registered[0].driveName.IsEmpty()) {
        reason = image + ": " + (registered.empty() ? std::string("cannot be opened") : registered[0].reason);
        return false;
    }
    if (!disk.Probe(registered[0].driveName) || !disk.GetDriveInfo(drive)) {
        reason = image + ": cannot be read";
        return false;
    }
    return true;
}
