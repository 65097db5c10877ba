#pragma once

#include <cstdint>

#include "BootFields.h"
#include "CRowBuilder.h"
#include "CVolumeContext.h"

// exFAT's main and backup boot regions, twelve sectors each, in the names
// Microsoft's exFAT format gives them: the boot sector, eight extended boot
// sectors, the OEM parameters, a reserved sector and the boot checksum. A
// sector of the backup region marks each field that differs from the main
// region's.

// What the boot sector's fields are checked against.
struct ExFatBootChecks {
    std::uint32_t driveBytes = 512;  // 512 or more
    std::uint64_t room = 0;  // bytes the volume may take
    std::int64_t volumeStart = 0;
    bool haveAllocated = false;  // the allocation bitmap was read
    std::uint64_t allocated = 0;
};

// The fields of the exFAT boot sector `sector` of `size` bytes (at least 512).
void DecodeExFatBootFields(const std::uint8_t* sector, std::uint32_t size, const ExFatBootChecks& checks,
                           CBootFields& fields);

// Sectors are of at least 512 bytes, as the inspector reads them.
// Sector `index` (0 to 11) of the main region, or of the backup region
// (`backup`), of the exFAT volume at `volumeStart`.
void DecodeExFatBootRegion(CVolumeContext& context, CRowBuilder& rows, std::int64_t volumeStart, int index, bool backup);
