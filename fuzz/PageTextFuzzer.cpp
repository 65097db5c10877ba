// Arbitrary sector bytes, sector sizes (any length, multiples of 16 or 32 or
// not), addresses and FAT layouts through the page text in every
// interpretation, with the producers the page display hands in. The sector
// lies in a heap block of exactly its size, so any read beyond it is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "render/DirEntries.h"
#include "render/FatEntries.h"
#include "render/PageText.h"

namespace {

std::int64_t Take64(const std::uint8_t*& data)
{
    std::int64_t value = 0;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

// Steps that wrap around as addresses near the ends of the 64-bit range do.
std::int64_t Offset(std::int64_t base, std::int64_t step)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(step));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeader = 1 + 4 * 8;
    if (size < kHeader)
        return 0;
    const std::uint8_t selector = *data++;
    const std::int64_t sectorAddress = Take64(data);
    FatLayout layout;
    layout.valid = (selector & 0x80) == 0;
    // Small steps from the sector address, so that the FAT regions often
    // cover the page, and sometimes anything at all.
    const bool near = (selector & 0x40) == 0;
    layout.fat1Start = near ? Offset(sectorAddress, -(Take64(data) & 0x3FF)) : Take64(data);
    layout.fat2Start = near ? Offset(layout.fat1Start, Take64(data) & 0x3FF) : Take64(data);
    layout.rootStart = near ? Offset(layout.fat2Start, Take64(data) & 0x3FF) : Take64(data);
    static constexpr FatType kTypes[] = {kFatType12, kFatType16, kFatType32, 0};
    layout.fatType = kTypes[(selector >> 2) & 3];
    const bool hasDriveInfo = (selector & 0x20) == 0;

    const std::size_t sectorSize = size - kHeader;
    const std::unique_ptr<std::uint8_t[]> sector(new std::uint8_t[sectorSize == 0 ? 1 : sectorSize]);
    std::memcpy(sector.get(), data, sectorSize);

    ColumnProducers producers;
    producers.fatEntries = [&](std::int64_t rowAddress, RowView row, bool notLastRow) {
        return FormatFatEntries(hasDriveInfo, layout, rowAddress, row, notLastRow);
    };
    producers.dirEntryHead = FormatDirEntryHead;
    producers.dirEntryTail = FormatDirEntryTail;
    static constexpr RowInterpretation kInterpretations[] = {RowInterpretation::Plain, RowInterpretation::FatEntries,
                                                             RowInterpretation::DirectoryEntries, RowInterpretation::Plain};
    const RowInterpretation interpretation = kInterpretations[selector & 3];
    const CString page = FormatPageText(sectorAddress, sector.get(), static_cast<std::uint32_t>(sectorSize), interpretation, producers);

    // One row for every 16 bytes begun, joined by line breaks.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i + 1 < page.Size(); ++i)
        if (page.GetString()[i] == '\r' && page.GetString()[i + 1] == '\n')
            ++breaks;
    const std::size_t rows = (sectorSize + 15) / 16;
    // A long name may itself hold a CR LF pair; no other column can.
    const bool exact = interpretation != RowInterpretation::DirectoryEntries;
    if (rows != 0 && (breaks < rows - 1 || (exact && breaks != rows - 1)))
        std::abort();
    if (rows == 0 && !page.IsEmpty())
        std::abort();
    return 0;
}
