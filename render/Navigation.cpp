#include "Navigation.h"

#include <limits>

namespace {

constexpr std::int32_t kFirstCluster = 2;

constexpr std::int64_t WrappingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

constexpr std::int64_t WrappingMultiply(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

}  // namespace

std::int64_t ParseHexAddress(std::string_view text)
{
    std::uint64_t value = 0;
    for (const char c : text) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value += static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value += static_cast<std::uint64_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value += static_cast<std::uint64_t>(c - 'A' + 10);
        else
            return 0;
    }
    return static_cast<std::int64_t>(value);
}

std::int64_t AlignToSector(std::int64_t address, std::uint32_t bytesPerSector)
{
    // The size is at most 2^32 - 1, so neither the division nor the product
    // of a quotient no larger than the address can overflow.
    const auto size = static_cast<std::int64_t>(bytesPerSector);
    return address / size * size;
}

bool StepPageAddress(std::int64_t current, bool backwards, const DriveInfo& info, std::int64_t& next)
{
    if (info.bytesPerSector == 0)
        return false;
    const auto step = static_cast<std::int64_t>(info.bytesPerSector);
    if (current == -1) {
        next = 0;
        return true;
    }
    if (backwards) {
        if (current == 0)
            return false;
        next = WrappingAdd(current, -step);
        return true;
    }
    // current < diskSize - step as whole numbers; a size so far below zero
    // that the difference leaves the 64-bit range has no page after any.
    if (info.diskSize < std::numeric_limits<std::int64_t>::min() + step || current >= info.diskSize - step)
        return false;
    next = current + step;
    return true;
}

bool ClusterStartAddress(std::int32_t cluster, const FatLayout& layout, std::int64_t& address)
{
    if (cluster < kFirstCluster)
        return false;
    const std::int64_t index = cluster - kFirstCluster;
    address = WrappingAdd(WrappingMultiply(index, layout.clusterSize), layout.dataStart);
    return true;
}
