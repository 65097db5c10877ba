// The page keys and the cluster box over a drive that a fuzz input describes.
// The header after the drive byte holds a cluster number (4 bytes), a current
// address (8 bytes) and a walk (1 byte: bit 7 backwards first, bits 0-4 the
// number of key presses). A page key moves exactly one sector and never to a
// sector that begins at or past the disk's end; a walk forwards and back
// again returns to where it began, from any sector from 0 on; cluster c + 1 begins one cluster after c,
// and the first sector of a cluster in the data area is labelled as such.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CFuzzDisk.h"
#include "render/LocationLabel.h"
#include "render/Navigation.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename T>
T Take(const std::uint8_t*& data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

std::int64_t WrappingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// Presses one page key `count` times from `current`; returns where it ended
// and how many presses moved.
std::int64_t Walk(std::int64_t current, bool backwards, int count, const DriveInfo& info, int& moves)
{
    const auto b = static_cast<std::int64_t>(info.bytesPerSector);
    moves = 0;
    for (int i = 0; i < count; ++i) {
        std::int64_t next = 0;
        if (!StepPageAddress(current, backwards, info, next))
            break;
        if (current == -1)
            Require(next == 0);
        else if (backwards)
            Require(current != 0 && next == WrappingAdd(current, -b));
        else
            Require(next == current + b && next < info.diskSize);
        current = next;
        ++moves;
    }
    return current;
}

void CheckClusters(std::int32_t cluster, CFatDisk& disk, const DriveInfo& info, const VolumeStart& start,
                   const FatLayout& layout)
{
    std::int64_t address = 0;
    if (!ClusterStartAddress(cluster, layout, address)) {
        Require(cluster < 2);
        return;
    }
    std::int64_t following = 0;
    if (cluster < INT32_MAX)
        Require(ClusterStartAddress(cluster + 1, layout, following) &&
                WrappingAdd(following, -layout.clusterSize) == address);
    const bool wholeSectors =
        layout.dataStart % info.bytesPerSector == 0 && layout.clusterSize % info.bytesPerSector == 0;
    // An exFAT boot sector places its FATs and its heap independently; where
    // a FAT lies over the heap, its label wins.
    const bool inExFatFat =
        layout.fatType == kFatTypeExFat && address >= layout.fat1Start && address < layout.fatEnd;
    const bool inData = address >= layout.dataStart && address >= layout.rootStart && address > start.offset &&
                        layout.dataSize >= 0 && layout.dataStart <= INT64_MAX - layout.dataSize &&
                        address < layout.dataStart + layout.dataSize && !inExFatFat;
    if (wholeSectors && inData && layout.clusterSize > 0 && address - layout.dataStart >= 0) {
        const CString label = FormatLocation(AlignToSector(address, info.bytesPerSector), disk.GetVolumeFacts());
        Require(label == CString::Format("Clst:%I64d Sect:0", static_cast<std::int64_t>(cluster)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzDisk fuzz;
    if (!fuzz.Load(data, size, 13))
        return 0;
    const std::uint8_t* header = fuzz.Header();
    const auto cluster = Take<std::int32_t>(header);
    const auto current = Take<std::int64_t>(header);
    const std::uint8_t walk = *header;
    if (!fuzz.Probe())
        return 0;
    CFatDisk& disk = fuzz.Disk();
    DriveInfo info;
    VolumeStart start;
    FatLayout layout;
    Require(disk.GetDriveInfo(info) && disk.GetVolumeStart(start));

    const bool backwardsFirst = (walk & 0x80) != 0;
    const int presses = walk & 0x1F;
    // The page display aligns what it shows; the keys step from there.
    const std::int64_t from = current == -1 ? -1 : AlignToSector(current, info.bytesPerSector);
    int there = 0;
    const std::int64_t turned = Walk(from, backwardsFirst, presses, info, there);
    int back = 0;
    const std::int64_t returned = Walk(turned, !backwardsFirst, there, info, back);
    // PageUp stops at sector 0, so only a walk that starts there or after it
    // comes back whole.
    if (!backwardsFirst && from >= 0)
        Require(back == there && returned == from);

    if (disk.GetLayout(layout))
        CheckClusters(cluster, disk, info, start, layout);
    return 0;
}
