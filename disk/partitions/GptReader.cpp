#include "GptReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Crc32.h"
#include "disk/bytes/LittleEndian.h"
#include "PartitionReading.h"
#include "PartitionTypes.h"

namespace {

// GPT header fields.
constexpr std::size_t kSignature = 0;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kHeaderCrc = 16;
constexpr std::size_t kMyLba = 24;
constexpr std::size_t kAlternateLba = 32;
constexpr std::size_t kEntryArrayLba = 72;
constexpr std::size_t kEntryCount = 80;
constexpr std::size_t kEntrySize = 84;
constexpr std::size_t kEntryArrayCrc = 88;
constexpr std::uint32_t kSmallestHeader = 92;

// Partition entry fields.
constexpr std::size_t kTypeGuid = 0;
constexpr std::size_t kFirstLba = 32;
constexpr std::size_t kLastLba = 40;
constexpr std::size_t kName = 56;
constexpr int kNameUnits = 36;
constexpr std::uint32_t kEntryUnit = 128;

// Hostile counts and sizes could ask for gigabytes; every real table has
// 16 KiB of entries, and no tool writes more than a few hundred.
constexpr std::uint64_t kLargestEntryArray = 1 << 20;

constexpr char kGptSignature[] = "EFI PART";

struct Header {
    // Where the header says the other one lies; read once the signature
    // matched, so a header that fails a later check still names it.
    std::uint64_t alternateLba = 0;
    std::uint32_t entryCount = 0;
    std::uint32_t entrySize = 0;
    std::vector<std::uint8_t> entries;
};

// Loads the header at `lba` and its entry array; on the first check that
// fails, says which.
bool LoadHeader(CSectorSource& source, std::uint64_t lba, Header& header, PartitionFaultKind& fault)
{
    using Kind = PartitionFaultKind;
    using partition::ReadResult;
    std::vector<std::uint8_t> sector;
    if (partition::ReadSectors(source, lba, 1, sector) != ReadResult::kRead) {
        fault = Kind::kHeaderUnreadable;
        return false;
    }
    // The callers read GPT only on sectors of at least 512 bytes.
    const std::uint8_t* h = sector.data();
    if (std::memcmp(h + kSignature, kGptSignature, 8) != 0) {
        fault = Kind::kHeaderSignature;
        return false;
    }
    header.alternateLba = ReadLe64(h + kAlternateLba);
    const std::uint32_t headerSize = ReadLe32(h + kHeaderSize);
    if (headerSize < kSmallestHeader || headerSize > sector.size()) {
        fault = Kind::kHeaderSize;
        return false;
    }
    // The CRC covers the header with its own CRC field taken as zero.
    const std::uint32_t storedCrc = ReadLe32(h + kHeaderCrc);
    std::memset(sector.data() + kHeaderCrc, 0, 4);
    if (Crc32(h, headerSize) != storedCrc) {
        fault = Kind::kHeaderCrc;
        return false;
    }
    if (ReadLe64(h + kMyLba) != lba) {
        fault = Kind::kHeaderOwnLba;
        return false;
    }
    header.entrySize = ReadLe32(h + kEntrySize);
    if (header.entrySize < kEntryUnit || header.entrySize % kEntryUnit != 0) {
        fault = Kind::kEntrySize;
        return false;
    }
    header.entryCount = ReadLe32(h + kEntryCount);
    const std::uint64_t arrayBytes = std::uint64_t{header.entryCount} * header.entrySize;
    if (arrayBytes > kLargestEntryArray) {
        fault = Kind::kEntryArrayTooLarge;
        return false;
    }
    const std::uint32_t bytesPerSector = source.GetBytesPerSector();
    const std::uint64_t arraySectors = (arrayBytes + bytesPerSector - 1) / bytesPerSector;
    const std::uint64_t arrayLba = ReadLe64(h + kEntryArrayLba);
    // An empty array is read as one sector, so that its place is checked too.
    const ReadResult read = partition::ReadSectors(source, arrayLba, std::max<std::uint64_t>(arraySectors, 1), header.entries);
    if (read != ReadResult::kRead) {
        fault = read == ReadResult::kOutsideDisk ? Kind::kEntryArrayOutsideDisk : Kind::kEntryArrayUnreadable;
        return false;
    }
    if (Crc32(header.entries.data(), static_cast<std::size_t>(arrayBytes)) != ReadLe32(h + kEntryArrayCrc)) {
        fault = Kind::kEntryArrayCrc;
        return false;
    }
    return true;
}

void AddHeaderFault(PartitionTable& table, PartitionFaultKind kind, bool backup)
{
    PartitionFault fault;
    fault.kind = kind;
    fault.gpt = true;
    fault.backup = backup;
    partition::AddFault(table, fault);
}

CString EntryName(const std::uint8_t* entry)
{
    char16_t units[kNameUnits];
    int count = 0;
    for (; count < kNameUnits; ++count) {
        units[count] = static_cast<char16_t>(ReadLe16(entry + kName + 2 * count));
        if (units[count] == 0)
            break;
    }
    return CodePageText(std::u16string_view(units, static_cast<std::size_t>(count)));
}

// The sectors of an entry from its inclusive LBAs; one before the first, or
// any LBA before it, means none. Every LBA from 0 to the largest would be
// 2^64 sectors, one more than the count holds: it is kept at the largest
// count instead of wrapping to 0, so that no disk has room for it.
std::uint64_t EntrySectors(std::uint64_t firstLba, std::uint64_t lastLba)
{
    if (lastLba < firstLba)
        return 0;
    const std::uint64_t span = lastLba - firstLba;
    return span == std::numeric_limits<std::uint64_t>::max() ? span : span + 1;
}

void AddRows(CSectorSource& source, const Header& header, PartitionTable& table)
{
    std::vector<std::size_t> added;
    for (std::uint32_t i = 0; i < header.entryCount; ++i) {
        const std::uint8_t* entry = header.entries.data() + std::size_t{i} * header.entrySize;
        const std::uint8_t* type = entry + kTypeGuid;
        if (std::all_of(type, type + 16, [](std::uint8_t byte) { return byte == 0; }))
            continue;  // an unused entry
        PartitionRow row;
        row.number = static_cast<int>(i) + 1;
        row.gpt = true;
        std::copy(type, type + 16, row.gptType.begin());
        row.typeGuid = GuidText(type);
        row.typeName = GptTypeName(type);
        row.firstLba = ReadLe64(entry + kFirstLba);
        row.name = EntryName(entry);
        const std::uint64_t count = EntrySectors(row.firstLba, ReadLe64(entry + kLastLba));
        if (partition::AddRow(table, source, std::move(row), count))
            added.push_back(table.rows.size() - 1);
    }
    partition::FlagOverlaps(table, std::move(added));
}

}  // namespace

void ReadGptTable(CSectorSource& source, PartitionTable& table, bool checkBackup)
{
    Header primary;
    PartitionFaultKind primaryFault{};
    const bool primaryGood = LoadHeader(source, 1, primary, primaryFault);
    const bool loadBackup = !primaryGood || checkBackup;
    // The backup belongs at the last LBA, but a table copied onto a larger
    // card keeps it where the smaller one ended, and only the primary's
    // AlternateLBA says where. A good primary is believed first; a failed
    // one only after the last LBA, its field being no better than the rest
    // of it. Either place must hold a header that passes every check and
    // names that place as its own; LBA 0 and 1 never hold the backup.
    const std::uint64_t lastLba = partition::SectorCount(source) - 1;
    const std::uint64_t named = primary.alternateLba;
    const bool namedElsewhere = named > 1 && named != lastLba;
    std::uint64_t places[2] = {lastLba, lastLba};
    if (namedElsewhere)
        places[primaryGood ? 0 : 1] = named;
    Header backup;
    PartitionFaultKind backupFault{};
    bool backupGood = false;
    std::uint64_t backupLba = lastLba;
    for (int i = 0; loadBackup && !backupGood && i < (namedElsewhere ? 2 : 1); ++i) {
        PartitionFaultKind fault{};
        backupGood = LoadHeader(source, places[i], backup, fault);
        backupLba = places[i];
        // The fault told is that of the place looked at first.
        if (i == 0)
            backupFault = fault;
    }
    table.scheme = primaryGood  ? PartitionScheme::kGptPrimary
                   : backupGood ? PartitionScheme::kGptBackup
                                : PartitionScheme::kGptNoHeader;
    if (!primaryGood) {
        AddHeaderFault(table, primaryFault, false);
        // The primary's fault says what was done about it.
        if (backupGood)
            table.faults.back().text += CodePageText(u"、バックアップを使用");
    }
    if (loadBackup && !backupGood)
        AddHeaderFault(table, backupFault, true);
    // The table is whole, but a tool that looks for the backup only at the
    // end (as most do when the primary fails) would not find it: said, as
    // gdisk and sfdisk say it.
    if (backupGood && backupLba != lastLba)
        AddHeaderFault(table, PartitionFaultKind::kHeaderNotAtEnd, true);
    if (primaryGood || backupGood)
        AddRows(source, primaryGood ? primary : backup, table);
}
