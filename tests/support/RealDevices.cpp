#include "RealDevices.h"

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
    std::error_code ignored;
    std::filesystem::create_directory_symlink("/sys/block/" + name, std::filesystem::path(m_dir.Path()) / name, ignored);
}

void SysBlockView::Remove(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(m_dir.Path()) / name, ignored);
}

}  // namespace realdevices
