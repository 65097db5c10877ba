#pragma once

#include <cstdint>

#include "CRowBuilder.h"
#include "CVolumeContext.h"

// A GUID partition table header as its fields place it, read whenever the
// sector carries the signature "EFI PART", whatever else is wrong with it:
// a broken header is when the user needs to see it most.
struct GptHeaderPlace {
    bool present = false;
    std::uint64_t lba = 0;
    std::uint64_t alternateLba = 0;
    std::uint64_t arrayLba = 0;
    std::uint32_t entryCount = 0;
    std::uint32_t entrySize = 0;
    std::uint64_t firstUsable = 0;
    std::uint64_t lastUsable = 0;
    // The array's sectors, when its size is one the format allows and it
    // lies inside the disk; 0 otherwise.
    std::uint64_t arraySectors = 0;
};

// Sectors are of at least 512 bytes, as the inspector reads them.

// Reads the header at `lba`; `present` false without the signature.
GptHeaderPlace ReadGptHeaderPlace(CVolumeContext& context, std::uint64_t lba);

// The sector shown as the header `header` (whose LBA it is), primary or
// backup; `other` is the other header, which the primary's AlternateLBA and
// the usable range are checked against.
void DecodeGptHeader(CVolumeContext& context, CRowBuilder& rows, const GptHeaderPlace& header, bool backup,
                     const GptHeaderPlace& other);

// The entries of the array of `header` that lie in the sector shown.
void DecodeGptEntries(CVolumeContext& context, CRowBuilder& rows, const GptHeaderPlace& header, bool backup);
