/*
 * Decides whether missing fixtures are tolerated, keeps a folder of links to chosen block devices,
 * and can replace /sys/block with an empty mount for the calling process.
 */
#include "RealDevices.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace realdevices {

bool Required()
{
    const char* value = std::getenv("MORVANE_REQUIRE_REAL_DEVICES");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void SysBlockView::Add(const std::string& name)
{
    // Errors are dropped, so adding a name twice just leaves the first link.
    std::error_code ignored;
    std::filesystem::create_directory_symlink("/sys/block/" + name, std::filesystem::path(m_dir.Path()) / name, ignored);
}

void SysBlockView::Remove(const std::string& name)
{
    std::error_code ignored;
    // Removes the link itself, not the entry it points to.
    std::filesystem::remove(std::filesystem::path(m_dir.Path()) / name, ignored);
}

std::string HideMachineDrives()
{
    if (::geteuid() != 0)
        return {};
    // This moves the calling process itself into the new namespace, so it belongs in the child,
    // before the program starts.
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
    // Private first, so that the empty folder is seen by this process alone.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making / private: ") + std::strerror(errno);
    if (::mount("morvane-no-drives", "/sys/block", "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") != 0)
        return std::string("an empty /sys/block: ") + std::strerror(errno);
    return {};
}

}  // namespace realdevices
