/*
 * Builds the program's device layers once and registers the catalogue that joins them.
 */
#include "ProgramDevices.h"

#include "platform/devices/DeviceCatalogue.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/devices/LinuxDeviceLayer.h"

ProgramDevices& InstallProgramDevices()
{
    static ProgramDevices& devices = [] () -> ProgramDevices& {
        // Both layers come first because the catalogue is constructed over them; it is installed
        // only when complete.
        auto* blockDevices = new CLinuxDeviceLayer;
        auto* imageFiles = new CImageFileDevices;
        auto* catalogue = new CDeviceCatalogue(*blockDevices, *imageFiles);
        InstallDeviceLayer(*catalogue);
        InstallDriveCatalogue(catalogue);
        return *new ProgramDevices{*blockDevices, *imageFiles, *catalogue};
    }();
    return devices;
}
