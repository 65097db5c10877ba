#pragma once

#include <cstdint>

#include "CRowBuilder.h"
#include "CVolumeContext.h"

// The master boot record, the protective MBR of a GUID partition table and
// an extended boot record: the boot code, the disk signature, four
// partition records with their CHS addresses and the signature, in the
// names the UEFI standard gives them.
enum class MbrKind : std::uint8_t { kMaster, kProtective, kExtended };

// The sector shown, at LBA `lba`, of at least 512 bytes (the inspector
// reads no structure in smaller sectors), as a boot record. An extended boot record places its
// logical partition from itself and its link from the extended partition at
// `extendedLba`; `firstNumber` is the number of its logical partition.
void DecodeBootRecord(CVolumeContext& context, CRowBuilder& rows, std::uint64_t lba, MbrKind kind,
                      std::uint64_t extendedLba, int firstNumber);
