/*
 * Holds the one device layer the program uses and reads drive numbers from device paths. Until a
 * layer is installed, NoDevices answers and refuses to open anything, so GetDeviceLayer has a
 * layer to return from the start.
 */
#include "DeviceLayer.h"

namespace {

// What answers before the application installs its drives: no drive at all.
class NoDevices final : public CDeviceLayer {
public:
    DeviceHandle Open(const CString&) override { return INVALID_HANDLE_VALUE; }
    bool Lock(DeviceHandle) override { return false; }
    void Dismount(DeviceHandle) override {}
    void Release(DeviceHandle) override {}
    bool GetGeometry(DeviceHandle, DiskGeometry&) override { return false; }
    bool GetDiskSizeEx(DeviceHandle, std::int64_t&) override { return false; }
    unsigned GetVersionMajor() override { return 10; }
    bool SetPosition(DeviceHandle, std::int64_t) override { return false; }
    bool Read(DeviceHandle, void*, std::uint32_t, std::uint32_t& bytesRead) override
    {
        // Set even though the read fails, so the caller's count is not left unset.
        bytesRead = 0;
        return false;
    }
    std::uint64_t GetMediumId(DeviceHandle) override { return 0; }
    bool GetDevicePath(const CString&, std::string&) override { return false; }
};

// Returns the pointer itself by reference, so callers can read or replace it. The statics are made
// at first use, which also works during the start-up of other static objects.
CDeviceLayer*& Installed()
{
    static NoDevices none;
    static CDeviceLayer* installed = &none;
    return installed;
}

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kDriveName = "PHYSICALDRIVE";

}  // namespace

int DriveNumberOfPath(const CString& devicePath)
{
    std::string_view path = devicePath.View();
    // The length must be 4 + 13 + 1 = 18, which leaves room for exactly one digit and keeps the
    // indexing below in range. "\\.\PHYSICALDRIVE10" has 19 characters and gives -1.
    if (path.size() != kDevicePrefix.size() + kDriveName.size() + 1 || path.substr(0, kDevicePrefix.size()) != kDevicePrefix)
        return -1;
    path.remove_prefix(kDevicePrefix.size());
    for (std::size_t i = 0; i < kDriveName.size(); ++i) {
        const char c = path[i];
        // Case is ignored for ASCII letters only, whatever the locale: "\\.\physicaldrive3" gives
        // 3.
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

void InstallDeviceLayer(CDeviceLayer& layer)
{
    // Only the address is kept, so the layer must live as long as it is installed.
    Installed() = &layer;
}

CScopedDeviceLayer::CScopedDeviceLayer(CDeviceLayer& layer) : m_previous(Installed())
{
    Installed() = &layer;
}

CScopedDeviceLayer::~CScopedDeviceLayer()
{
    Installed() = m_previous;
}
