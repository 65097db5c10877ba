#include "LocationLabel.h"

namespace {

constexpr std::uint64_t kFirstCluster = 2;

// The FAT12 entry that begins first at or after byte `d` of the FAT: the
// ceiling of 2d / 3, formed from d / 3 and d % 3 so that no 2d overflows.
constexpr std::uint64_t FirstFat12Entry(std::uint64_t d)
{
    return d / 3 * 2 + (d % 3 == 0 ? 0 : d % 3 == 1 ? 1 : 2);
}

// Differences of addresses that the caller has already ordered, exact in 64
// bits without sign even when a hostile boot record puts regions anywhere.
constexpr std::uint64_t Distance(std::int64_t from, std::int64_t to)
{
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
}

constexpr std::int64_t AddWrapping(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

CString FormatLocation(std::int64_t address, const VolumeFacts& facts)
{
    const VolumeStart& start = facts.start;
    if (!facts.drive.valid || !start.valid)
        return {};
    if (address < start.offset)
        return "HIDE";
    if (address == start.offset)
        return "BPB";
    const FatLayout& layout = facts.layout;
    if (!layout.valid)
        return {};
    CString label;
    if (layout.fatType == kFatTypeExFat) {
        // The rest of the boot region, its backup and the gap before the
        // heap have no label; the root directory is a cluster of the heap.
        const std::int64_t heapEnd = AddWrapping(layout.dataStart, layout.dataSize);
        if (FormatFatLocation(address, facts, label))
            return label;
        if (address >= layout.dataStart && address < heapEnd)
            FormatClusterLocation(address, facts, label);
        else if (address >= heapEnd)
            label = "Free Space";
        return label;
    }
    if (address < layout.rootStart)
        FormatFatLocation(address, facts, label);
    else if (address < layout.dataStart)
        label = "ROOT DIRECTORY";
    else if (address < AddWrapping(layout.dataStart, layout.dataSize))
        FormatClusterLocation(address, facts, label);
    else
        label = "Free Space";
    return label;
}

bool FormatFatLocation(std::int64_t address, const VolumeFacts& facts, CString& label)
{
    const DriveInfo& info = facts.drive;
    const FatLayout& layout = facts.layout;
    if (!info.valid || !layout.valid)
        return false;
    const std::int64_t fatEnd = layout.fatType == kFatTypeExFat ? layout.fatEnd : layout.rootStart;
    if (address < layout.fat1Start || address >= fatEnd)
        return false;
    const bool first = address < layout.fat2Start;
    const std::uint64_t d = Distance(first ? layout.fat1Start : layout.fat2Start, address);
    const std::uint64_t next = d + info.bytesPerSector;
    std::uint64_t firstEntry = 0;
    std::uint64_t nextEntry = 0;
    if (layout.fatType == kFatType12) {
        firstEntry = FirstFat12Entry(d);
        nextEntry = FirstFat12Entry(next);
    } else if (layout.fatType == kFatType16) {
        firstEntry = d / 2;
        nextEntry = next / 2;
    } else {  // FAT32 and exFAT: 4-byte entries
        firstEntry = d / 4;
        nextEntry = next / 4;
    }
    label = CString::Format("%s %I64d-%I64d", first ? "FAT1" : "FAT2", static_cast<std::int64_t>(firstEntry),
                            static_cast<std::int64_t>(nextEntry - 1));
    return true;
}

bool FormatClusterLocation(std::int64_t address, const VolumeFacts& facts, CString& label)
{
    const DriveInfo& info = facts.drive;
    const FatLayout& layout = facts.layout;
    if (!info.valid || !layout.valid)
        return false;
    // The layout never has an empty cluster and a probed drive never an empty
    // sector; the test keeps the divisions below safe all the same.
    if (address < layout.dataStart || layout.clusterSize <= 0 || info.bytesPerSector == 0)
        return false;
    const std::uint64_t r = Distance(layout.dataStart, address);
    const auto clusterSize = static_cast<std::uint64_t>(layout.clusterSize);
    const auto cluster = static_cast<std::int64_t>(r / clusterSize + kFirstCluster);
    const auto sector = static_cast<std::int64_t>(r % clusterSize / info.bytesPerSector);
    label = CString::Format("Clst:%I64d Sect:%I64d", cluster, sector);
    return true;
}
