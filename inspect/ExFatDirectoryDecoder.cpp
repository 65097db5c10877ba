/*
 * Shows one sector of an exFAT directory entry by entry. DecodeExFatDirectory gathers the entries
 * of this sector and of those around it, because a file's entries may cross a sector border, and
 * CExFatEntrySets works out facts about them, such as checks and the assembled name. EntryRows
 * then lists one entry's fields through CEntryRows, which merges those facts into the row at the
 * matching offset. Only entries of the shown sector get rows; the others serve as context.
 */
#include "ExFatDirectoryDecoder.h"

#include "CDirectoryEntries.h"
#include "CExFatEntrySets.h"
#include "FieldText.h"
#include "disk/ExFatEntryLayout.h"
#include "disk/bytes/LittleEndian.h"
#include "disk/partitions/PartitionTypes.h"

using namespace exfatentry;
using namespace fieldtext;

namespace {

constexpr std::uint8_t kVolumeGuid = 0xA0;
// Look back as far as a file set reaches, forward as far as any set can.
constexpr std::size_t kBefore = 18;
// SecondaryCount is one byte, so at most 255 entries follow a primary one. The 18 above is one
// stream extension and 17 name entries, enough for 255 characters at 15 each.
constexpr std::size_t kAfter = 255;

// Expects the type with its in-use bit set, as EntryRows passes it; a deleted file's 0x05 must
// arrive as 0x85 to be found.
CString KindName(std::uint8_t kind)
{
    switch (kind) {
    case kFile: return Jp(u"ファイル (File)");
    case kStreamExtension: return Jp(u"ストリーム拡張 (Stream Extension)");
    case kFileName: return Jp(u"ファイル名 (File Name)");
    case kAllocationBitmap: return Jp(u"割り当てビットマップ (Allocation Bitmap)");
    case kUpCaseTable: return Jp(u"大文字表 (Up-case Table)");
    case kVolumeLabel: return Jp(u"ボリュームラベル (Volume Label)");
    case kVolumeGuid: return Jp(u"ボリューム GUID (Volume GUID)");
    case 0xA1: return Jp(u"TexFAT の詰め物 (TexFAT Padding)");
    case 0xE0: return Jp(u"ベンダー拡張 (Vendor Extension)");
    case 0xE1: return Jp(u"ベンダー割り当て (Vendor Allocation)");
    // The secondary bit still tells which family an unknown type belongs to, and GenericRows is
    // chosen by the same bit.
    default: return ((kind & kSecondary) != 0 ? Jp(u"不明な 2 次エントリ") : Jp(u"不明な 1 次エントリ"));
    }
}

// Adds the rows of one entry, taking offsets within the entry and turning them into addresses. It
// keeps references to the rows and facts and a pointer to the entry's bytes, so it must not
// outlive them.
class CEntryRows {
public:
    CEntryRows(CRowBuilder& rows, const DirectoryEntry& entry, const ExFatEntryFacts& facts)
        : m_rows(rows), m_e(entry.bytes), m_at(entry.address), m_facts(facts)
    {
    }

    const std::uint8_t* Bytes() const { return m_e; }

    // `offset` also selects the meaning and problem that the set checks left for this field. A row
    // therefore has to start at the very offset under which its fact is stored, or the fact is not
    // shown.
    void Field(std::size_t offset, std::size_t length, const char* name, const CString& value, const CString& meaning,
               const CString& problem = {})
    {
        m_rows.Field(m_at + static_cast<std::int64_t>(offset), length, name, value,
                     Join(meaning, m_facts.meanings[offset]), Join(problem, m_facts.problems[offset]));
    }
    void Reserved(std::size_t offset, std::size_t length, const char* name)
    {
        Field(offset, length, name, ZeroSummary(m_e + offset, length), Jp(u"予約"));
    }
    void Decimal8(std::size_t offset, const char* name, const CString& meaning)
    {
        Field(offset, 8, name, Decimal(ReadLe64(m_e + offset)), meaning);
    }
    void Cluster(std::size_t offset, const char* name)
    {
        Field(offset, 4, name, Decimal(ReadLe32(m_e + offset)), Jp(u"最初のクラスタ"));
    }
    // Bypasses the per-offset facts: the full name is put together from several entries and
    // belongs to no byte range of this one, so it is noted at the entry's own address.
    void Note(const CString& value, const CString& meaning, const CString& problem)
    {
        m_rows.Note(m_at, "Name", value, meaning, problem);
    }

private:
    CRowBuilder& m_rows;
    const std::uint8_t* m_e;
    std::int64_t m_at;
    const ExFatEntryFacts& m_facts;
};

// The date is in the upper 16 bits and the time in the lower 16, both in the FAT format.
CString Timestamp(std::uint32_t stamp)
{
    return FatDate(static_cast<std::uint16_t>(stamp >> 16)) + " " + FatTime(static_cast<std::uint16_t>(stamp));
}

// Bit 7 says whether the offset is valid. 0xA4 has it set and 0x24 = 36 quarters below, so it
// gives UTC+09:00.
CString UtcOffset(std::uint8_t offset)
{
    if ((offset & 0x80) == 0)
        return Jp(u"なし (地方時)");
    // Seven bits, signed, in quarters of an hour.
    int quarters = offset & 0x7F;
    // Values 64 to 127 stand for -64 to -1: 0xEC holds 108, which becomes -20 quarters, or
    // UTC-05:00.
    if (quarters >= 64)
        quarters -= 128;
    const int minutes = quarters * 15;
    // The sign is printed apart from the digits, since -30 minutes divided by 60 is 0 and would
    // lose it.
    return CString::Format("UTC%c%02d:%02d", minutes < 0 ? '-' : '+', (minutes < 0 ? -minutes : minutes) / 60,
                           (minutes < 0 ? -minutes : minutes) % 60);
}

CString FileAttributes(std::uint16_t a)
{
    static constexpr NamedBit kBits[] = {
        {0x01, "ReadOnly"}, {0x02, "Hidden"}, {0x04, "System"}, {0x10, "Directory"}, {0x20, "Archive"}};
    return BitNames(a, kBits);
}

// The first bit yields a text either way, so the result is never empty. Reserved bits are not
// named here.
CString SecondaryFlags(std::uint8_t flags)
{
    CString names = (flags & 1) != 0 ? CString("AllocationPossible") : Jp(u"割り当てなし");
    if ((flags & kNoFatChain) != 0)
        names += ", NoFatChain";
    return names;
}

void FileRows(CEntryRows& r)
{
    const std::uint8_t* e = r.Bytes();
    r.Field(kSecondaryCount, 1, "SecondaryCount", Decimal(e[kSecondaryCount]), Jp(u"続く 2 次エントリの数"));
    r.Field(2, 2, "SetChecksum", Hex(ReadLe16(e + 2), 4), Jp(u"エントリセットのチェックサム"));
    const std::uint16_t attributes = ReadLe16(e + kFileAttributes);
    // 0xFFC8 is the complement of 0x37, the sum of the five bits FileAttributes can name.
    r.Field(kFileAttributes, 2, "FileAttributes", Hex(attributes, 4), FileAttributes(attributes),
            (attributes & 0xFFC8) != 0 ? Jp(u"予約のビットが立っている") : CString());
    r.Reserved(6, 2, "Reserved1");
    // One line per time, giving the offsets of its parts. Last access has no 10 ms field: the null
    // name marks that, and its increment offset of 0 must not be read, as byte 0 is the entry's
    // type.
    static constexpr struct {
        std::size_t stamp;
        std::size_t increment;
        std::size_t offset;
        const char* stampName;
        const char* incrementName;
        const char* offsetName;
        const char16_t* meaning;
    } kTimes[] = {{8, 20, 22, "CreateTimestamp", "Create10msIncrement", "CreateUtcOffset", u"作成"},
                  {12, 21, 23, "LastModifiedTimestamp", "LastModified10msIncrement", "LastModifiedUtcOffset", u"更新"},
                  {16, 0, 24, "LastAccessedTimestamp", nullptr, "LastAccessedUtcOffset", u"最終アクセス"}};
    // Three passes over the table keep the rows in order of offset: timestamps at 8, 12 and 16,
    // then increments at 20 and 21, then UTC offsets at 22 to 24.
    for (const auto& time : kTimes) {
        const std::uint32_t stamp = ReadLe32(e + time.stamp);
        const bool valid = IsValidFatDate(static_cast<std::uint16_t>(stamp >> 16)) && IsValidFatTime(static_cast<std::uint16_t>(stamp));
        r.Field(time.stamp, 4, time.stampName, Timestamp(stamp), Jp(time.meaning) + Jp(u"日時"),
                valid ? CString() : Jp(u"日時の欄が範囲の外"));
    }
    for (const auto& time : kTimes) {
        if (time.incrementName == nullptr)
            continue;
        // The timestamp counts in steps of two seconds, so 0 to 199 hundredths fill in the rest:
        // 150 adds 1.5 seconds.
        const unsigned increment = e[time.increment];
        r.Field(time.increment, 1, time.incrementName, Decimal(increment), Jp(time.meaning) + Jp(u"時刻の 10 ミリ秒単位 (0-199)"),
                increment > 199 ? Jp(u"199 を超える") : CString());
    }
    for (const auto& time : kTimes)
        r.Field(time.offset, 1, time.offsetName, Hex(e[time.offset], 2), Jp(time.meaning) + Jp(u"日時の UTC との差: ") +
                                                                         UtcOffset(e[time.offset]));
    r.Reserved(25, 7, "Reserved2");
}

void StreamRows(CEntryRows& r)
{
    const std::uint8_t* e = r.Bytes();
    const std::uint8_t flags = e[kGeneralSecondaryFlags];
    // 0xFC covers the bits other than the two that SecondaryFlags looks at.
    r.Field(kGeneralSecondaryFlags, 1, "GeneralSecondaryFlags", Hex(flags, 2), SecondaryFlags(flags),
            (flags & 0xFC) != 0 ? Jp(u"予約のビットが立っている") : CString());
    r.Reserved(2, 1, "Reserved1");
    r.Field(kNameLength, 1, "NameLength", Decimal(e[kNameLength]), Jp(u"名前の文字数 (UTF-16)"));
    r.Field(4, 2, "NameHash", Hex(ReadLe16(e + 4), 4), Jp(u"大文字にした名前のハッシュ"));
    r.Reserved(6, 2, "Reserved2");
    r.Decimal8(8, "ValidDataLength", Jp(u"書き込まれたバイト数"));
    r.Reserved(16, 4, "Reserved3");
    r.Cluster(kFirstCluster, "FirstCluster");
    r.Decimal8(kDataLength, "DataLength", Jp(u"割り当てたバイト数"));
}

// Lays out types without a form of their own. The custom part ends at byte 20 in both forms, 2 +
// 18 for a secondary entry and 6 + 14 for a primary one, so the cluster and length rows after it
// are shared.
void GenericRows(CEntryRows& r, bool secondary)
{
    const std::uint8_t* e = r.Bytes();
    if (secondary) {
        r.Field(1, 1, "GeneralSecondaryFlags", Hex(e[1], 2), SecondaryFlags(e[1]));
        r.Field(2, 18, "CustomDefined", ZeroSummary(e + 2, 18), Jp(u"種類ごとの内容"));
    } else {
        r.Field(kSecondaryCount, 1, "SecondaryCount", Decimal(e[kSecondaryCount]), Jp(u"続く 2 次エントリの数"));
        r.Field(2, 2, "SetChecksum", Hex(ReadLe16(e + 2), 4), Jp(u"エントリセットのチェックサム"));
        // The value shows both bytes, but only the low one is explained, with the same two flag
        // bits as a secondary entry.
        r.Field(4, 2, "GeneralPrimaryFlags", Hex(ReadLe16(e + 4), 4), SecondaryFlags(e[4]));
        r.Field(6, 14, "CustomDefined", ZeroSummary(e + 6, 14), Jp(u"種類ごとの内容"));
    }
    r.Cluster(kFirstCluster, "FirstCluster");
    r.Decimal8(kDataLength, "DataLength", Jp(u"バイト数"));
}

void EntryRows(CRowBuilder& rows, const DirectoryEntry& entry, const ExFatEntryFacts& facts)
{
    CEntryRows r(rows, entry, facts);
    const std::uint8_t* e = entry.bytes;
    const std::uint8_t type = e[kEntryType];
    // Setting the in-use bit lets a deleted entry take the same case as a live one, so its old
    // fields remain readable; `deleted` is taken from the type as stored.
    const std::uint8_t kind = type | kInUse;
    const bool deleted = (type & kInUse) == 0;
    CString meaning = KindName(kind);
    if (deleted)
        meaning = Join(meaning, Jp(u"削除済み (使用中のビットが 0)"));
    r.Field(kEntryType, 1, "EntryType", Hex(type, 2), meaning);
    switch (kind) {
    case kFile:
        FileRows(r);
        // The name stands under the file entry although its characters are stored in the name
        // entries that follow.
        if (facts.hasName)
            r.Note(facts.name, facts.nameMeaning, facts.nameProblem);
        break;
    case kStreamExtension:
        StreamRows(r);
        break;
    case kFileName:
        r.Field(kGeneralSecondaryFlags, 1, "GeneralSecondaryFlags", Hex(e[1], 2), SecondaryFlags(e[1]));
        r.Field(kFileNameUnits, 30, "FileName", QuotedUtf16(e + kFileNameUnits, kUnitsPerNameEntry), Jp(u"名前の 15 文字 (UTF-16)"));
        break;
    case kAllocationBitmap:
        r.Field(1, 1, "BitmapFlags", Hex(e[1], 2), (e[1] & 1) != 0 ? Jp(u"2 つめの FAT のビットマップ") : Jp(u"1 つめの FAT のビットマップ"));
        r.Reserved(2, 18, "Reserved");
        r.Cluster(kFirstCluster, "FirstCluster");
        r.Decimal8(kDataLength, "DataLength", Jp(u"ビットマップのバイト数"));
        break;
    case kUpCaseTable:
        r.Reserved(1, 3, "Reserved1");
        r.Field(4, 4, "TableChecksum", Hex(ReadLe32(e + 4), 8), Jp(u"大文字表のチェックサム"));
        r.Reserved(8, 12, "Reserved2");
        r.Cluster(kFirstCluster, "FirstCluster");
        r.Decimal8(kDataLength, "DataLength", Jp(u"大文字表のバイト数"));
        break;
    case kVolumeLabel:
        r.Field(kCharacterCount, 1, "CharacterCount", Decimal(e[kCharacterCount]), Jp(u"ラベルの文字数"));
        // The count comes from the disk, so it is capped at the field's capacity; otherwise a
        // damaged count would read text beyond the label.
        r.Field(kLabelUnits, 22, "VolumeLabel",
                QuotedUtf16(e + kLabelUnits, e[kCharacterCount] < kLabelUnitCount ? e[kCharacterCount] : kLabelUnitCount),
                Jp(u"ボリュームラベル (UTF-16)"));
        r.Reserved(24, 8, "Reserved");
        break;
    case kVolumeGuid:
        r.Field(kSecondaryCount, 1, "SecondaryCount", Decimal(e[kSecondaryCount]), Jp(u"続く 2 次エントリの数"));
        r.Field(2, 2, "SetChecksum", Hex(ReadLe16(e + 2), 4), Jp(u"エントリセットのチェックサム"));
        r.Field(4, 2, "GeneralPrimaryFlags", Hex(ReadLe16(e + 4), 4), Jp(u"フラグ"));
        r.Field(6, 16, "VolumeGuid", GuidText(e + 6), Jp(u"ボリュームの GUID"));
        r.Reserved(22, 10, "Reserved");
        break;
    default:
        GenericRows(r, (kind & kSecondary) != 0);
        break;
    }
}

}  // namespace

void DecodeExFatDirectory(CVolumeContext& context, CRowBuilder& rows)
{
    // `sets` is built from this window, so an index into Entries() is also the index for Facts().
    const CDirectoryEntries around(context, rows.SectorAddress(), rows.SectorSize(), kBefore, kAfter);
    const CExFatEntrySets sets(context, around);
    const std::vector<DirectoryEntry>& entries = around.Entries();
    for (std::size_t i = around.FirstInSector(); i < around.EndInSector(); ++i) {
        const DirectoryEntry& entry = entries[i];
        const ExFatEntryFacts& facts = sets.Facts(i);
        // Tested first because an unreadable entry has no bytes to judge by. It still gets a row,
        // so the gap is visible.
        if (!entry.readable) {
            rows.Field(entry.address, kEntrySize, "Entry", CString(), Jp(u"読めない"));
        } else if (entry.bytes[kEntryType] == kEndOfDirectory || facts.afterEnd) {
            // afterEnd is asked first, so a zero entry behind the end marker is not taken for the
            // marker. Leftover bytes after the end are summed up and not decoded as entries.
            rows.Field(entry.address, kEntrySize, "Unused", ZeroSummary(entry.bytes, kEntrySize),
                       facts.afterEnd ? Jp(u"未使用 (ディレクトリの終わりの後)") : Jp(u"未使用: ディレクトリの終わり (種類 0x00)"));
        } else {
            EntryRows(rows, entry, facts);
        }
    }
    // Bytes from SlackStart() to the sector's end belong to no entry and get one closing row.
    if (around.HasSlack())
        rows.Field(around.SlackStart(), static_cast<std::uint64_t>(rows.SectorAddress() + rows.SectorSize() - around.SlackStart()),
                   "Unused", CString(), Jp(u"エントリにならない余り"));
    rows.Structure("ExFatDirectory", Jp(u"exFAT ディレクトリ"));
}
