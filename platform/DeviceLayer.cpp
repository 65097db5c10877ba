/*
 * Keeps one process-wide pointer to the device layer in use, starting with a Linux layer made on
 * first use. GetDeviceLayer reads that slot, and CScopedDeviceLayer swaps it and later puts the
 * old value back. DriveNumberOfPath stands apart and only parses text.
 */
#include "DeviceLayer.h"

#include "LinuxDeviceLayer.h"

namespace {

CDeviceLayer*& Installed()
{
    // Never destroyed: a read that never returns may still be inside it while
    // the program ends.
    static CDeviceLayer* installed = new CLinuxDeviceLayer;
    return installed;
}

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kDriveName = "PHYSICALDRIVE";

}  // namespace

int DriveNumberOfPath(const CString& devicePath)
{
    std::string_view path = devicePath.View();
    // The exact length, 4 + 13 + 1 = 18, leaves room for one digit: a path ending in 10 has 19
    // characters and gives -1.
    if (path.size() != kDevicePrefix.size() + kDriveName.size() + 1 || path.substr(0, kDevicePrefix.size()) != kDevicePrefix)
        return -1;
    path.remove_prefix(kDevicePrefix.size());
    for (std::size_t i = 0; i < kDriveName.size(); ++i) {
        const char c = path[i];
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kDriveName[i])
            return -1;
    }
    const char digit = path.back();
    return (digit >= '0' && digit <= '9') ? digit - '0' : -1;
}

CDeviceLayer& GetDeviceLayer()
{
    return *Installed();
}

CScopedDeviceLayer::CScopedDeviceLayer(CDeviceLayer& layer) : m_previous(Installed())
{
    Installed() = &layer;
}

CScopedDeviceLayer::~CScopedDeviceLayer()
{
    Installed() = m_previous;
}
