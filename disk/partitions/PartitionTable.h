#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "CSectorSource.h"
#include "platform/text/CString.h"

// The partition table of a drive, as the partition window shows it: the
// scheme, what was wrong with the table, and one row per partition. Every
// row lies inside the disk; an entry that does not is a fault, not a row.

enum class PartitionScheme : std::uint8_t {
    kNone,        // sector 0 is no master boot record: a volume at sector 0
    kMbr,
    kGptPrimary,
    kGptBackup,   // the primary header failed a check, the backup passed
    kGptNoHeader, // a protective MBR, but both GPT headers failed
};

enum class PartitionFaultKind : std::uint8_t {
    kDiskSizeUnknown,
    // A GPT header (`backup` says which) failed the first of these checks.
    kHeaderUnreadable,
    kHeaderSignature,
    kHeaderSize,
    kHeaderCrc,
    kHeaderOwnLba,
    kEntrySize,
    kEntryArrayTooLarge,
    kEntryArrayOutsideDisk,
    kEntryArrayUnreadable,
    kEntryArrayCrc,
    // The backup header passed, but not at the last LBA, where it belongs:
    // found where the primary's AlternateLBA named it (a grown disk).
    kHeaderNotAtEnd,
    // An entry (`number`) of the table that was used.
    kEntryOutsideDisk,
    kEntryEmpty,       // ends before it starts, or has no sectors
    kEntryOverlaps,    // with entry `other`
    // The chain of extended boot records.
    kChainLinkOutsideDisk,  // the next record would lie past the end
    kChainLinkUnreadable,
    kChainLinkSignature,
    kChainLoop,
    kChainTooLong,
};

struct PartitionFault {
    PartitionFaultKind kind = PartitionFaultKind::kDiskSizeUnknown;
    bool gpt = false;     // a fault of a GUID partition table
    bool backup = false;  // the GPT header concerned is the backup
    int number = 0;       // the entry concerned, numbered as the rows are
    int other = 0;        // the entry it overlaps
    std::int64_t lba = 0; // the extended boot record concerned
    CString text;         // code page 932, for the window
};

struct PartitionRow {
    // MBR: 1 to 4 for the primary entries, 5 on for the logical partitions
    // in chain order; GPT: the place in the entry array, from 1.
    int number = 0;
    bool gpt = false;
    std::uint8_t mbrType = 0;
    std::array<std::uint8_t, 16> gptType{};  // as stored on disk
    CString typeGuid;   // GPT: lowercase text, "c12a7328-f81f-11d2-ba4b-00a0c93ec93b"
    CString typeName;   // the common name; for an unknown GPT type its GUID text
    std::uint64_t firstLba = 0;
    std::int64_t start = 0;  // bytes from the start of the drive
    std::int64_t size = 0;   // bytes
    CString name;       // GPT: the entry's name, code page 932
    bool extended = false;  // MBR: the container of the logical partitions
};

struct PartitionTable {
    bool valid = false;  // sector 0 was read
    PartitionScheme scheme = PartitionScheme::kNone;
    std::vector<PartitionFault> faults;
    std::vector<PartitionRow> rows;
};

// The words for a scheme and a fault, code page 932.
CString DescribeScheme(PartitionScheme scheme);
CString DescribeFault(const PartitionFault& fault);
