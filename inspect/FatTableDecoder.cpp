/*
 * Turns one sector of a FAT into rows, one per entry or per FAT12 pair, and titles it with the
 * range of entries shown. DecodeFatSector works out which FAT the sector lies in and which entries
 * touch it, then asks EntryOf for their texts. EntryOf gets the stored number from ReadEntry and
 * has Describe interpret it by the marks of the FAT type, the volume geometry and the cluster's
 * owner. Entries are read through the context by address, not from the sector's own bytes, so one
 * that a boundary cuts still comes out whole.
 */
#include "FatTableDecoder.h"

#include <algorithm>

#include "FieldText.h"
#include "disk/bytes/LittleEndian.h"

using namespace fieldtext;

namespace {

// A FAT32 entry holds a 28-bit value; the upper four bits are reserved and take no part in
// comparisons.
constexpr std::uint32_t kFat32Mask = 0x0FFFFFFF;

struct Marks {
    std::uint32_t reservedFrom;  // values from here up to `bad` are reserved
    std::uint32_t bad;
    std::uint32_t endFrom;       // from here: end of chain
    std::uint32_t all;           // every bit of the entry
    int digits;
};

// For FAT16 the marks split the top of the range into 0xFFF0 to 0xFFF6 reserved, 0xFFF7 bad and
// 0xFFF8 to 0xFFFF end of chain. FAT32 takes the default, whose marks fit the masked value. For
// exFAT reservedFrom lies above bad, so Describe tests that range separately.
Marks MarksOf(FatType type)
{
    switch (type) {
    case kFatType12: return {0xFF0, 0xFF7, 0xFF8, 0xFFF, 3};
    case kFatType16: return {0xFFF0, 0xFFF7, 0xFFF8, 0xFFFF, 4};
    // exFAT has one end mark; F8 to FE are no cluster numbers either.
    case kFatTypeExFat: return {0xFFFFFFF8, 0xFFFFFFF7, 0xFFFFFFFF, 0xFFFFFFFF, 8};
    default: return {0x0FFFFFF0, 0x0FFFFFF7, 0x0FFFFFF8, 0x0FFFFFFF, 8};
    }
}

// An empty problem means that no check objected to the entry.
struct EntryText {
    CString value;
    CString meaning;
    CString problem;
};

// An owner of any other kind gives an empty text, which Join drops together with its separator.
CString OwnerText(const ClusterFile& owner)
{
    switch (owner.kind) {
    case ClusterFile::kFile:
        return (owner.guessed ? Jp(u"削除されたファイル (推定): ") : Jp(u"所有: ")) + owner.path;
    case ClusterFile::kLost: return Jp(u"どのファイルにも属さない");
    default: return {};
    }
}

EntryText Describe(CVolumeContext& context, std::uint32_t n, std::uint32_t stored, std::uint8_t media)
{
    const FatType type = context.Layout().fatType;
    const Marks marks = MarksOf(type);
    const VolumeGeometry& g = context.Geometry();
    const std::uint32_t value = type == kFatType32 ? stored & kFat32Mask : stored;
    EntryText text;
    // A cluster number reads best in decimal, a mark in hexadecimal: on FAT16, 5 shows as "5" and
    // 0xFFFF as "0xffff". The hexadecimal form takes the unmasked number, so the reserved bits of
    // a FAT32 entry stay visible.
    text.value = value >= 2 && value < marks.reservedFrom ? Decimal(value) : Hex(stored, marks.digits);
    if (n == 0) {
        text.meaning = Jp(u"メディア記述子 ") + Hex(value & 0xFF, 2) + Jp(u" と 1 の詰め物");
        // Entry 0 repeats the media byte below a fill of ones: with media 0xF8 that is 0xFF8 on
        // FAT12, 0xFFF8 on FAT16 and 0x0FFFFFF8 on FAT32.
        const std::uint32_t expected = type == kFatTypeExFat ? 0xFFFFFFF8 : (marks.all & ~0xFFU) | media;
        if (value != expected)
            text.problem = Hex(expected, marks.digits) + Jp(u" のはず (BPB のメディア記述子から)");
        return text;
    }
    if (n == 1) {
        text.meaning = Jp(u"予約 (チェーンの終わりの値)");
        if (type == kFatType16 || type == kFatType32) {
            // These flags are set when things are well: 0xFFFF on FAT16 is a clean volume without
            // errors, 0x7FFF a dirty one.
            const std::uint32_t clean = type == kFatType16 ? 0x8000 : 0x08000000;
            const std::uint32_t noError = type == kFatType16 ? 0x4000 : 0x04000000;
            text.meaning = Join(text.meaning, (value & clean) != 0 ? Jp(u"正しくアンマウントされた") : Jp(u"ダーティ"));
            if ((value & noError) == 0)
                text.meaning = Join(text.meaning, Jp(u"読み書きの失敗あり"));
        }
        return text;
    }
    // A FAT may have room for more entries than the volume has clusters. They are sorted out here,
    // before an owner is looked up for a cluster that does not exist.
    if (!g.valid || n > g.LastCluster()) {
        text.meaning = Jp(u"クラスタなし (FAT の余り)");
        return text;
    }
    const ClusterFile owner = context.Owner(n);
    if (value == 0) {
        text.meaning = Jp(u"空き");
        // A contiguous exFAT file may leave its FAT entries at zero, so a zero here does not prove
        // the cluster free; the owner is named for that reason.
        if (owner.kind == ClusterFile::kFile && type == kFatTypeExFat)
            text.meaning = Join(text.meaning, Jp(u"FAT を使わない連続したファイル: ") + owner.path);
        return text;
    }
    // Marks are tested before links, because what falls through to the last branch is taken as a
    // cluster number. The second line covers exFAT's 0xFFFFFFF8 to 0xFFFFFFFE, where the first
    // range is empty.
    if (value == 1 || (value >= marks.reservedFrom && value < marks.bad) ||
        (type == kFatTypeExFat && value >= marks.reservedFrom && value < marks.endFrom)) {
        text.meaning = Jp(u"予約の値");
        text.problem = Jp(u"クラスタ番号でもチェーンの終わりでもない");
    } else if (value == marks.bad) {
        text.meaning = Jp(u"不良クラスタ");
    } else if (value >= marks.endFrom) {
        text.meaning = Join(Jp(u"チェーンの終わり"), OwnerText(owner));
    } else {
        text.meaning = Join(Jp(u"次のクラスタ"), OwnerText(owner));
        if (!g.IsCluster(value))
            text.problem = Jp(u"ボリュームの外のクラスタ (最後は ") + Decimal(g.LastCluster()) + CString(")");
    }
    // A more specific problem takes precedence, and a bad cluster is expected to belong to no
    // file.
    if (owner.kind == ClusterFile::kLost && text.problem.IsEmpty() && value != marks.bad)
        text.problem = Jp(u"使用中だが、どのファイルからもたどれない");
    if (type == kFatType32 && (stored & ~kFat32Mask) != 0)
        text.meaning = Join(text.meaning, Jp(u"上位 4 ビット (予約) は無視される"));
    return text;
}

// Entry `n` of the FAT whose first byte is at `fatStart`, as stored.
bool ReadEntry(CVolumeContext& context, std::int64_t fatStart, std::uint32_t n, std::uint32_t& value)
{
    const FatType type = context.Layout().fatType;
    std::uint8_t bytes[4] = {};
    if (type == kFatType12) {
        if (!context.Reader().Read(fatStart + n / 2 * 3 + (n & 1), 2, bytes))
            return false;
        // Entry 5 starts at byte 5 / 2 * 3 + 1 = 7 and takes the upper 12 bits of the word there;
        // entry 4 starts at byte 6 and takes the lower 12.
        value = (n & 1) != 0 ? ReadLe16(bytes) >> 4 : ReadLe16(bytes) & 0x0FFFU;
        return true;
    }
    const std::size_t width = type == kFatType16 ? 2 : 4;
    // The product is formed in 64 bits, since a large exFAT or FAT32 entry number times 4 need not
    // fit in 32.
    if (!context.Reader().Read(fatStart + static_cast<std::int64_t>(std::uint64_t{n} * width), width, bytes))
        return false;
    value = width == 2 ? ReadLe16(bytes) : ReadLe32(bytes);
    return true;
}

// The text of entry `n` of FAT `fat` (0 for FAT1), compared with FAT1's.
EntryText EntryOf(CVolumeContext& context, int fat, std::uint32_t n, std::uint8_t media)
{
    const FatLayout& layout = context.Layout();
    const std::int64_t fatStart = layout.fat1Start + fat * layout.fatSize;
    std::uint32_t value = 0;
    if (!ReadEntry(context, fatStart, n, value))
        return {Jp(u"読めない"), Jp(u"この項目のバイトを読めない"), {}};
    EntryText text = Describe(context, n, value, media);
    std::uint32_t first = 0;
    // The raw numbers are compared, so a difference in FAT32's reserved bits counts too. When
    // FAT1's entry cannot be read, the comparison is left out and the entry keeps its own text.
    if (fat > 0 && ReadEntry(context, layout.fat1Start, n, first) && first != value)
        text.problem = Join(text.problem, Jp(u"FAT1 では ") + Describe(context, n, first, media).value);
    return text;
}

}  // namespace

void DecodeFatSector(CVolumeContext& context, CRowBuilder& rows)
{
    const FatLayout& layout = context.Layout();
    // A FAT size of zero must be turned away before the division below.
    if (!context.HasVolume() || layout.fatSize <= 0)
        return;
    const std::int64_t sector = rows.SectorAddress();
    const int fat = static_cast<int>((sector - layout.fat1Start) / layout.fatSize);
    const std::int64_t fatStart = layout.fat1Start + fat * layout.fatSize;
    const std::int64_t fatEnd = std::min(fatStart + layout.fatSize, layout.fatEnd);
    // From here on offset, sectorEnd, fatBytes and covered count bytes from the start of this FAT,
    // not from the start of the disk.
    const std::uint64_t offset = static_cast<std::uint64_t>(sector - fatStart);
    const std::uint8_t media = context.IsExFat() ? 0xF8 : context.Boot()[21];
    const FatType type = layout.fatType;
    const std::uint64_t sectorEnd = offset + rows.SectorSize();
    const std::uint64_t fatBytes = static_cast<std::uint64_t>(fatEnd - fatStart);
    std::uint64_t firstShown = 0;
    std::uint64_t lastShown = 0;
    bool shown = false;
    std::uint64_t covered = offset;  // the first byte no row covers yet
    if (type == kFatType12) {
        //   Entries 2p and 2p+1 in three bytes: AB CD EF -> [D AB] [E FC]
        for (std::uint64_t pair = offset / 3; pair * 3 < sectorEnd && pair * 3 < fatBytes; ++pair) {
            // With 512-byte sectors the sector at offset 512 begins with pair 170, which is
            // entries 340 and 341 in bytes 510 to 512. The previous sector shows the same pair, as
            // 510 is below its end.
            const std::uint64_t at = pair * 3;
            const std::uint64_t length = std::min<std::uint64_t>(3, fatBytes - at);
            const auto even = static_cast<std::uint32_t>(pair * 2);
            // One byte left at the FAT's end holds no entry, while two bytes still hold the even
            // one.
            if (length < 2)
                break;
            const EntryText a = EntryOf(context, fat, even, media);
            CString name = CString::Format("FAT[%u]", even);
            CString value = a.value;
            CString meaning = CString::Format("[%u] ", even) + a.meaning;
            CString problem = a.problem.IsEmpty() ? CString() : CString::Format("[%u] ", even) + a.problem;
            if (length == 3) {
                const EntryText b = EntryOf(context, fat, even + 1, media);
                name += CString::Format("+FAT[%u]", even + 1);
                value += " / " + b.value;
                meaning += CString::Format(" / [%u] ", even + 1) + b.meaning;
                if (!b.problem.IsEmpty())
                    problem = Join(problem, CString::Format("[%u] ", even + 1) + b.problem);
            }
            rows.Field(fatStart + static_cast<std::int64_t>(at), length, name, value, meaning, problem);
            if (!shown)
                firstShown = even;
            shown = true;
            lastShown = even + (length == 3 ? 1 : 0);
            covered = at + length;
        }
    } else {
        const std::uint64_t width = type == kFatType16 ? 2 : 4;
        // The second condition admits whole entries alone; a shorter remainder at the FAT's end
        // goes to the row for unused bytes.
        for (std::uint64_t n = offset / width; n * width < sectorEnd && (n + 1) * width <= fatBytes; ++n) {
            const EntryText e = EntryOf(context, fat, static_cast<std::uint32_t>(n), media);
            rows.Field(fatStart + static_cast<std::int64_t>(n * width), width, CString::Format("FAT[%I64u]", n), e.value,
                       e.meaning, e.problem);
            if (!shown)
                firstShown = n;
            shown = true;
            lastShown = n;
            covered = (n + 1) * width;
        }
    }
    // Bytes at the FAT's end that hold no whole entry.
    if (covered < sectorEnd) {
        // A pair that runs on into the next sector puts covered past sectorEnd, and then there is
        // no remainder to show.
        const std::int64_t from = fatStart + static_cast<std::int64_t>(covered);
        rows.Field(from, sectorEnd - covered, "Unused", CString(), Jp(u"FAT の項目にならない余り"));
    }
    const char* typeName = type == kFatType12 ? "FAT12" : type == kFatType16 ? "FAT16" : type == kFatTypeExFat ? "exFAT" : "FAT32";
    CString title = CString::Format("FAT%d (%s)", fat + 1, typeName);
    // The title names no range when not one entry was shown, since the two numbers would still be
    // their initial zeros.
    if (shown)
        title += Jp(u"、項目 ") + Decimal(firstShown) + CString("-") + Decimal(lastShown);
    rows.Structure("FileAllocationTable", title);
}
