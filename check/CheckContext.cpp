/*
 * Finds the place of a cluster's FAT entry, decodes the entry by FAT type and sorts its value into
 * a class. ReadEntry takes FAT1 from the block in memory, while EntryIn and EntryAt decode bytes
 * the caller supplies.
 */
#include "CheckContext.h"

#include "disk/bytes/LittleEndian.h"
#include "platform/text/CodePage.h"

std::int64_t CheckContext::EntryAddress(unsigned copy, std::uint32_t n) const
{
    const std::int64_t start = FatStart(copy);
    switch (geometry.fatType) {
    case kFatType12:
        // An entry takes a byte and a half, rounded down: entry 5 begins at byte 7 and, being odd,
        // uses the upper 12 bits of the two bytes there.
        return start + static_cast<std::int64_t>(n) * 3 / 2;
    case kFatType16:
        return start + static_cast<std::int64_t>(n) * 2;
    default:
        return start + static_cast<std::int64_t>(n) * 4;
    }
}

std::int64_t CheckContext::EntryLength() const
{
    return geometry.fatType == kFatType12 || geometry.fatType == kFatType16 ? 2 : 4;
}

std::uint32_t CheckContext::EntryIn(const std::uint8_t* fat, std::uint32_t n) const
{
    // Taking FAT1's start off again leaves the offset within a FAT, which is the same in whichever
    // copy `fat` points to.
    return EntryAt(fat + (EntryAddress(0, n) - geometry.fat1Start), n);
}

std::uint32_t CheckContext::EntryAt(const std::uint8_t* entry, std::uint32_t n) const
{
    switch (geometry.fatType) {
    case kFatType12: {
        // Two entries share three bytes: AB CD EF -> [D AB] [EF C].
        const std::uint32_t pair = ReadLe16(entry);
        return (n & 1) != 0 ? pair >> 4 : pair & 0xFFF;
    }
    case kFatType16:
        return ReadLe16(entry);
    case kFatType32:
        return ReadLe32(entry) & 0x0FFFFFFF;
    default:
        return ReadLe32(entry);
    }
}

bool CheckContext::ReadEntry(std::uint32_t n, std::uint32_t& value) const
{
    const std::uint8_t* block = source.GetBlock();
    const std::int64_t at = EntryAddress(0, n);
    const std::int64_t length = EntryLength();
    // The whole entry must lie inside FAT1 and have been read; otherwise `value` is left
    // untouched.
    if (block == nullptr || at + length > geometry.fat1Start + geometry.fatSize ||
        !source.IsReadable(at, static_cast<std::size_t>(length)))
        return false;
    // The block begins at FAT1's first sector, which is where FAT1 begins.
    value = EntryIn(block + (geometry.fat1Start % bytesPerSector), n);
    return true;
}

std::int64_t CheckContext::ClusterPlace(std::uint32_t n, CheckFinding::Shown& shown) const
{
    const std::int64_t address = geometry.ClusterAddress(n);
    if (geometry.IsCluster(n) && address < source.GetDriveBytes()) {
        shown = CheckFinding::Shown::kPlain;
        return address;
    }
    shown = CheckFinding::Shown::kFat;
    return EntryAddress(0, n);
}

std::string Utf8(const std::string& multiByte)
{
    return MultiByteToUtf8(multiByte);
}

EntryClass ClassifyEntry(const VolumeGeometry& geometry, std::uint32_t value)
{
    // The special values count down from the type's highest, so the order of the tests matters.
    // For FAT12, 0xFF8 to 0xFFF end a chain, 0xFF7 is bad and 0xFF0 to 0xFF6 are reserved.
    const std::uint32_t top = geometry.fatType == kFatType12   ? 0xFFF
                              : geometry.fatType == kFatType16 ? 0xFFFF
                              : geometry.fatType == kFatType32 ? 0x0FFFFFFF
                                                               : 0xFFFFFFFF;
    if (value == 0)
        return EntryClass::kFree;
    if (value >= top - 7)
        return EntryClass::kEnd;
    if (value == top - 8)
        return EntryClass::kBad;
    if (value >= top - 15)
        return EntryClass::kReserved;
    return geometry.IsCluster(value) ? EntryClass::kNext : EntryClass::kOutside;
}
