// A drive of any sector size and any bytes through the probe, the layout and
// sector reads. Nothing may crash or read out of bounds; every destination is
// a heap block of exactly the sector size, so a read that writes past it is
// caught. A layout comes only from a sector that passes the boot record test
// (FAT's or exFAT's), and a sane boot record gives its regions in address
// order. Every partition row lies inside the drive, and binding one gives the
// file system the table named for it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "CFuzzDisk.h"
#include "disk/ExFatBootSector.h"
#include "disk/bytes/LittleEndian.h"
#include "platform/text/CString.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameLayout(const FatLayout& a, const FatLayout& b)
{
    return a.valid == b.valid && a.fat1Start == b.fat1Start && a.fat2Start == b.fat2Start && a.fatSize == b.fatSize &&
           a.rootStart == b.rootStart && a.rootSize == b.rootSize && a.rootCluster == b.rootCluster &&
           a.dataStart == b.dataStart && a.dataSize == b.dataSize && a.clusterSize == b.clusterSize &&
           a.tailSlack == b.tailSlack && a.fatType == b.fatType;
}

// A boot record whose sizes fit the 32 bits the format gives them and that
// has a FAT at all: the regions then follow one another.
bool IsSane(const std::uint8_t* boot, std::uint32_t bytesPerSector)
{
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 32;
    std::uint64_t sectorsPerFat = ReadLe16(boot + 22);
    if (sectorsPerFat == 0)
        sectorsPerFat = ReadLe32(boot + 36);
    const std::uint64_t fatSize = sectorsPerFat * bytesPerSector;
    return boot[16] != 0 && std::uint64_t{ReadLe16(boot + 14)} * bytesPerSector < kLimit && fatSize < kLimit &&
           boot[16] * fatSize < kLimit;
}

// An exFAT volume: the FATs follow one another and the root directory's
// cluster lies in the cluster heap, whatever the boot sector says.
void CheckExFatLayout(const FatLayout& layout)
{
    Require(layout.clusterSize >= 512 && (layout.clusterSize & (layout.clusterSize - 1)) == 0);
    Require(layout.rootSize == 0 && layout.tailSlack >= 0 && layout.dataSize % layout.clusterSize == 0);
    Require(layout.fat2Start == layout.fat1Start + layout.fatSize);
    Require(layout.rootStart >= layout.dataStart && layout.rootStart - layout.dataStart < layout.dataSize);
}

void CheckLayout(const FatLayout& layout, const VolumeStart& start, const DriveInfo& info, const std::uint8_t* boot)
{
    Require(layout.valid && layout.clusterSize > 0);
    if (layout.fatType == kFatTypeExFat) {
        CheckExFatLayout(layout);
        return;
    }
    Require(layout.fatType == kFatType12 || layout.fatType == kFatType16 || layout.fatType == kFatType32);
    Require(layout.dataSize % layout.clusterSize == 0);
    Require(layout.tailSlack > -layout.clusterSize && layout.tailSlack < layout.clusterSize);
    if (layout.fatType == kFatType32)
        Require(layout.rootSize == 0 && layout.dataStart == layout.rootStart);
    if (boot == nullptr || !IsSane(boot, info.bytesPerSector))
        return;
    Require(start.offset < layout.fat1Start);
    Require(layout.fat1Start <= layout.fat2Start && layout.fat2Start <= layout.rootStart);
    Require(layout.rootStart <= layout.dataStart && layout.dataStart - layout.rootStart == layout.rootSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzDisk fuzz;
    if (!fuzz.Load(data, size, 0))
        return 0;
    CFatDisk& disk = fuzz.Disk();
    const bool probed = fuzz.Probe();
    DriveInfo info;
    VolumeStart start;
    FatLayout layout;
    Require(disk.GetDriveInfo(info) == probed && disk.GetVolumeStart(start) == probed);
    disk.GetMediaTypeText();
    if (!probed) {
        Require(!disk.GetLayout(layout) && !layout.valid);
        return 0;
    }
    Require(info.bytesPerSector != 0 && start.offset >= 0 && start.offset % info.bytesPerSector == 0);

    const bool hasLayout = disk.GetLayout(layout);
    FatLayout again;
    Require(disk.GetLayout(again) == hasLayout && (!hasLayout || SameLayout(layout, again)));

    const std::unique_ptr<std::uint8_t[]> sector(new std::uint8_t[info.bytesPerSector]);
    disk.ReadSectorAt(0, sector.get());
    const bool bootRead = disk.ReadSectorAt(start.offset, sector.get());
    if (hasLayout && bootRead) {
        // What the probe kept passed the boot record test, and the drive
        // still holds it.
        const std::uint32_t b = info.bytesPerSector;
        if (layout.fatType == kFatTypeExFat)
            Require(IsExFatBootSector(sector.get(), b));
        else
            Require(b >= 512 && sector[0] == 0xEB && ReadLe16(sector.get() + 14) != 0 &&
                    ReadLe16(sector.get() + b - 2) == 0xAA55);
    }
    if (hasLayout) {
        CheckLayout(layout, start, info, bootRead ? sector.get() : nullptr);
        for (const std::int64_t address : {layout.fat1Start, layout.fat2Start, layout.rootStart, layout.dataStart}) {
            const auto b = static_cast<std::int64_t>(info.bytesPerSector);
            disk.ReadSectorAt(address / b * b, sector.get());
        }
        Require(disk.GetLayout(again) && SameLayout(layout, again));
    }

    // The partition table with the file system at each row, and each of the
    // first rows bound in turn: the volume there is the one the table named.
    DrivePartitions partitions;
    if (disk.GetPartitions(partitions)) {
        const auto& rows = partitions.table.rows;
        Require(partitions.fileSystems.size() == rows.size() && partitions.shownRow < static_cast<int>(rows.size()));
        for (std::size_t i = 0; i < rows.size() && i < 4; ++i) {
            Require(rows[i].start >= 0 && rows[i].size > 0 && rows[i].start <= info.diskSize - rows[i].size);
            Require(disk.BindVolumeAt(rows[i].start));
            Require(disk.GetVolumeStart(start) && start.offset == rows[i].start);
            Require(disk.GetLayout(again) == (partitions.fileSystems[i] != 0));
        }
    }

    // The same drive probed again, by the name object the last probe kept or
    // by another of the same text, gives the same volume unless its medium
    // changed meanwhile; a drive that does not open then leaves nothing of
    // the drive before behind.
    const CString name("PHYSICALDRIVE0");
    const CString sameText("PHYSICALDRIVE0");
    for (const CString* driveName : {&name, &name, &sameText}) {
        Require(disk.Probe(*driveName));
        if (!fuzz.MediumChanged())
            Require(disk.GetLayout(again) == hasLayout && (!hasLayout || SameLayout(layout, again)));
    }
    Require(!disk.Probe("PHYSICALDRIVE1"));
    Require(!disk.GetDriveInfo(info) && !disk.GetVolumeStart(start) && !disk.GetLayout(again));
    Require(disk.GetMediaTypeText() == "Unknown");
    return 0;
}
