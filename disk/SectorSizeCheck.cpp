#include "SectorSizeCheck.h"

#include <cstddef>

#include "bytes/LittleEndian.h"

namespace {

constexpr std::size_t kBytesPerSector = 11;        // FAT: a count of bytes
constexpr std::size_t kBytesPerSectorShift = 108;  // exFAT: a power of two
constexpr std::uint32_t kLargestShift = 31;

}  // namespace

SectorSizeCheck CheckSectorSize(const std::uint8_t* boot, std::uint32_t size, bool exFat, std::uint32_t driveBytes)
{
    SectorSizeCheck check;
    const std::size_t needed = exFat ? kBytesPerSectorShift + 1 : kBytesPerSector + 2;
    if (boot == nullptr || size < needed)
        return check;
    check.valid = true;
    check.driveBytes = driveBytes;
    if (exFat) {
        // A shift past 31 states no size at all, which differs from any.
        const unsigned shift = boot[kBytesPerSectorShift];
        check.statedBytes = shift <= kLargestShift ? std::uint32_t{1} << shift : 0;
    } else {
        check.statedBytes = ReadLe16(boot + kBytesPerSector);
    }
    check.differs = check.statedBytes != driveBytes;
    return check;
}
