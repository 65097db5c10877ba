/*
 * Turns the bytes of a boot record into named rows, each with a value, a meaning and, where a
 * check fails, a problem text. DecodeBootRecord takes the bytes and their address from the row
 * builder, writes the area before offset 446, collects the extents of the four partition records
 * and hands the records one by one to DecodeRecord. The signature, the rest of a larger sector and
 * the title follow. The MbrKind decides which checks apply and what a record's start is counted
 * from. A failed check only adds text; decoding goes on.
 */
#include "MbrDecoder.h"

#include <vector>

#include "FieldText.h"
#include "disk/bytes/LittleEndian.h"
#include "disk/partitions/PartitionTypes.h"

using namespace fieldtext;

namespace {

// Offsets and lengths are in bytes. The fields abut: 440 + 4 = 444, 444 + 2 = 446, and four
// records of 16 bytes end at 446 + 64 = 510, where the signature starts.
constexpr std::size_t kBootCode = 0;
constexpr std::size_t kBootCodeLength = 440;
constexpr std::size_t kDiskSignature = 440;
constexpr std::size_t kUnknown = 444;
constexpr std::size_t kFirstRecord = 446;
constexpr std::size_t kRecordLength = 16;
constexpr std::size_t kSignature = 510;
constexpr std::size_t kRecordSize = 512;
// Partition record fields.
constexpr std::size_t kBootIndicator = 0;
constexpr std::size_t kStartingChs = 1;
constexpr std::size_t kOsType = 4;
constexpr std::size_t kEndingChs = 5;
constexpr std::size_t kStartingLba = 8;
constexpr std::size_t kSizeInLba = 12;

constexpr std::uint8_t kBootable = 0x80;
constexpr std::uint16_t kBootSignature = 0xAA55;
constexpr std::uint64_t kLargestSize = 0xFFFFFFFF;

//   byte 0: head; byte 1: sector in bits 0-5, cylinder bits 8-9 in bits 6-7;
//   byte 2: cylinder bits 0-7.
CString ChsText(const std::uint8_t* chs, unsigned& sector)
{
    const unsigned head = chs[0];
    sector = chs[1] & 0x3FU;
    // The top two bits of byte 1 become cylinder bits 8-9: bytes fe ff ff give head 254, sector 63
    // and cylinder 0x300 | 0xff = 1023, shown as 1023/254/63.
    const unsigned cylinder = ((chs[1] & 0xC0U) << 2) | chs[2];
    return CString::Format("%u/%u/%u", cylinder, head, sector);
}

// A record's raw start and sector count, kept for the overlap check. No base is added to the
// start, so it is a disk address only for kMaster and kProtective.
struct Extent {
    bool used = false;
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// Writes the six fields of record `index` in byte order, 1 + 3 + 1 + 3 + 4 + 4 = 16 bytes. An
// all-zero record still gets its rows, marked as unused.
void DecodeRecord(CVolumeContext& context, CRowBuilder& rows, const std::uint8_t* sector, std::int64_t address, int index,
                  MbrKind kind, std::uint64_t lba, std::uint64_t extendedLba, int firstNumber,
                  const std::vector<Extent>& extents)
{
    const std::uint8_t* record = sector + kFirstRecord + kRecordLength * static_cast<std::size_t>(index);
    const std::int64_t at = address + static_cast<std::int64_t>(kFirstRecord + kRecordLength * static_cast<std::size_t>(index));
    const CString prefix = CString::Format("PartitionRecord[%d].", index);
    const bool empty = AllZero(record, kRecordLength);
    const std::uint8_t type = record[kOsType];
    const std::uint64_t first = ReadLe32(record + kStartingLba);
    const std::uint64_t count = ReadLe32(record + kSizeInLba);
    // In an extended boot record, record 0 counts from this sector and record 1 from the extended
    // partition. With lba 1000 and extendedLba 900, starts of 63 and 200 mean disk sectors 1063
    // and 1100.
    const bool link = kind == MbrKind::kExtended && index == 1;
    const bool protectiveOwn = kind == MbrKind::kProtective && index == 0;
    // Where the record's first sector lies on the disk.
    const std::uint64_t base = kind != MbrKind::kExtended ? 0 : link ? extendedLba : lba;
    CString whose;
    if (kind == MbrKind::kMaster)
        whose = Jp(u"パーティション ") + Decimal(static_cast<std::uint64_t>(index) + 1);
    else if (kind == MbrKind::kExtended)
        whose = index == 0 ? Jp(u"論理パーティション ") + Decimal(static_cast<std::uint64_t>(firstNumber))
                : link     ? Jp(u"次の拡張ブートレコードへのリンク")
                           : Jp(u"使われないエントリ");
    else
        whose = index == 0 ? Jp(u"GPT を守るエントリ") : Jp(u"使われないエントリ");
    if (empty)
        whose = Join(whose, Jp(u"未使用"));

    const std::uint8_t boot = record[kBootIndicator];
    CString bootProblem;
    if (boot != 0 && boot != kBootable)
        bootProblem = Jp(u"0x00 か 0x80 のはず");
    else if (kind == MbrKind::kProtective && boot != 0)
        bootProblem = Jp(u"保護 MBR では 0x00 のはず");
    rows.Field(at + kBootIndicator, 1, prefix + "BootIndicator", Hex(boot, 2),
               empty ? whose : Join(whose, boot == kBootable ? Jp(u"起動可能") : Jp(u"起動しない")), bootProblem);

    // Filled by ChsText and reused for the ending address. A sector of 0 is a problem only in a
    // record with a type, since CHS sectors count from 1.
    unsigned chsSector = 0;
    const CString starting = ChsText(record + kStartingChs, chsSector);
    rows.Field(at + kStartingChs, 3, prefix + "StartingCHS", starting, Jp(u"開始位置 (シリンダ/ヘッド/セクタ)"),
               !empty && type != 0 && chsSector == 0 ? Jp(u"セクタ番号は 1 から") : CString());
    const CString typeMeaning = type == 0 ? Jp(u"未使用") : MbrTypeName(type);
    CString typeProblem;
    if (kind == MbrKind::kProtective && index > 0 && !empty)
        typeProblem = Jp(u"保護 MBR では他のエントリは 0 のはず");
    else if (link && type != 0 && !IsExtendedType(type))
        typeProblem = Jp(u"リンクは拡張パーティションの種類 (0x05, 0x0f) のはず");
    rows.Field(at + kOsType, 1, prefix + "OSType", Hex(type, 2), typeMeaning, typeProblem);
    const CString ending = ChsText(record + kEndingChs, chsSector);
    rows.Field(at + kEndingChs, 3, prefix + "EndingCHS", ending, Jp(u"終了位置 (シリンダ/ヘッド/セクタ)"),
               !empty && type != 0 && chsSector == 0 ? Jp(u"セクタ番号は 1 から") : CString());

    CString startMeaning = Jp(u"開始 LBA");
    if (kind == MbrKind::kExtended && type != 0)
        startMeaning = Join(startMeaning, (link ? Jp(u"拡張パーティションの先頭から") : Jp(u"この拡張ブートレコードから")) +
                                              Jp(u"、ディスク上の LBA ") + Decimal(base + first));
    rows.Field(at + kStartingLba, 4, prefix + "StartingLBA", Decimal(first), startMeaning,
               protectiveOwn && first != 1 ? Jp(u"保護 MBR では 1 のはず") : CString());

    CString sizeProblem;
    // Zero turns off both checks against the disk's size. The end is tested by subtraction, which
    // cannot wrap because base + first < sectors is established by then: on a 1000-sector disk,
    // start 900 and count 101 fail as 101 > 100.
    const std::uint64_t sectors = context.DiskSectors();
    if (type != 0 && count > 0 && sectors > 0 && (base + first >= sectors || count > sectors - (base + first)) &&
        !protectiveOwn)
        sizeProblem = Jp(u"ディスクの外まで続く (ディスクは ") + Decimal(sectors) + Jp(u" セクタ)");
    if (protectiveOwn && sectors > 0) {
        // A disk of 1000 sectors expects 999, all but sector 0; one of 5000000000 sectors expects
        // 0xFFFFFFFF, the most the 32-bit field can hold.
        const std::uint64_t expected = std::min(sectors - 1, kLargestSize);
        if (count != expected)
            sizeProblem = Jp(u"保護 MBR ではディスクの残り全体 (") + Decimal(expected) + Jp(u") のはず");
    }
    // Only earlier records are compared, so an overlap is reported on the later of the pair.
    // Ranges are half-open: start 2048 with count 2048 ends at 4096 and does not clash with a
    // start of 4096.
    if (sizeProblem.IsEmpty() && kind == MbrKind::kMaster && type != 0 && count > 0) {
        for (int other = 0; other < index; ++other) {
            const Extent& e = extents[static_cast<std::size_t>(other)];
            if (e.used && first < e.first + e.count && e.first < first + count) {
                sizeProblem = Jp(u"パーティション ") + Decimal(static_cast<std::uint64_t>(other) + 1) + Jp(u" と重なる");
                break;
            }
        }
    }
    // Runs last and so replaces the protective size message when the count is 0. A link with no
    // size is let through.
    if (type != 0 && count == 0 && !link)
        sizeProblem = Jp(u"大きさが 0");
    rows.Field(at + kSizeInLba, 4, prefix + "SizeInLBA", Decimal(count),
               Jp(u"セクタ数") + CString(" (") + Size(count * context.BytesPerSector()) + CString(")"), sizeProblem);
}

}  // namespace

// `lba`, `extendedLba` and `firstNumber` affect the output only for kExtended; the other kinds
// count their records from sector 0.
void DecodeBootRecord(CVolumeContext& context, CRowBuilder& rows, std::uint64_t lba, MbrKind kind,
                      std::uint64_t extendedLba, int firstNumber)
{
    const std::uint32_t size = rows.SectorSize();
    const std::int64_t address = rows.SectorAddress();
    const std::uint8_t* s = rows.SectorBytes();
    // One row spans all 446 bytes here, where the other kinds split the same bytes into 440 + 4 +
    // 2.
    if (kind == MbrKind::kExtended) {
        rows.Field(address + kBootCode, kFirstRecord, "Unused", ZeroSummary(s, kFirstRecord),
                   Jp(u"拡張ブートレコードでは使われない"));
    } else {
        rows.Field(address + kBootCode, kBootCodeLength, "BootCode", ZeroSummary(s, kBootCodeLength),
                   Jp(u"起動コード"));
        rows.Field(address + kDiskSignature, 4, "UniqueMBRDiskSignature", Hex(ReadLe32(s + kDiskSignature), 8),
                   Jp(u"ディスクの識別子"));
        rows.Field(address + kUnknown, 2, "Unknown", Hex(ReadLe16(s + kUnknown), 4), Jp(u"予約 (通常 0)"));
    }
    std::vector<Extent> extents(4);
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* record = s + kFirstRecord + kRecordLength * static_cast<std::size_t>(i);
        extents[static_cast<std::size_t>(i)] = {record[kOsType] != 0 && ReadLe32(record + kSizeInLba) != 0,
                                                ReadLe32(record + kStartingLba), ReadLe32(record + kSizeInLba)};
    }
    for (int i = 0; i < 4; ++i)
        DecodeRecord(context, rows, s, address, i, kind, lba, extendedLba, firstNumber, extents);
    const std::uint16_t signature = ReadLe16(s + kSignature);
    rows.Field(address + kSignature, 2, "Signature", Hex(signature, 4), Jp(u"ブートレコードの署名 (55 aa)"),
               signature != kBootSignature ? Jp(u"0xaa55 のはず") : CString());
    // A 4096-byte sector leaves 3584 bytes, given one row so that the rows reach the sector's end.
    if (size > kRecordSize)
        rows.Field(address + kRecordSize, size - kRecordSize, "Reserved", ZeroSummary(s + kRecordSize, size - kRecordSize),
                   Jp(u"512 バイトを超えるセクタの残り"));
    const char16_t* title = kind == MbrKind::kMaster       ? u"マスターブートレコード (MBR)"
                            : kind == MbrKind::kProtective ? u"保護 MBR (GUID パーティションテーブルのディスク)"
                                                           : u"拡張ブートレコード (EBR)";
    const char* name = kind == MbrKind::kMaster ? "MasterBootRecord" : kind == MbrKind::kProtective ? "ProtectiveMBR"
                                                                                                    : "ExtendedBootRecord";
    rows.Structure(name, Jp(title) + (kind == MbrKind::kExtended ? Jp(u"、LBA ") + Decimal(lba) : CString()));
}
