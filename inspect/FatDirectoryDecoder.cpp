/*
 * Turns the directory sector the row builder covers into rows, one group for each 32-byte entry,
 * with a problem text beside a value that breaks the format. DecodeFatDirectory gathers the
 * sector's entries with neighbouring ones, has CLongNames work out what takes several entries to
 * know, then hands each used entry to DecodePiece or DecodeShort by its attribute byte. Those two
 * read the raw bytes through the offsets below and take the LongNameFacts of the same index for
 * what one entry can't tell. A field's address is its entry's address plus its offset.
 */
#include "FatDirectoryDecoder.h"

#include <string>
#include <vector>

#include "CDirectoryEntries.h"
#include "CLongNames.h"
#include "FatNames.h"
#include "FieldText.h"
#include "disk/bytes/LittleEndian.h"

using namespace fieldtext;

namespace {

// Short entry.
constexpr std::size_t kName = 0;
constexpr std::size_t kAttributes = 11;
constexpr std::size_t kNtReserved = 12;
constexpr std::size_t kCreationTenth = 13;
constexpr std::size_t kCreationTime = 14;
constexpr std::size_t kCreationDate = 16;
constexpr std::size_t kAccessDate = 18;
constexpr std::size_t kClusterHigh = 20;
constexpr std::size_t kWriteTime = 22;
constexpr std::size_t kWriteDate = 24;
constexpr std::size_t kClusterLow = 26;
constexpr std::size_t kFileSize = 28;
// Long-name piece.
constexpr std::size_t kOrder = 0;
// A piece's 13 UTF-16 units lie in runs of 5, 6 and 2 around the bytes where a short entry keeps
// its attributes and low cluster word, so kAttributes and kClusterLow serve both forms.
constexpr std::size_t kName1 = 1;
constexpr std::size_t kType = 12;
constexpr std::size_t kChecksum = 13;
constexpr std::size_t kName2 = 14;
constexpr std::size_t kName3 = 28;
constexpr std::size_t kEntrySize = 32;

constexpr std::uint8_t kLongName = 0x0F;
constexpr std::uint8_t kEnd = 0x00;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kEscapedE5 = 0x05;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
// 20 pieces of 13 units hold 260, enough for the 255 units a long name may have.
constexpr int kMostPieces = 20;

// Lead bytes of two-byte characters in code page 932. The gap from 0xA0 to 0xDF is left out
// because half-width katakana there take a single byte.
bool IsLead(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Characters a short name may not hold, the trail bytes of code page 932
// passed over.
CString NameProblem(const std::uint8_t* e)
{
    // Dot entries go first, as '.' is among the forbidden characters below.
    if (fatnames::IsDotEntry(e))
        return {};
    if (e[0] == ' ')
        return Jp(u"先頭が空白");
    static constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";
    for (int i = 0; i < 11; ++i) {
        const std::uint8_t c = e[i];
        if (i == 0 && (c == kEscapedE5 || c == kDeleted))
            continue;
        // A trail byte may equal a forbidden character: 0x83 0x5C is one katakana, though 0x5C
        // alone is a backslash. Index 7 ends the base name, so a lead byte there must not swallow
        // the first byte of the extension.
        if (IsLead(c) && i + 1 < 11 && i != 7) {
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos)
            return Jp(u"短い名前に使えない文字 ") + Hex(c, 2);
        if (c >= 'a' && c <= 'z')
            return Jp(u"短い名前に小文字");
    }
    return {};
}

CString AttributeNames(std::uint8_t a)
{
    static constexpr NamedBit kBits[] = {{0x01, "READ_ONLY"}, {0x02, "HIDDEN"}, {0x04, "SYSTEM"},
                                         {0x08, "VOLUME_ID"}, {0x10, "DIRECTORY"}, {0x20, "ARCHIVE"},
                                         {0x40, "bit 6"},     {0x80, "bit 7"}};
    return BitNames(a, kBits);
}

// Each run is cut at its own first 0x0000 or 0xFFFF, so a run holding only the padding after a
// name's end shows as empty quotes.
CString RunText(const std::uint8_t* e, std::size_t offset, int count)
{
    std::u16string units;
    for (int i = 0; i < count; ++i)
        units.push_back(static_cast<char16_t>(ReadLe16(e + offset + 2 * static_cast<std::size_t>(i))));
    return fatnames::UnitsText(std::move(units));
}

void DateRow(CRowBuilder& rows, std::int64_t at, const char* name, std::uint16_t word, const CString& meaning)
{
    rows.Field(at, 2, name, FatDate(word), meaning, IsValidFatDate(word) ? CString() : Jp(u"月か日が範囲の外"));
}

void TimeRow(CRowBuilder& rows, std::int64_t at, const char* name, std::uint16_t word, const CString& meaning)
{
    rows.Field(at, 2, name, FatTime(word), meaning, IsValidFatTime(word) ? CString() : Jp(u"時、分か秒が範囲の外"));
}

void DecodeShort(CVolumeContext& context, CRowBuilder& rows, const DirectoryEntry& entry, const LongNameFacts& facts)
{
    const std::uint8_t* e = entry.bytes;
    const std::int64_t at = entry.address;
    const bool fat32 = context.Layout().fatType == kFatType32;
    const std::uint8_t attributes = e[kAttributes];
    const bool deleted = e[kName] == kDeleted;
    const bool directory = (attributes & kDirectory) != 0;
    // The directory bit wins when both bits are set, so such an entry still gets its cluster
    // checked.
    const bool label = (attributes & kVolumeLabel) != 0 && !directory;
    CString kind = deleted ? Jp(u"削除されたエントリ") : label ? Jp(u"ボリュームラベル") : directory ? Jp(u"ディレクトリ") : Jp(u"ファイル");
    if (fatnames::IsDotEntry(e))
        kind = e[1] == '.' ? Jp(u"親ディレクトリ (..)") : Jp(u"このディレクトリ (.)");
    if (e[kName] == kEscapedE5)
        kind = Join(kind, Jp(u"先頭の 0x05 は 0xe5 を表す"));
    // A deleted entry's first byte has been overwritten by the 0xE5 mark, so its name is not
    // checked.
    rows.Field(at + kName, 11, "DIR_Name", fatnames::ShortName(e), kind, deleted ? CString() : NameProblem(e));
    rows.Field(at + kAttributes, 1, "DIR_Attr", Hex(attributes, 2), AttributeNames(attributes),
               (attributes & 0xC0) != 0 ? Jp(u"予約のビット 6, 7 が立っている") : CString());
    // The two flags are independent: 0x18 gives both texts. They change only this row; DIR_Name
    // keeps the case stored in the entry.
    const std::uint8_t nt = e[kNtReserved];
    CString lower;
    if ((nt & 0x08) != 0)
        lower = Jp(u"名前は小文字");
    if ((nt & 0x10) != 0)
        lower = Join(lower, Jp(u"拡張子は小文字"));
    rows.Field(at + kNtReserved, 1, "DIR_NTRes", Hex(nt, 2), lower.IsEmpty() ? Jp(u"小文字のフラグなし") : lower);
    // DIR_CrtTime counts in steps of two seconds; this byte adds 0 to 1.99 seconds to it.
    const unsigned tenth = e[kCreationTenth];
    rows.Field(at + kCreationTenth, 1, "DIR_CrtTimeTenth", Decimal(tenth), Jp(u"作成時刻の 10 ミリ秒単位 (0-199)"),
               tenth > 199 ? Jp(u"199 を超える") : CString());
    TimeRow(rows, at + kCreationTime, "DIR_CrtTime", ReadLe16(e + kCreationTime), Jp(u"作成時刻"));
    DateRow(rows, at + kCreationDate, "DIR_CrtDate", ReadLe16(e + kCreationDate), Jp(u"作成日"));
    DateRow(rows, at + kAccessDate, "DIR_LstAccDate", ReadLe16(e + kAccessDate), Jp(u"最終アクセス日"));
    const std::uint16_t high = ReadLe16(e + kClusterHigh);
    rows.Field(at + kClusterHigh, 2, "DIR_FstClusHI", Decimal(high),
               fat32 ? Jp(u"最初のクラスタの上位 16 ビット") : Jp(u"FAT12/16 ではクラスタ番号ではない"),
               !fat32 && high != 0 ? Jp(u"FAT12/16 では 0 のはず") : CString());
    TimeRow(rows, at + kWriteTime, "DIR_WrtTime", ReadLe16(e + kWriteTime), Jp(u"更新時刻"));
    DateRow(rows, at + kWriteDate, "DIR_WrtDate", ReadLe16(e + kWriteDate), Jp(u"更新日"));
    // The high word counts only on FAT32: there a high word of 2 and a low word of 5 make cluster
    // 131077, while on FAT12/16 the same bytes make cluster 5.
    const std::uint32_t cluster = ReadLe16(e + kClusterLow) | (fat32 ? std::uint32_t{high} << 16 : 0);
    const std::uint32_t size = ReadLe32(e + kFileSize);
    CString clusterProblem;
    const VolumeGeometry& g = context.Geometry();
    const bool dotDot = fatnames::IsDotEntry(e) && e[1] == '.';
    // Deleted entries and volume labels are passed over, as neither has to point at live data. For
    // the others cluster 0 means no data, which suits an empty file but not a directory; ".." is
    // exempt because 0 there stands for the root directory.
    if (!deleted && !label) {
        if (cluster != 0 && !g.IsCluster(cluster))
            clusterProblem = Jp(u"ボリュームの外のクラスタ");
        else if (cluster == 0 && directory && !dotDot)
            clusterProblem = Jp(u"ディレクトリに最初のクラスタがない");
        else if (cluster == 0 && !directory && size > 0)
            clusterProblem = Jp(u"大きさがあるのに最初のクラスタがない");
    }
    CString clusterMeaning = fat32 ? Jp(u"最初のクラスタの下位 16 ビット (合わせてクラスタ ") + Decimal(cluster) + CString(")")
                                   : Jp(u"最初のクラスタ");
    if (dotDot && cluster == 0)
        clusterMeaning = Join(clusterMeaning, Jp(u"0: ルートディレクトリ"));
    rows.Field(at + kClusterLow, 2, "DIR_FstClusLO", Decimal(ReadLe16(e + kClusterLow)), clusterMeaning, clusterProblem);
    rows.Field(at + kFileSize, 4, "DIR_FileSize", Decimal(size), Jp(u"ファイルの大きさ (バイト)"),
               directory && size != 0 && !deleted ? Jp(u"ディレクトリでは 0 のはず") : CString());
    // The long name is a note at the entry's address, not a field, since its bytes lie in the
    // pieces before this entry.
    if (facts.hasLongName)
        rows.Note(at, "LongName", facts.longName, facts.longNameMeaning, facts.longNameProblem);
}

// Lays out the 32 bytes of one piece in offset order. The order and checksum problems come from
// the facts, because judging them takes the neighbouring pieces and the short entry.
void DecodePiece(CRowBuilder& rows, const DirectoryEntry& entry, const LongNameFacts& facts)
{
    const std::uint8_t* e = entry.bytes;
    const std::int64_t at = entry.address;
    rows.Field(at + kOrder, 1, "LDIR_Ord", Hex(e[kOrder], 2), facts.pieceMeaning, facts.orderProblem);
    rows.Field(at + kName1, 10, "LDIR_Name1", RunText(e, kName1, 5), Jp(u"名前の 1-5 文字め (UTF-16)"));
    rows.Field(at + kAttributes, 1, "LDIR_Attr", Hex(e[kAttributes], 2), Jp(u"長い名前の断片 (0x0f)"));
    rows.Field(at + kType, 1, "LDIR_Type", Hex(e[kType], 2), Jp(u"種類 (0: 名前の断片)"), e[kType] != 0 ? Jp(u"0 のはず") : CString());
    rows.Field(at + kChecksum, 1, "LDIR_Chksum", Hex(e[kChecksum], 2), Jp(u"短い名前のチェックサム"), facts.checksumProblem);
    rows.Field(at + kName2, 12, "LDIR_Name2", RunText(e, kName2, 6), Jp(u"名前の 6-11 文字め"));
    const std::uint16_t cluster = ReadLe16(e + kClusterLow);
    rows.Field(at + kClusterLow, 2, "LDIR_FstClusLO", Decimal(cluster), Jp(u"0 (古いプログラムのため)"),
               cluster != 0 ? Jp(u"0 のはず") : CString());
    rows.Field(at + kName3, 4, "LDIR_Name3", RunText(e, kName3, 2), Jp(u"名前の 12-13 文字め"));
}

}  // namespace

void DecodeFatDirectory(CVolumeContext& context, CRowBuilder& rows)
{
    // A full set is 20 pieces and the short entry they belong to, hence the counts 20 and 21: a
    // set that crosses the sector's edge can still be judged whole.
    const CDirectoryEntries around(context, rows.SectorAddress(), rows.SectorSize(), kMostPieces, kMostPieces + 1);
    const std::vector<DirectoryEntry>& entries = around.Entries();
    const CLongNames names(entries, around.SeesStart());
    // The index runs over the gathered entries, neighbours included, and must be the same for
    // entries and facts; only those within the sector get rows.
    for (std::size_t i = around.FirstInSector(); i < around.EndInSector(); ++i) {
        const DirectoryEntry& entry = entries[i];
        const LongNameFacts& facts = names.Facts(i);
        // Must come before any look at the entry's bytes.
        if (!entry.readable) {
            rows.Field(entry.address, kEntrySize, "Entry", CString(), Jp(u"読めない"));
            continue;
        }
        const std::uint8_t* e = entry.bytes;
        // A first byte of 0x00 ends the directory, so whatever follows is shown as unused even
        // when it still holds old data.
        if (e[kName] == kEnd || facts.afterEnd) {
            rows.Field(entry.address, kEntrySize, "Unused", ZeroSummary(e, kEntrySize),
                       facts.afterEnd ? Jp(u"未使用 (ディレクトリの終わりの後)") : Jp(u"未使用: ディレクトリの終わり (先頭が 0x00)"));
            continue;
        }
        if (e[kAttributes] == kLongName)
            DecodePiece(rows, entry, facts);
        else
            DecodeShort(context, rows, entry, facts);
    }
    // The rest runs from the slack's start to the sector's end.
    if (around.HasSlack())
        rows.Field(around.SlackStart(), static_cast<std::uint64_t>(rows.SectorAddress() + rows.SectorSize() - around.SlackStart()),
                   "Unused", CString(), Jp(u"エントリにならない余り"));
    // The fixed root area is tested as a half-open range, so the sector just past it counts as an
    // ordinary directory.
    const bool root = context.Geometry().HasFixedRoot() && rows.SectorAddress() >= context.Layout().rootStart &&
                      rows.SectorAddress() < context.Layout().rootStart + context.Layout().rootSize;
    rows.Structure(root ? "FatRootDirectory" : "FatDirectory",
                   root ? Jp(u"ルートディレクトリ (FAT12/16)") : Jp(u"ディレクトリ"));
}
