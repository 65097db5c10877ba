// Pages of a drive that a fuzz input describes, in every interpretation: the
// page of a region of the volume that the probe and the layout find, read as
// the page display reads it, with the producers the page display hands in.
// The sector lies in a heap block of exactly its size, so any read beyond it
// is caught, and the page has one line for every 16 bytes begun.
//
// Header after the drive byte: the view and a signed step in sectors from the
// start of the region. The view's bits 0-2 pick the region (volume start,
// FAT1, FAT2, root, data, sector 0, the disk's last sector), bits 3-4 the
// interpretation (plain, FAT, directory, or the one of the region's button);
// bit 5 leaves the column producers unset, bit 6 has the FAT column told
// that there is no drive info, bit 7 hands in exFAT's directory rows whatever
// the volume, so that they meet partial rows of odd sector sizes too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "CFuzzDisk.h"
#include "render/DirEntries.h"
#include "render/ExFatEntries.h"
#include "render/FatEntries.h"
#include "render/Navigation.h"
#include "render/PageText.h"

namespace {

std::int64_t WrappingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t RegionStart(std::uint8_t region, const VolumeStart& start, const DriveInfo& info, const FatLayout& layout)
{
    const auto b = static_cast<std::int64_t>(info.bytesPerSector);
    switch (region) {
    case 1:
        return layout.valid ? layout.fat1Start : start.offset;
    case 2:
        return layout.valid ? layout.fat2Start : start.offset;
    case 3:
        return layout.valid ? layout.rootStart : start.offset;
    case 4:
        return layout.valid ? layout.dataStart : start.offset;
    case 5:
        return 0;
    case 6:
        return WrappingAdd(info.diskSize, -b);
    default:
        return start.offset;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzDisk fuzz;
    if (!fuzz.Load(data, size, 2))
        return 0;
    const std::uint8_t view = fuzz.Header()[0];
    const std::uint8_t region = view & 7;
    const auto step = static_cast<std::int8_t>(fuzz.Header()[1]);
    if (!fuzz.Probe())
        return 0;
    CFatDisk& disk = fuzz.Disk();
    DriveInfo info;
    VolumeStart start;
    FatLayout layout;
    if (!disk.GetDriveInfo(info) || !disk.GetVolumeStart(start))
        std::abort();
    disk.GetLayout(layout);

    const auto b = static_cast<std::int64_t>(info.bytesPerSector);
    const std::int64_t regionStart = RegionStart(region, start, info, layout);
    const std::int64_t address = AlignToSector(WrappingAdd(regionStart, step * b), info.bytesPerSector);
    const std::unique_ptr<std::uint8_t[]> sector(new std::uint8_t[info.bytesPerSector]);
    if (!disk.ReadSectorAt(address, sector.get()))
        return 0;

    // The fourth choice is the one the region buttons make.
    static constexpr RowInterpretation kInterpretations[] = {RowInterpretation::Plain, RowInterpretation::FatEntries,
                                                             RowInterpretation::DirectoryEntries};
    const unsigned choice = (view >> 3) & 3;
    RowInterpretation interpretation = RowInterpretation::Plain;
    if (choice < 3)
        interpretation = kInterpretations[choice];
    else if (region == 1 || region == 2)
        interpretation = RowInterpretation::FatEntries;
    else if (region == 3)
        interpretation = RowInterpretation::DirectoryEntries;
    ColumnProducers producers;
    const bool hasDriveInfo = (view & 0x40) == 0;
    if ((view & 0x20) == 0) {
        producers.fatEntries = [&](std::int64_t rowAddress, RowView row, bool notLastRow) {
            return FormatFatEntries(hasDriveInfo, layout, rowAddress, row, notLastRow);
        };
        // As the window chooses them: exFAT's own rows on an exFAT volume.
        const bool exFat = (layout.valid && layout.fatType == kFatTypeExFat) || (view & 0x80) != 0;
        producers.dirEntryHead = exFat ? FormatExFatEntryHead : FormatDirEntryHead;
        producers.dirEntryTail = exFat ? FormatExFatEntryTail : FormatDirEntryTail;
    }
    const CString page = FormatPageText(address, sector.get(), info.bytesPerSector, interpretation, producers);

    // One row for every 16 bytes begun, joined by line breaks; a long name
    // may itself hold a CR LF pair, no other column can.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i + 1 < page.Size(); ++i)
        if (page.GetString()[i] == '\r' && page.GetString()[i + 1] == '\n')
            ++breaks;
    const std::size_t rows = (info.bytesPerSector + 15) / 16;
    const bool exact = interpretation != RowInterpretation::DirectoryEntries;
    if (breaks < rows - 1 || (exact && breaks != rows - 1))
        std::abort();

    // The character column of the whole sector: one character a byte; no
    // sector, no text.
    if (MakePrintable(sector.get(), static_cast<int>(info.bytesPerSector)).Size() != info.bytesPerSector)
        std::abort();
    if (!MakePrintable(nullptr, 16).IsEmpty() || !MakePrintable(sector.get(), 0).IsEmpty() ||
        !FormatPageText(address, sector.get(), 0, interpretation, producers).IsEmpty() ||
        !FormatPageText(address, nullptr, info.bytesPerSector, interpretation, producers).IsEmpty())
        std::abort();
    return 0;
}
