/*
 * Reads GPT headers and partition entries and shows them as rows with the outcome of their
 * consistency checks. ReadGptHeaderPlace comes first: it reads a header and records where its
 * entry array lies. That record goes to DecodeGptHeader, along with the one for the other header,
 * and to DecodeGptEntries. An arraySectors of zero in it tells both decoders not to read the
 * array, so they rely on its bounds having been checked there. Both finish by naming the structure
 * for the sector.
 */
#include "GptDecoder.h"

#include <cstring>
#include <vector>

#include "FieldText.h"
#include "disk/bytes/LittleEndian.h"
#include "disk/partitions/Crc32.h"
#include "disk/partitions/PartitionTypes.h"

using namespace fieldtext;

namespace {

// Header fields.
constexpr std::size_t kSignature = 0;
constexpr std::size_t kRevision = 8;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kHeaderCrc = 16;
constexpr std::size_t kReserved = 20;
constexpr std::size_t kMyLba = 24;
constexpr std::size_t kAlternateLba = 32;
constexpr std::size_t kFirstUsableLba = 40;
constexpr std::size_t kLastUsableLba = 48;
constexpr std::size_t kDiskGuid = 56;
constexpr std::size_t kEntryArrayLba = 72;
constexpr std::size_t kEntryCount = 80;
constexpr std::size_t kEntrySize = 84;
constexpr std::size_t kEntryArrayCrc = 88;
// The defined header fields end here. The number serves both as the smallest HeaderSize accepted
// and as the start of the reserved rest of the sector.
constexpr std::uint32_t kHeaderLength = 92;
// Comparisons take 8 bytes, which leaves out the terminating zero that the disk does not hold.
constexpr char kGptSignature[] = "EFI PART";
// The major version is in the upper 16 bits and the minor in the lower, so this is 1.0.
constexpr std::uint32_t kRevision10 = 0x00010000;
// Entry fields.
constexpr std::size_t kTypeGuid = 0;
constexpr std::size_t kUniqueGuid = 16;
constexpr std::size_t kStartingLba = 32;
constexpr std::size_t kEndingLba = 40;
constexpr std::size_t kAttributes = 48;
constexpr std::size_t kName = 56;
// 36 units take 72 bytes, which fill a 128-byte entry exactly from offset 56.
constexpr std::size_t kNameUnits = 36;
constexpr std::uint32_t kEntryUnit = 128;
// As the partition reader: no real array is larger.
constexpr std::uint64_t kLargestEntryArray = 1 << 20;

// Accepts 128 times a power of two. 256 gives the quotient 2, and 2 & 1 is 0; 384 gives 3, and 3 &
// 2 is not 0. The lower bound is needed for a size of 0, which would pass the other two tests.
bool IsEntrySize(std::uint32_t size)
{
    return size >= kEntryUnit && size % kEntryUnit == 0 && ((size / kEntryUnit) & (size / kEntryUnit - 1)) == 0;
}

// Names the bits that are set. The meaning of bits 48 to 63 depends on the partition type, so
// their names apply to basic data alone and other types get the bit number: bit 63 is
// "NoDriveLetter" on basic data and "bit 63" elsewhere. Bits 3 to 47 are left out here; the caller
// reports them as a problem.
CString AttributeNames(std::uint64_t attributes, const std::uint8_t* type)
{
    static constexpr struct {
        int bit;
        const char* name;
    } kCommon[] = {{0, "RequiredPartition"}, {1, "NoBlockIOProtocol"}, {2, "LegacyBIOSBootable"}};
    // The bits Microsoft gives its basic data partitions.
    static constexpr struct {
        int bit;
        const char* name;
    } kBasicData[] = {{60, "ReadOnly"}, {61, "ShadowCopy"}, {62, "Hidden"}, {63, "NoDriveLetter"}};
    CString names;
    auto add = [&names](const char* name) {
        if (!names.IsEmpty())
            names += ", ";
        names += name;
    };
    for (const auto& bit : kCommon)
        if ((attributes >> bit.bit & 1) != 0)
            add(bit.name);
    // The comparison is made on the text form of the GUID, so it depends on GuidText writing
    // lowercase without braces.
    const bool basicData = GuidText(type) == "ebd0a0a2-b9e5-4433-87c0-68b6b72699c7";
    for (int bit = 48; bit < 64; ++bit) {
        if ((attributes >> bit & 1) == 0)
            continue;
        const char* name = nullptr;
        for (const auto& known : kBasicData)
            if (basicData && known.bit == bit)
                name = known.name;
        if (name != nullptr)
            add(name);
        else
            names += CString::Format("%sbit %d", names.IsEmpty() ? "" : ", ", bit);
    }
    return names.IsEmpty() ? Jp(u"なし") : names;
}

}  // namespace

// Reads the header at `lba` and extracts what the decoders need to know of it beforehand. If the
// sector lies outside the disk, cannot be read or lacks the signature, the record comes back
// without present being set. The checksums are not examined here, so a header with a wrong CRC
// still counts as present.
GptHeaderPlace ReadGptHeaderPlace(CVolumeContext& context, std::uint64_t lba)
{
    GptHeaderPlace place;
    const std::uint32_t size = context.BytesPerSector();
    const std::uint64_t sectors = context.DiskSectors();
    std::vector<std::uint8_t> h(size);
    // The range test stands first, so that a wild LBA is neither multiplied nor read.
    if (lba >= sectors || !context.Reader().Read(static_cast<std::int64_t>(lba * size), size, h.data()) ||
        std::memcmp(h.data() + kSignature, kGptSignature, 8) != 0)
        return place;
    place.present = true;
    place.lba = lba;
    place.alternateLba = ReadLe64(h.data() + kAlternateLba);
    place.arrayLba = ReadLe64(h.data() + kEntryArrayLba);
    place.entryCount = ReadLe32(h.data() + kEntryCount);
    place.entrySize = ReadLe32(h.data() + kEntrySize);
    place.firstUsable = ReadLe64(h.data() + kFirstUsableLba);
    place.lastUsable = ReadLe64(h.data() + kLastUsableLba);
    // Both factors come from the disk and have 32 bits, so the product is formed in 64 and cannot
    // overflow.
    const std::uint64_t bytes = std::uint64_t{place.entryCount} * place.entrySize;
    // Rounds up to whole sectors: 128 entries of 128 bytes are 16384 bytes, which is 32 sectors of
    // 512 or 4 of 4096.
    const std::uint64_t arraySectors = (bytes + size - 1) / size;
    // Checking arrayLba against the disk first keeps the subtraction from wrapping, and
    // subtracting rather than adding avoids an overflow with a huge arrayLba. The size limit also
    // bounds the memory that the decoders later use for the array.
    if (IsEntrySize(place.entrySize) && bytes <= kLargestEntryArray && place.arrayLba < sectors &&
        arraySectors <= sectors - place.arrayLba)
        place.arraySectors = arraySectors;
    return place;
}

// Shows the header in the sector at hand and checks its fields against the disk and the other
// header. `header` must be the record read from this same sector, because its bounds stand in for
// those of the array fields read again below.
void DecodeGptHeader(CVolumeContext& context, CRowBuilder& rows, const GptHeaderPlace& header, bool backup,
                     const GptHeaderPlace& other)
{
    const std::uint32_t size = context.BytesPerSector();
    const std::uint64_t sectors = context.DiskSectors();
    const std::int64_t address = rows.SectorAddress();
    const std::uint8_t* h = rows.SectorBytes();
    const bool signed_ = std::memcmp(h + kSignature, kGptSignature, 8) == 0;
    rows.Field(address + kSignature, 8, "Signature", Quoted(h + kSignature, 8), Jp(u"GPT ヘッダの署名"),
               signed_ ? CString() : Jp(u"\"EFI PART\" のはず"));
    const std::uint32_t revision = ReadLe32(h + kRevision);
    rows.Field(address + kRevision, 4, "Revision", CString::Format("%u.%u", revision >> 16, revision & 0xFFFF),
               Jp(u"版"), revision != kRevision10 ? Jp(u"1.0 (0x00010000) のはず") : CString());
    const std::uint32_t headerSize = ReadLe32(h + kHeaderSize);
    // Both bounds matter for the CRC: the upper one keeps the copy within the sector's bytes, the
    // lower one makes sure that the copy includes the CRC field that is cleared.
    const bool sizeRight = headerSize >= kHeaderLength && headerSize <= size;
    rows.Field(address + kHeaderSize, 4, "HeaderSize", Decimal(headerSize), Jp(u"ヘッダのバイト数 (CRC の範囲)"),
               sizeRight ? CString() : Jp(u"92 からセクタの大きさまでのはず"));
    const std::uint32_t storedCrc = ReadLe32(h + kHeaderCrc);
    CString crcProblem;
    if (sizeRight) {
        // The CRC covers HeaderSize bytes with its own field taken as zero.
        std::vector<std::uint8_t> copy(h, h + headerSize);
        std::memset(copy.data() + kHeaderCrc, 0, 4);
        const std::uint32_t computed = Crc32(copy.data(), copy.size());
        if (computed != storedCrc)
            crcProblem = StoredComputed(storedCrc, computed, 8);
    } else {
        crcProblem = Jp(u"HeaderSize が不正なため計算できない");
    }
    rows.Field(address + kHeaderCrc, 4, "HeaderCRC32", Hex(storedCrc, 8), Jp(u"ヘッダの CRC32"), crcProblem);
    rows.Field(address + kReserved, 4, "Reserved", Hex(ReadLe32(h + kReserved), 8), Jp(u"予約"),
               ReadLe32(h + kReserved) != 0 ? Jp(u"0 のはず") : CString());
    // A header copied to another sector without being adapted shows up here, as it still gives its
    // old address.
    const std::uint64_t myLba = ReadLe64(h + kMyLba);
    rows.Field(address + kMyLba, 8, "MyLBA", Decimal(myLba), Jp(u"このヘッダの LBA"),
               myLba != header.lba ? Jp(u"このセクタの LBA ") + Decimal(header.lba) + Jp(u" のはず") : CString());
    const std::uint64_t alternate = ReadLe64(h + kAlternateLba);
    // The two headers should point at each other. The primary sits at LBA 1 and the backup on the
    // last sector, so on a disk of 2048 sectors the primary should say 2047. If it says something
    // else but the other header was found there, the text adds that.
    CString alternateProblem;
    if (backup && alternate != 1)
        alternateProblem = Jp(u"プライマリヘッダの LBA 1 のはず");
    else if (!backup && sectors > 0 && alternate != sectors - 1)
        alternateProblem = Jp(u"ディスクの最後の LBA ") + Decimal(sectors - 1) + Jp(u" ではない") +
                           (other.present && other.lba == alternate ? Jp(u" (バックアップはそこにある)") : CString());
    rows.Field(address + kAlternateLba, 8, "AlternateLBA", Decimal(alternate),
               backup ? Jp(u"プライマリヘッダの LBA") : Jp(u"バックアップヘッダの LBA"), alternateProblem);

    const std::uint64_t firstUsable = ReadLe64(h + kFirstUsableLba);
    const std::uint64_t lastUsable = ReadLe64(h + kLastUsableLba);
    // The two records are sorted by role, so the checks below read the same whichever header is
    // shown.
    const GptHeaderPlace& primary = backup ? other : header;
    const GptHeaderPlace& secondary = backup ? header : other;
    // The usable range starts after the primary array: an array of 32 sectors at LBA 2 ends at 33,
    // so FirstUsableLBA must be at least 34. The overlap is reported in preference to a reversed
    // range.
    CString firstProblem;
    if (primary.present && primary.arraySectors > 0 && firstUsable < primary.arrayLba + primary.arraySectors)
        firstProblem = Jp(u"プライマリのエントリ配列 (LBA ") + Decimal(primary.arrayLba + primary.arraySectors - 1) +
                       Jp(u" まで) と重なる");
    else if (firstUsable > lastUsable)
        firstProblem = Jp(u"LastUsableLBA より後");
    rows.Field(address + kFirstUsableLba, 8, "FirstUsableLBA", Decimal(firstUsable), Jp(u"パーティションに使える最初の LBA"),
               firstProblem);
    // The range must also end before the backup array. If that array starts at LBA 2015, the last
    // usable LBA is at most 2014.
    CString lastProblem;
    if (sectors > 0 && lastUsable >= sectors)
        lastProblem = Jp(u"ディスクの外");
    else if (secondary.present && secondary.arraySectors > 0 && lastUsable >= secondary.arrayLba)
        lastProblem = Jp(u"バックアップのエントリ配列 (LBA ") + Decimal(secondary.arrayLba) + Jp(u" から) と重なる");
    rows.Field(address + kLastUsableLba, 8, "LastUsableLBA", Decimal(lastUsable), Jp(u"パーティションに使える最後の LBA"),
               lastProblem);
    rows.Field(address + kDiskGuid, 16, "DiskGUID", GuidText(h + kDiskGuid), Jp(u"ディスクの GUID"),
               AllZero(h + kDiskGuid, 16) ? Jp(u"0 ではいけない") : CString());

    const std::uint64_t arrayLba = ReadLe64(h + kEntryArrayLba);
    const std::uint32_t count = ReadLe32(h + kEntryCount);
    const std::uint32_t entrySize = ReadLe32(h + kEntrySize);
    const std::uint64_t arrayBytes = std::uint64_t{count} * entrySize;
    CString arrayProblem;
    if (header.arraySectors == 0 && IsEntrySize(entrySize) && arrayBytes <= kLargestEntryArray)
        arrayProblem = Jp(u"エントリ配列がディスクの外にある");
    else if (!backup && arrayLba < 2)
        arrayProblem = Jp(u"LBA 2 より前");
    else if (backup && header.arraySectors > 0 && arrayLba + header.arraySectors > header.lba)
        arrayProblem = Jp(u"バックアップの配列はヘッダより前のはず");
    rows.Field(address + kEntryArrayLba, 8, "PartitionEntryLBA", Decimal(arrayLba), Jp(u"エントリ配列の LBA"),
               arrayProblem);
    rows.Field(address + kEntryCount, 4, "NumberOfPartitionEntries", Decimal(count), Jp(u"エントリの数"),
               IsEntrySize(entrySize) && arrayBytes > kLargestEntryArray ? Jp(u"配列が 1 MiB を超える") : CString());
    rows.Field(address + kEntrySize, 4, "SizeOfPartitionEntry", Decimal(entrySize), Jp(u"エントリ 1 個のバイト数"),
               IsEntrySize(entrySize) ? CString() : Jp(u"128 × 2 の累乗のはず"));
    const std::uint32_t storedArrayCrc = ReadLe32(h + kEntryArrayCrc);
    CString arrayCrcProblem;
    std::vector<std::uint8_t> entries;
    // This test must come before the read, because the address and length taken from the header
    // are known to be within bounds only when arraySectors is not zero.
    if (header.arraySectors == 0) {
        arrayCrcProblem = Jp(u"エントリ配列を読めないため計算できない");
    } else if (!context.Reader().ReadLong(static_cast<std::int64_t>(arrayLba * size), static_cast<std::size_t>(arrayBytes),
                                          entries)) {
        arrayCrcProblem = Jp(u"エントリ配列を読めない");
    } else if (const std::uint32_t computed = Crc32(entries.data(), entries.size()); computed != storedArrayCrc) {
        arrayCrcProblem = StoredComputed(storedArrayCrc, computed, 8);
    }
    rows.Field(address + kEntryArrayCrc, 4, "PartitionEntryArrayCRC32", Hex(storedArrayCrc, 8),
               Jp(u"エントリ配列の CRC32"), arrayCrcProblem);
    rows.Field(address + kHeaderLength, size - kHeaderLength, "Reserved", ZeroSummary(h + kHeaderLength, size - kHeaderLength),
               Jp(u"予約"), AllZero(h + kHeaderLength, size - kHeaderLength) ? CString() : Jp(u"0 のはず"));
    rows.Structure(backup ? "GptBackupHeader" : "GptHeader",
                   backup ? Jp(u"GPT バックアップヘッダ") : Jp(u"GPT プライマリヘッダ"));
}

// Shows the entries that touch this sector. The whole array is read for each sector, because an
// entry is compared with the others for overlap and may itself extend beyond the sector.
void DecodeGptEntries(CVolumeContext& context, CRowBuilder& rows, const GptHeaderPlace& header, bool backup)
{
    const std::uint32_t size = context.BytesPerSector();
    const std::uint64_t arrayBytes = std::uint64_t{header.entryCount} * header.entrySize;
    const auto arrayAddress = static_cast<std::int64_t>(header.arrayLba * size);
    std::vector<std::uint8_t> entries;
    if (header.arraySectors == 0 || !context.Reader().ReadLong(arrayAddress, static_cast<std::size_t>(arrayBytes), entries))
        return;
    const std::int64_t from = rows.SectorAddress() - arrayAddress;
    // A sector 1024 bytes into an array of 128-byte entries begins with entry 8. With 4096-byte
    // entries the same offset gives entry 0, the one that began in an earlier sector.
    const std::uint64_t first = from > 0 ? static_cast<std::uint64_t>(from) / header.entrySize : 0;
    std::uint64_t shownFirst = 0;
    std::uint64_t shownLast = 0;
    bool shown = false;
    for (std::uint64_t i = first; i < header.entryCount; ++i) {
        const std::int64_t at = arrayAddress + static_cast<std::int64_t>(i * header.entrySize);
        // The first entry is the one the sector begins in.
        if (!rows.Touches(at, header.entrySize))
            break;
        if (!shown)
            shownFirst = i;
        shown = true;
        shownLast = i;
        const std::uint8_t* e = entries.data() + i * header.entrySize;
        const CString prefix = CString::Format("Entry[%I64u].", i);
        // Field names count entries from 0, the text for the reader from 1: "Entry[0]." goes with
        // number 1.
        const CString number = Jp(u"エントリ ") + Decimal(i + 1);
        // A type GUID of zeros marks an unused entry. Its other fields mean nothing, so they
        // become a single row and skip the checks.
        if (AllZero(e + kTypeGuid, 16)) {
            rows.Field(at + kTypeGuid, 16, prefix + "PartitionTypeGUID", GuidText(e + kTypeGuid),
                       Join(number, Jp(u"未使用")));
            rows.Field(at + kUniqueGuid, header.entrySize - kUniqueGuid, prefix + "Unused",
                       ZeroSummary(e + kUniqueGuid, header.entrySize - kUniqueGuid), Jp(u"未使用のエントリの残り"));
            continue;
        }
        rows.Field(at + kTypeGuid, 16, prefix + "PartitionTypeGUID", GuidText(e + kTypeGuid),
                   Join(number, GptTypeName(e + kTypeGuid)));
        rows.Field(at + kUniqueGuid, 16, prefix + "UniquePartitionGUID", GuidText(e + kUniqueGuid),
                   Jp(u"このパーティションの GUID"), AllZero(e + kUniqueGuid, 16) ? Jp(u"0 ではいけない") : CString());
        const std::uint64_t start = ReadLe64(e + kStartingLba);
        const std::uint64_t end = ReadLe64(e + kEndingLba);
        CString startProblem;
        // The limits come from the header record passed in, so an entry is judged by the header
        // that its array belongs to.
        if (start < header.firstUsable || start > header.lastUsable)
            startProblem = Jp(u"使える範囲 (") + Decimal(header.firstUsable) + CString("-") + Decimal(header.lastUsable) +
                           Jp(u") の外");
        rows.Field(at + kStartingLba, 8, prefix + "StartingLBA", Decimal(start), Jp(u"最初の LBA"), startProblem);
        CString endProblem;
        if (end < start) {
            endProblem = Jp(u"StartingLBA より前");
        } else if (end > header.lastUsable) {
            endProblem = Jp(u"使える範囲 (") + Decimal(header.lastUsable) + Jp(u" まで) の外");
        } else {
            // Overlap is looked for only once the range is in order and ends within the usable
            // area. The search covers the whole array, not just this sector, and stops at the
            // first hit.
            for (std::uint64_t j = 0; j < header.entryCount; ++j) {
                const std::uint8_t* o = entries.data() + j * header.entrySize;
                // The entry itself would overlap trivially, and unused entries have no range.
                if (j == i || AllZero(o + kTypeGuid, 16))
                    continue;
                const std::uint64_t oStart = ReadLe64(o + kStartingLba);
                const std::uint64_t oEnd = ReadLe64(o + kEndingLba);
                // Both ends belong to a partition, so 34-100 and 100-200 overlap in LBA 100, while
                // 34-99 and 100-200 do not. A reversed range of the other entry is ignored here
                // and reported at that entry.
                if (oStart <= oEnd && start <= oEnd && oStart <= end) {
                    endProblem = Jp(u"エントリ ") + Decimal(j + 1) + Jp(u" と重なる");
                    break;
                }
            }
        }
        // The last LBA is included: 2048 to 4095 is 2048 sectors, or 1.0 MiB with 512-byte
        // sectors. A reversed range counts as 0 instead of wrapping to a huge size.
        const std::uint64_t sectors = end >= start ? end - start + 1 : 0;
        rows.Field(at + kEndingLba, 8, prefix + "EndingLBA", Decimal(end),
                   Jp(u"最後の LBA (") + Size(sectors * size) + CString(")"), endProblem);
        // The mask in the check below has exactly bits 3 to 47 set.
        const std::uint64_t attributes = ReadLe64(e + kAttributes);
        rows.Field(at + kAttributes, 8, prefix + "Attributes", Hex(attributes, 16), AttributeNames(attributes, e + kTypeGuid),
                   (attributes & 0x0000FFFFFFFFFFF8ULL) != 0 ? Jp(u"予約のビット 3-47 が立っている") : CString());
        rows.Field(at + kName, kNameUnits * 2, prefix + "PartitionName", QuotedUtf16(e + kName, kNameUnits),
                   Jp(u"パーティションの名前"));
        // Entries of 256 bytes or more have room after the name, which is shown as one reserved
        // row.
        if (header.entrySize > kEntryUnit)
            rows.Field(at + kEntryUnit, header.entrySize - kEntryUnit, prefix + "Reserved",
                       ZeroSummary(e + kEntryUnit, header.entrySize - kEntryUnit), Jp(u"予約"));
    }
    // The last sector of the array may hold bytes after its last entry.
    const std::int64_t arrayEnd = arrayAddress + static_cast<std::int64_t>(arrayBytes);
    const std::int64_t sectorEnd = rows.SectorAddress() + rows.SectorSize();
    // Six entries of 128 bytes end at byte 768, which leaves 256 bytes of the second 512-byte
    // sector to this row.
    if (arrayEnd < sectorEnd) {
        // If the array ended before this sector began, the row starts at the sector instead of
        // reaching back.
        const std::int64_t from2 = std::max(arrayEnd, rows.SectorAddress());
        std::vector<std::uint8_t> rest(static_cast<std::size_t>(sectorEnd - from2));
        context.Reader().Read(from2, rest.size(), rest.data());
        rows.Field(from2, rest.size(), "Unused", ZeroSummary(rest.data(), rest.size()), Jp(u"エントリ配列の後"));
    }
    CString title = backup ? Jp(u"GPT バックアップのエントリ配列") : Jp(u"GPT エントリ配列");
    // The range is left out when no entry touched the sector, as the two numbers would still be
    // zero.
    if (shown)
        title += Jp(u"、エントリ ") + Decimal(shownFirst + 1) + CString("-") + Decimal(shownLast + 1);
    rows.Structure(backup ? "GptBackupEntries" : "GptEntries", title);
}
