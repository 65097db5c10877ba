#pragma once

#include <cstdint>

#include "BootFields.h"
#include "CRowBuilder.h"
#include "CVolumeContext.h"

// FAT32's FSInfo sector: its three signatures and the two hints a driver
// keeps there, the free cluster count and where to look for a free cluster,
// checked against FAT1 itself.

// The fields of the FSInfo sector `sector` of `size` bytes (at least 512)
// on a volume whose clusters run from 2 to `lastCluster` (0: not known). With `checkHints`
// a free count that differs from `census` (when valid) is marked stale; a
// copy's hints are not kept up to date by drivers, and are only compared.
void DecodeFsInfoFields(const std::uint8_t* sector, std::uint32_t size, const FatCensus& census,
                        std::uint64_t lastCluster, bool checkHints, CBootFields& fields);

// The sector shown as the FSInfo sector of the volume shown, or its copy
// (`backup`).
void DecodeFsInfo(CVolumeContext& context, CRowBuilder& rows, bool backup);
