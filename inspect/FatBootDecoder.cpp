/*
 * Decodes a FAT12, FAT16 or FAT32 boot sector, or its backup copy, into rows with meanings and
 * problem texts. DecodeFatBootSector gathers the surroundings into FatBootChecks, lets
 * DecodeFatBootFields fill a CBootFields, marks where a backup differs from the primary, and then
 * emits the rows. CountClusters and DriverType work out the size and type as a FAT driver would,
 * while checks.layout holds the program's own verdict; the two may differ, and the text then says
 * so. The same count and type are offered to other code through CountFatDataClusters and
 * FatDriverType.
 */
#include "FatBootDecoder.h"

#include <bit>
#include <cstring>
#include <vector>

#include "FieldText.h"
#include "disk/BootRecord.h"
#include "disk/SectorSizeCheck.h"
#include "disk/bytes/LittleEndian.h"

using namespace fieldtext;

namespace {

// Offsets from the start of the sector, shared by all FAT types up to 35. What lies from 36 on
// depends on whether the 16-bit FAT size is 0.
constexpr std::size_t kJumpBoot = 0;
constexpr std::size_t kOemName = 3;
constexpr std::size_t kBytesPerSector = 11;
constexpr std::size_t kSectorsPerCluster = 13;
constexpr std::size_t kNumberOfFats = 16;
constexpr std::size_t kRootEntryCount = 17;
constexpr std::size_t kTotalSectors16 = 19;
constexpr std::size_t kMedia = 21;
constexpr std::size_t kFatSize16 = 22;
constexpr std::size_t kSectorsPerTrack = 24;
constexpr std::size_t kNumberOfHeads = 26;
constexpr std::size_t kHiddenSectors = 28;
constexpr std::size_t kTotalSectors32 = 32;
// FAT32's extension of the parameter block.
constexpr std::size_t kFatSize32 = 36;
constexpr std::size_t kExtFlags = 40;
constexpr std::size_t kFsVersion = 42;
constexpr std::size_t kRootCluster = 44;
constexpr std::size_t kFsInfo = 48;
constexpr std::size_t kBackupBootSector = 50;
constexpr std::size_t kReserved = 52;
// The extended boot signature's fields: at 36 on FAT12/16, at 64 on FAT32.
constexpr std::size_t kExtended16 = 36;
constexpr std::size_t kExtended32 = 64;
// Counted from kExtended16 or kExtended32, not from the sector: the volume ID at 3 is byte 39 on
// FAT12/16 and byte 67 on FAT32.
constexpr std::size_t kDriveNumber = 0;
constexpr std::size_t kReserved1 = 1;
constexpr std::size_t kBootSignature = 2;
constexpr std::size_t kVolumeId = 3;
constexpr std::size_t kVolumeLabel = 7;
constexpr std::size_t kFileSystemType = 18;
// 18 + 8, the end of the type text. The boot code starts right after it, at 62 or at 90.
constexpr std::size_t kExtendedLength = 26;
constexpr std::size_t kSignatureWord = 510;
constexpr std::size_t kRecordSize = 512;

constexpr std::uint16_t kSignature = 0xAA55;
constexpr std::uint8_t kDirty = 0x01;
constexpr std::uint8_t kSurfaceScan = 0x02;

// 512, 1024, 2048 or 4096.
bool IsStatedSectorSize(std::uint32_t bytes)
{
    return bytes >= 512 && bytes <= 4096 && std::has_single_bit(bytes);
}

// 0xF8 has to be tested before the last line, which takes the values above 0xF9 as old floppy
// formats and the remaining ones as unknown.
CString MediaMeaning(std::uint8_t media)
{
    if (media == 0xF8)
        return Jp(u"固定ディスク");
    if (media == 0xF0)
        return Jp(u"リムーバブル媒体 (3.5 インチ 1.44 MB など)");
    if (media == 0xF9)
        return Jp(u"3.5 インチ 720 KB / 5.25 インチ 1.2 MB");
    return media > 0xF9 ? Jp(u"旧形式のフロッピー") : Jp(u"不明な媒体");
}

// Anything but the two smaller types comes out as FAT32, even 0, so callers check that a type is
// known before asking for its text.
CString FatTypeText(FatType type)
{
    switch (type) {
    case kFatType12: return "FAT12";
    case kFatType16: return "FAT16";
    default: return "FAT32";
    }
}

// The FAT type that a field of text names, 0 for none.
FatType NamedType(const std::uint8_t* text)
{
    // Only five characters are compared, so the padding after them does not matter. A bare "FAT"
    // followed by spaces names no type.
    if (std::memcmp(text, "FAT12", 5) == 0)
        return kFatType12;
    if (std::memcmp(text, "FAT16", 5) == 0)
        return kFatType16;
    if (std::memcmp(text, "FAT32", 5) == 0)
        return kFatType32;
    return 0;
}

// The figures derived from the parameter block. When haveData is false, dataClusters stays 0 and
// means unknown, not an empty volume.
struct Counts {
    std::uint32_t totalSectors = 0;
    std::uint32_t fatSectors = 0;
    std::uint64_t rootSectors = 0;
    bool haveData = false;
    std::uint64_t dataClusters = 0;
};

// The data clusters as Microsoft's FAT document counts them, from the sectors
// after the root directory.
Counts CountClusters(const std::uint8_t* s, std::uint32_t bytesPerSector)
{
    Counts c;
    // The 32-bit total wins whenever it is not 0; the 16-bit one counts only when it stands alone.
    // If both are 0 the total is 0.
    c.totalSectors = ReadLe16(s + kTotalSectors16) != 0 && ReadLe32(s + kTotalSectors32) == 0 ? ReadLe16(s + kTotalSectors16)
                                                                                             : ReadLe32(s + kTotalSectors32);
    // Bytes 36 to 39 are a FAT size only in the FAT32 form, so they are read only when the 16-bit
    // size is 0.
    c.fatSectors = ReadLe16(s + kFatSize16) != 0 ? ReadLe16(s + kFatSize16) : ReadLe32(s + kFatSize32);
    // Rounded up, so a partly filled last sector counts whole: 512 entries of 32 bytes take 32
    // sectors of 512, and 513 take 33. FAT32 states 0 entries and gets 0 sectors.
    c.rootSectors = (std::uint64_t{ReadLe16(s + kRootEntryCount)} * 32 + bytesPerSector - 1) / bytesPerSector;
    // Sectors ahead of the first data cluster. For a 1.44 MB floppy that is 1 + 2 * 9 + 14 = 33.
    const std::uint64_t before = ReadLe16(s + kReservedSectors) + std::uint64_t{s[kNumberOfFats]} * c.fatSectors + c.rootSectors;
    const unsigned perCluster = s[kSectorsPerCluster];
    // Guards the division by zero and the unsigned subtraction, which would wrap for a volume
    // shorter than its own tables. The floppy's 2880 sectors leave 2847 clusters of one sector; a
    // remainder too small for a cluster is dropped.
    if (perCluster != 0 && before <= c.totalSectors) {
        c.haveData = true;
        c.dataClusters = (c.totalSectors - before) / perCluster;
    }
    return c;
}

// The type a FAT driver reads the volume as: FAT32 when the 16-bit FAT size
// is 0, else FAT12 or FAT16 by the data clusters, as that document
// counts them. The program itself goes by the whole volume's sectors.
FatType DriverType(const std::uint8_t* s, const Counts& counts)
{
    // Decided by the field alone, before any count, so a FAT32 form with few clusters is still
    // FAT32.
    if (ReadLe16(s + kFatSize16) == 0)
        return kFatType32;
    // The floppy's 2847 clusters make FAT12; 4085 is the first count that makes FAT16.
    return counts.dataClusters < 4085 ? kFatType12 : kFatType16;
}

// `stated` is the FAT size from whichever field is in use. Returns an empty text when it is enough
// or when the clusters could not be counted. A larger FAT than needed is no problem.
CString FatSizeProblem(const std::uint8_t* s, const Counts& counts, std::uint32_t stated, const FatBootChecks& checks)
{
    if (!counts.haveData)
        return {};
    // The entry width follows the type a driver would use, not checks.layout.fatType, and so
    // agrees with the cluster count taken from the same fields.
    const FatType type = DriverType(s, counts);
    const unsigned bits = type == kFatType12 ? 12 : type == kFatType16 ? 16 : 32;
    // Two reserved entries come before the data clusters, and 12-bit entries may end within a
    // byte, hence the rounding. For 2847 clusters, 2849 * 12 = 34188 bits make 4274 bytes, which
    // is 9 sectors of 512.
    const std::uint64_t bytes = ((counts.dataClusters + 2) * bits + 7) / 8;
    const std::uint64_t needed = (bytes + checks.driveBytes - 1) / checks.driveBytes;
    if (stated >= needed)
        return {};
    return Jp(u"小さすぎる: ") + Decimal(counts.dataClusters) + Jp(u" 個のクラスタに ") + Decimal(needed) +
           Jp(u" セクタ必要");
}

// `at` is where the extended block starts, 36 or 64, so one function serves both forms.
void AddExtended(const std::uint8_t* s, std::size_t at, const FatBootChecks& checks, CBootFields& fields)
{
    const std::uint8_t drive = s[at + kDriveNumber];
    fields.Add(at + kDriveNumber, 1, "BS_DrvNum", Hex(drive, 2),
               drive == 0x80 ? Jp(u"BIOS のドライブ番号: ハードディスク") : drive == 0 ? Jp(u"BIOS のドライブ番号: フロッピー")
                                                                                : Jp(u"BIOS のドライブ番号"));
    const std::uint8_t flags = s[at + kReserved1];
    CString flagText;
    if ((flags & kDirty) != 0)
        flagText = Jp(u"ダーティ (正しくアンマウントされていない)");
    if ((flags & kSurfaceScan) != 0)
        flagText = Join(flagText, Jp(u"表面検査が必要"));
    fields.Add(at + kReserved1, 1, "BS_Reserved1", Hex(flags, 2),
               flagText.IsEmpty() ? Jp(u"Windows のフラグ (ビット 0: ダーティ) なし") : flagText);
    // The signature changes only this row's meaning. The fields after it are listed even when it
    // says they carry none, so the bytes stay accounted for.
    const std::uint8_t signature = s[at + kBootSignature];
    fields.Add(at + kBootSignature, 1, "BS_BootSig", Hex(signature, 2),
               signature == 0x29   ? Jp(u"拡張ブート署名: 以下の 3 つの欄がある")
               : signature == 0x28 ? Jp(u"旧形式の拡張ブート署名: ボリューム ID だけがある")
                                   : Jp(u"拡張ブート署名なし: 以下の欄は意味を持たない"));
    fields.Add(at + kVolumeId, 4, "BS_VolID", Hex(ReadLe32(s + at + kVolumeId), 8), Jp(u"ボリュームのシリアル番号"));
    fields.Add(at + kVolumeLabel, 11, "BS_VolLab", Quoted(s + at + kVolumeLabel, 11), Jp(u"ボリュームラベル"));
    CString typeMeaning = Jp(u"参考の文字列 (種類の判定には使われない)");
    const FatType named = NamedType(s + at + kFileSystemType);
    // The stored text is only compared when it names a type and the program reached a valid
    // verdict; a mismatch is a remark in the meaning, not a problem.
    if (named != 0 && named != checks.layout.fatType && checks.layout.valid)
        typeMeaning = Join(typeMeaning, Jp(u"このプログラムの判定は ") + FatTypeText(checks.layout.fatType));
    fields.Add(at + kFileSystemType, 8, "BS_FilSysType", Quoted(s + at + kFileSystemType, 8), typeMeaning);
}

}  // namespace

// Reads fixed offsets up to byte 511, so `size` must be 512 or more. Rows go in by offset. Sizes
// are computed with checks.driveBytes, not with the sector size the volume states.
void DecodeFatBootFields(const std::uint8_t* s, std::uint32_t size, const FatBootChecks& checks, CBootFields& fields)
{
    // The 16-bit FAT size being 0 selects the FAT32 layout from byte 36 on, the same test
    // DriverType uses, so the fields and the type agree.
    const bool fat32Form = ReadLe16(s + kFatSize16) == 0;
    const Counts counts = CountClusters(s, checks.driveBytes);

    // EB is a two-byte short jump and needs 90 as filler in the third byte. E9 uses both following
    // bytes for its distance, so only its first byte is checked.
    const bool shortJump = s[0] == 0xEB && s[2] == 0x90;
    CString jumpMeaning = Jp(u"起動コードへのジャンプ命令");
    if (s[0] == 0xE9)
        jumpMeaning = Join(jumpMeaning, Jp(u"このプログラムは 0xeb で始まるものだけをボリュームとして扱う"));
    fields.Add(kJumpBoot, 3, "BS_jmpBoot", Bytes(s, 3), jumpMeaning,
               shortJump || s[0] == 0xE9 ? CString() : Jp(u"eb ?? 90 か e9 ?? ?? のはず"));
    fields.Add(kOemName, 8, "BS_OEMName", Quoted(s + kOemName, 8), Jp(u"書式化したシステムの名前"));

    const std::uint32_t stated = ReadLe16(s + kBytesPerSector);
    CString statedProblem;
    const SectorSizeCheck sizeCheck = CheckSectorSize(s, size, false, checks.driveBytes);
    // The range of the stated size and its match with the drive are separate questions, so both
    // remarks can appear together.
    if (!IsStatedSectorSize(stated))
        statedProblem = Jp(u"512, 1024, 2048, 4096 のいずれかのはず");
    if (sizeCheck.valid && sizeCheck.differs)
        statedProblem = Join(statedProblem, Jp(u"ドライブは ") + Decimal(checks.driveBytes) +
                                                Jp(u" バイトのセクタで読まれている: アドレスと大きさはすべてその比で変わる"));
    fields.Add(kBytesPerSector, 2, "BPB_BytsPerSec", Decimal(stated), Jp(u"1 セクタのバイト数"), statedProblem);

    const unsigned perCluster = s[kSectorsPerCluster];
    // Powers of two only: 8 passes and 3 does not. The meaning shows the size in the drive's
    // sectors, so 8 with 512 bytes is 4096.
    fields.Add(kSectorsPerCluster, 1, "BPB_SecPerClus", Decimal(perCluster),
               Jp(u"1 クラスタのセクタ数 (") + Size(std::uint64_t{perCluster} * checks.driveBytes) + CString(")"),
               perCluster == 0 || perCluster > 128 || !std::has_single_bit(perCluster) ? Jp(u"1 から 128 までの 2 の累乗のはず")
                                                                                       : CString());
    const std::uint16_t reserved = ReadLe16(s + kReservedSectors);
    fields.Add(kReservedSectors, 2, "BPB_RsvdSecCnt", Decimal(reserved), Jp(u"予約領域のセクタ数 (ブートセクタを含む)"),
               reserved == 0 ? Jp(u"0 ではいけない") : CString());
    const unsigned fats = s[kNumberOfFats];
    fields.Add(kNumberOfFats, 1, "BPB_NumFATs", Decimal(fats), Jp(u"FAT の数"), fats == 0 ? Jp(u"0 ではいけない") : CString());

    const std::uint16_t rootEntries = ReadLe16(s + kRootEntryCount);
    // On FAT12/16 the root directory is a fixed area that has to fill whole sectors: 224 entries
    // make 7168 bytes, just 14 sectors of 512, but 100 entries make 3200 and are reported. On
    // FAT32 it is an ordinary cluster chain, so the count must be 0.
    CString rootProblem;
    if (fat32Form && rootEntries != 0)
        rootProblem = Jp(u"FAT32 では 0 のはず");
    else if (!fat32Form && rootEntries == 0)
        rootProblem = Jp(u"FAT12/16 では 0 ではいけない");
    else if (!fat32Form && std::uint64_t{rootEntries} * 32 % checks.driveBytes != 0)
        rootProblem = Jp(u"ルートディレクトリがセクタの区切りで終わらない (") + Decimal(std::uint64_t{rootEntries} * 32) +
                      Jp(u" バイトは ") + Decimal(checks.driveBytes) + Jp(u" の倍数でない)");
    fields.Add(kRootEntryCount, 2, "BPB_RootEntCnt", Decimal(rootEntries),
               fat32Form ? Jp(u"ルートディレクトリのエントリ数 (FAT32 では使わない)") : Jp(u"ルートディレクトリのエントリ数"),
               rootProblem);

    const std::uint16_t total16 = ReadLe16(s + kTotalSectors16);
    const std::uint32_t total32 = ReadLe32(s + kTotalSectors32);
    // The program uses the 32-bit form whenever it is not 0.
    const bool uses32 = total32 != 0;
    // Held in 64 bits, so multiplying a 32-bit total by the sector size does not wrap before it is
    // compared with the room.
    const std::uint64_t total = uses32 ? total32 : total16;
    CString totalProblem;
    if (total == 0)
        totalProblem = Jp(u"BPB_TotSec16 と BPB_TotSec32 がどちらも 0");
    else if (checks.room > 0 && total * checks.driveBytes > checks.room)
        totalProblem = Jp(u"ボリューム (") + Size(total * checks.driveBytes) + Jp(u") が入れ物 (") + Size(checks.room) +
                       Jp(u") より大きい");
    // A problem with the total is attached to the field it was read from: here when the 32-bit
    // total is 0, otherwise at BPB_TotSec32. The rule that FAT32 leaves this field 0 is added in
    // either case.
    CString problem16 = !uses32 ? totalProblem : CString();
    if (fat32Form && total16 != 0)
        problem16 = Join(problem16, Jp(u"FAT32 では 0 のはず"));
    fields.Add(kTotalSectors16, 2, "BPB_TotSec16", Decimal(total16),
               uses32 && total16 != 0 ? Jp(u"総セクタ数 (16 ビット): BPB_TotSec32 が使われる") : Jp(u"総セクタ数 (16 ビット)"),
               problem16);

    const std::uint8_t media = s[kMedia];
    CString mediaProblem;
    // The range comes first; only a permitted value is compared with the low byte of FAT[0], where
    // FAT keeps a copy of the media byte. Without haveFat0 the comparison is left out.
    if (media != 0xF0 && media < 0xF8)
        mediaProblem = Jp(u"0xf0 か 0xf8 から 0xff のはず");
    else if (checks.haveFat0 && checks.fat0 != media)
        mediaProblem = Jp(u"FAT[0] の下位バイトは ") + Hex(checks.fat0, 2);
    fields.Add(kMedia, 1, "BPB_Media", Hex(media, 2), MediaMeaning(media), mediaProblem);

    const std::uint16_t fatSize16 = ReadLe16(s + kFatSize16);
    // On FAT32 this field is 0 by design, so the size is judged at BPB_FATSz32 instead.
    fields.Add(kFatSize16, 2, "BPB_FATSz16", Decimal(fatSize16),
               fat32Form ? Jp(u"FAT のセクタ数: 0 なので FAT32 の BPB_FATSz32 を使う") : Jp(u"FAT 1 つのセクタ数"),
               fat32Form ? CString() : FatSizeProblem(s, counts, fatSize16, checks));
    fields.Add(kSectorsPerTrack, 2, "BPB_SecPerTrk", Decimal(ReadLe16(s + kSectorsPerTrack)), Jp(u"1 トラックのセクタ数 (BIOS 用)"));
    fields.Add(kNumberOfHeads, 2, "BPB_NumHeads", Decimal(ReadLe16(s + kNumberOfHeads)), Jp(u"ヘッドの数 (BIOS 用)"));
    // Judged only when the volume starts at byte 0 of the medium, where nothing can precede it.
    // For a partition the real LBA is put in the meaning for the reader to compare.
    const std::uint32_t hidden = ReadLe32(s + kHiddenSectors);
    const std::uint64_t volumeLba = static_cast<std::uint64_t>(checks.volumeStart) / checks.driveBytes;
    fields.Add(kHiddenSectors, 4, "BPB_HiddSec", Decimal(hidden),
               Jp(u"ボリュームの前のセクタ数 (ボリュームは LBA ") + Decimal(volumeLba) + Jp(u" から)"),
               checks.volumeStart == 0 && hidden != 0 ? Jp(u"パーティションのない媒体では 0 のはず") : CString());
    fields.Add(kTotalSectors32, 4, "BPB_TotSec32", Decimal(total32), Jp(u"総セクタ数 (32 ビット)"),
               uses32 ? totalProblem : CString());

    if (fat32Form) {
        const std::uint32_t fatSize32 = ReadLe32(s + kFatSize32);
        fields.Add(kFatSize32, 4, "BPB_FATSz32", Decimal(fatSize32), Jp(u"FAT 1 つのセクタ数"),
                   fatSize32 == 0 ? Jp(u"0 ではいけない") : FatSizeProblem(s, counts, fatSize32, checks));
        const std::uint16_t ext = ReadLe16(s + kExtFlags);
        // The low four bits number the active FAT and count only when bit 7 turns mirroring off.
        // 0x0081 means that only FAT 1 is in use, which needs at least two FATs. The mask 0xFF70
        // covers the remaining bits.
        const unsigned active = ext & 0x0F;
        const bool single = (ext & 0x80) != 0;
        CString extProblem;
        if ((ext & 0xFF70) != 0)
            extProblem = Jp(u"予約のビットが立っている");
        if (single && active >= fats)
            extProblem = Join(extProblem, Jp(u"有効な FAT ") + Decimal(active) + Jp(u" がない"));
        fields.Add(kExtFlags, 2, "BPB_ExtFlags", Hex(ext, 4),
                   single ? Jp(u"ミラーリングなし: FAT ") + Decimal(active) + Jp(u" (0 から) だけが有効")
                          : Jp(u"ミラーリング: すべての FAT を同じに保つ"),
                   extProblem);
        // The major version is in the high byte and the minor in the low byte.
        const std::uint16_t version = ReadLe16(s + kFsVersion);
        fields.Add(kFsVersion, 2, "BPB_FSVer", CString::Format("%u.%u", version >> 8, version & 0xFF), Jp(u"FAT32 の版"),
                   version != 0 ? Jp(u"0.0 のはず") : CString());
        const std::uint32_t root = ReadLe32(s + kRootCluster);
        // Numbering starts at 2, so the last cluster is the count plus one: 2847 clusters end at
        // 2848. The root is checked only if the clusters could be counted.
        const std::uint64_t lastCluster = counts.dataClusters + 1;
        fields.Add(kRootCluster, 4, "BPB_RootClus", Decimal(root), Jp(u"ルートディレクトリの最初のクラスタ"),
                   counts.haveData && (root < 2 || root > lastCluster) ? Jp(u"クラスタ 2 から ") + Decimal(lastCluster) +
                                                                              Jp(u" のはず")
                                                                        : CString());
        const std::uint16_t fsInfo = ReadLe16(s + kFsInfo);
        // Sector 0 is the boot sector itself, so with 32 reserved sectors the choice is 1 to 31.
        // The message guards against a reserved count of 0, where subtracting one would wrap.
        fields.Add(kFsInfo, 2, "BPB_FSInfo", Decimal(fsInfo), Jp(u"FSInfo のセクタ (ボリュームの先頭から)"),
                   fsInfo == 0 || fsInfo >= reserved ? Jp(u"予約領域の中 (1 から ") + Decimal(reserved > 0 ? reserved - 1U : 0U) +
                                                           Jp(u") のはず")
                                                     : CString());
        const std::uint16_t backup = ReadLe16(s + kBackupBootSector);
        // Both 0 and 0xFFFF are taken to mean that there is no copy, so neither is checked against
        // the reserved area.
        const bool noBackup = backup == 0 || backup == 0xFFFF;
        fields.Add(kBackupBootSector, 2, "BPB_BkBootSec", Decimal(backup),
                   noBackup ? Jp(u"ブートセクタのコピーなし") : Jp(u"ブートセクタのコピーのセクタ (ボリュームの先頭から)"),
                   !noBackup && backup >= reserved ? Jp(u"予約領域の中のはず") : CString());
        fields.Add(kReserved, 12, "BPB_Reserved", ZeroSummary(s + kReserved, 12), Jp(u"予約"),
                   AllZero(s + kReserved, 12) ? CString() : Jp(u"0 のはず"));
        AddExtended(s, kExtended32, checks, fields);
    } else {
        AddExtended(s, kExtended16, checks, fields);
    }
    // 36 + 26 = 62 or 64 + 26 = 90, which leaves 448 or 420 bytes of code before the signature at
    // 510.
    const std::size_t codeStart = (fat32Form ? kExtended32 : kExtended16) + kExtendedLength;
    fields.Add(codeStart, kSignatureWord - codeStart, "BootCode", ZeroSummary(s + codeStart, kSignatureWord - codeStart),
               Jp(u"起動コード"));
    const std::uint16_t signature = ReadLe16(s + kSignatureWord);
    fields.Add(kSignatureWord, 2, "Signature_word", Hex(signature, 4), Jp(u"ブートセクタの署名 (55 aa)"),
               signature != kSignature ? Jp(u"0xaa55 のはず") : CString());
    // In larger sectors the last two bytes get a row of their own, so the padding stops short of
    // them: in a 4096-byte sector it covers 512 to 4093.
    if (size > kRecordSize) {
        fields.Add(kRecordSize, size - kRecordSize - 2, "Padding", ZeroSummary(s + kRecordSize, size - kRecordSize - 2),
                   Jp(u"512 バイトを超えるセクタの残り"));
        const std::uint16_t end = ReadLe16(s + size - 2);
        fields.Add(size - 2, 2, "SectorEndSignature", Hex(end, 4),
                   Jp(u"セクタの最後の 2 バイト: このプログラムはここにも 55 aa を求める"),
                   end != kSignature ? Jp(u"55 aa がないため、このプログラムはボリュームとして扱わない") : CString());
    }
}

// On false, `clusters` is set to 0 and does not describe the volume, so callers must look at the
// result first.
bool CountFatDataClusters(const std::uint8_t* sector, std::uint32_t bytesPerSector, std::uint64_t& clusters)
{
    const Counts counts = CountClusters(sector, bytesPerSector);
    clusters = counts.dataClusters;
    return counts.haveData;
}

FatType FatDriverType(const std::uint8_t* sector, std::uint64_t clusters)
{
    // DriverType reads nothing but dataClusters from the counts, so the other members may stay at
    // their defaults. If it came to use another one, it would have to be filled here too.
    Counts counts;
    counts.dataClusters = clusters;
    return DriverType(sector, counts);
}

// Decodes the sector that `rows` is positioned on. `volumeStart` is where the volume begins, which
// for a backup is not where the sector lies.
void DecodeFatBootSector(CVolumeContext& context, CRowBuilder& rows, std::int64_t volumeStart, bool backup)
{
    const std::uint32_t size = rows.SectorSize();
    const std::vector<std::uint8_t> sector(rows.SectorBytes(), rows.SectorBytes() + size);
    FatBootChecks checks;
    checks.driveBytes = size;
    checks.room = context.RoomAt(volumeStart);
    checks.volumeStart = volumeStart;
    // Computed from the shown sector's own bytes, as if it stood at the volume's start, so a
    // backup is judged by the layout it describes.
    ComputeFatLayout(sector.data(), false, size, volumeStart, checks.layout);
    // fat1Start means something only in a valid layout. If the read fails, haveFat0 is false and
    // the media byte is not compared.
    if (checks.layout.valid)
        checks.haveFat0 = context.Reader().Read(checks.layout.fat1Start, 1, &checks.fat0);
    CBootFields fields(sector.data());
    DecodeFatBootFields(sector.data(), size, checks, fields);
    CString problem;
    if (backup) {
        std::vector<std::uint8_t> primary(size);
        if (context.Reader().Read(volumeStart, size, primary.data())) {
            // Only the layout is worked out anew, from the primary's bytes; the drive's sector
            // size, the room and the start are the same for both.
            FatBootChecks primaryChecks = checks;
            ComputeFatLayout(primary.data(), false, size, volumeStart, primaryChecks.layout);
            CBootFields original(primary.data());
            DecodeFatBootFields(primary.data(), size, primaryChecks, original);
            // Has to come before Emit, so that the marks reach the rows.
            fields.MarkDifferences(primary.data(), original.Fields());
        } else {
            // The copy is still shown without its primary; the message goes on the structure as a
            // whole, since no single field is at fault.
            problem = Jp(u"主のブートセクタを読めないため比べられない");
        }
    }
    fields.Emit(rows, rows.SectorAddress());

    // Taken from the same bytes and tests as the field rows, so the summary agrees with them.
    const bool fat32Form = ReadLe16(sector.data() + kFatSize16) == 0;
    const Counts counts = CountClusters(sector.data(), size);
    CString meaning = backup ? Jp(u"FAT ブートセクタのコピー") : Jp(u"FAT ブートセクタ");
    meaning += CString(" (") + (fat32Form ? CString("FAT32") : CString("FAT12/16")) + Jp(u" の形");
    if (counts.haveData)
        meaning += Jp(u"、データクラスタ ") + Decimal(counts.dataClusters) + Jp(u" 個");
    meaning += CString(")");
    // Where the program's type differs from a driver's, the FAT rows and the
    // regions follow the program's, as the main window's do.
    const FatType driver = DriverType(sector.data(), counts);
    // Compared only when both verdicts rest on usable figures: an invalid layout has no type to
    // set against the driver's, and without a cluster count the choice between FAT12 and FAT16
    // would rest on a 0.
    if (checks.layout.valid && counts.haveData && driver != checks.layout.fatType)
        meaning = Join(meaning, Jp(u"FAT ドライバは ") + FatTypeText(driver) + Jp(u" として読むが、このプログラムは総セクタ数から ") +
                                    FatTypeText(checks.layout.fatType) + Jp(u" と判定する"));
    rows.Structure(backup ? "FatBackupBootSector" : "FatBootSector", meaning, problem);
}
