#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/CString.h"

// What the structure window shows for one sector: a row per field, in the
// order of the bytes. Texts are code page 932; names are the ones the
// structure's own format document gives, in ASCII.
struct StructureRow {
    // The field's bytes in the sector. A field that begins in the sector
    // before or goes on into the next one is cut to the part in this sector.
    std::uint32_t offset = 0;
    // 0 for a row that owns no bytes: what several fields say together (a
    // long name put together from its pieces, the cluster of a data sector)
    // or the structure itself, which is always the first row.
    std::uint32_t length = 0;
    CString name;
    CString bytes;    // lowercase hexadecimal, a space between bytes
    CString value;    // the field decoded
    CString meaning;  // what it means, in Japanese
    CString problem;  // empty when the field is right
};

enum class StructureKind : std::uint8_t {
    kUnknown,  // nothing that is read here: outside every table and volume, or not readable
    kMbr,
    kProtectiveMbr,
    kExtendedBootRecord,
    kGptHeader,
    kGptEntries,
    kFatBootSector,
    kFsInfo,
    kReservedSector,  // a sector of the reserved area that holds no structure of its own
    kExFatBootSector,
    kExFatExtendedBootSector,
    kExFatOemParameters,
    kExFatReservedSector,
    kExFatBootChecksum,
    kFat,
    kFatDirectory,
    kExFatDirectory,
    kData,
};

struct StructureView {
    StructureKind kind = StructureKind::kUnknown;
    bool backup = false;  // the backup copy: of a GPT header or array, a boot sector, FSInfo or boot region
    // Every byte of the sector belongs to exactly one row of non-zero length.
    bool coversSector = false;
    std::vector<StructureRow> rows;
};
