/*
 * Judges a volume's boot region and adds what it finds to the context's findings. For FAT, the
 * boot sector already loaded in context.boot is decoded into fields whose problems become
 * findings. The data cluster count then decides which FAT type drivers would see, and
 * context.layout is replaced if that differs from the program's own. FSInfo and exFAT are separate
 * entry points because they need results from later work: the FAT census and the count of
 * allocated clusters. Backup copies are compared field by field using the primary's decoded field
 * list, so the primary has to be decoded first.
 */
#include "BootRegionCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "disk/bytes/LittleEndian.h"
#include "inspect/BootFields.h"
#include "inspect/CVolumeContext.h"
#include "inspect/ExFatBootDecoder.h"
#include "inspect/ExFatChecksum.h"
#include "inspect/FatBootDecoder.h"
#include "inspect/FieldText.h"
#include "inspect/FsInfoDecoder.h"

namespace {

// Byte offsets from the start of a FAT boot sector. The values there are little-endian and some
// are unaligned, so they are read through ReadLe16 and ReadLe32 rather than a struct.
constexpr std::size_t kSectorsPerCluster = 13;
constexpr std::size_t kReservedSectors = 14;
constexpr std::size_t kRootEntryCount = 17;
constexpr std::size_t kTotalSectors16 = 19;
constexpr std::size_t kFatSize16 = 22;
constexpr std::size_t kTotalSectors32 = 32;
constexpr std::size_t kExtFlags = 40;
constexpr std::size_t kRootCluster = 44;
constexpr std::size_t kFsInfo = 48;
constexpr std::size_t kBackupBootSector = 50;
// The extended block starts at 36 in the FAT12/16 form and at 64 in the FAT32 form, and the next
// three offsets are relative to it. The label, for example, is at 36 + 7 = 43 or at 64 + 7 = 71.
constexpr std::size_t kExtended16 = 36;
constexpr std::size_t kExtended32 = 64;
constexpr std::size_t kReserved1 = 1;
constexpr std::size_t kBootSignature = 2;
constexpr std::size_t kVolumeLabel = 7;
constexpr std::uint8_t kExtendedSignature = 0x29;
constexpr std::uint8_t kDirty = 0x01;
constexpr std::uint8_t kSurfaceScan = 0x02;
constexpr std::uint16_t kMirroringOff = 0x80;
// The cluster counts where drivers change FAT type, and how near them a
// volume should not come, since tools of the past counted differently.
constexpr std::uint64_t kFat12Limit = 4085;
// A count equal to the limit already belongs to the larger type: 65524 clusters is FAT16, 65525 is
// FAT32.
constexpr std::uint64_t kFat16Limit = 65525;
// With 16, counts from 4069 to 4100 are reported as near the first limit, and counts from 65509 to
// 65540 as near the second.
constexpr std::uint64_t kBoundaryMargin = 16;

// exFAT.
constexpr int kRegionSectors = 12;
// Counted from 0, so it is the last of the region's 12 sectors.
constexpr int kChecksumSector = 11;
constexpr std::size_t kVolumeFlags = 106;
constexpr std::size_t kPercentInUse = 112;
constexpr std::uint16_t kVolumeDirty = 0x0002;
constexpr std::uint16_t kMediaFailure = 0x0004;
// As read by ReadLe32; on the drive the bytes are 00 00 55 AA.
constexpr std::uint32_t kExtendedBootSignature = 0xAA550000;

std::string Text(const CString& text)
{
    return Utf8(std::string(text.View()));
}

// Recognises a field that claims more than its container by the wording of its problem: both
// phrases have to be there. The decoder's text is thus part of the contract, and rewording it
// there changes the kind of the finding made in AddFieldProblems.
bool IsBeyond(const BootField& field)
{
    return field.problem.View().find(fieldtext::Jp(u"より大きい").View()) != std::string_view::npos &&
           field.problem.View().find(fieldtext::Jp(u"入れ物").View()) != std::string_view::npos;
}

// Each field the decoder finds fault with, as a finding of its kind.
void AddFieldProblems(CheckContext& context, const std::vector<BootField>& fields, std::int64_t address,
                      const char* structure)
{
    // The kind starts as a plain field error and the branches below narrow it. Being beyond the
    // container is tested first, so it wins over the rules that go by name and keeps the severity
    // of an error.
    for (const BootField& field : fields) {
        if (field.problem.IsEmpty())
            continue;
        const std::string name(field.name.View());
        const char* kind = "bpb_field";
        CheckSeverity severity = CheckSeverity::kError;
        if (IsBeyond(field)) {
            kind = "volume_beyond_device";
        } else if (name == "PercentInUse") {
            kind = "percent_in_use";
            severity = CheckSeverity::kWarning;
        } else if (name == "BPB_Media" && field.problem.View().find("FAT[0]") != std::string_view::npos) {
            continue;  // FAT[0] against the media byte is the FAT's own check
        } else if (name == "BPB_HiddSec") {
            severity = CheckSeverity::kWarning;
        }
        // A field's offset counts from the start of its structure; adding the address gives the
        // place on the drive.
        context.findings.Add(severity, kind, address + static_cast<std::int64_t>(field.offset),
                             static_cast<std::int64_t>(field.length),
                             std::string(structure) + " の " + name + " (" + Text(field.value) + "): " + Text(field.problem));
    }
}

// Compares a backup copy with the original field by field, as the primary's
// fields lie; `skip` says which fields drivers change in the original only.
template <typename Skip>
void CompareCopy(CheckContext& context, const std::uint8_t* original, const std::uint8_t* copy,
                 const std::vector<BootField>& fields, std::int64_t copyAddress, const char* structure, Skip skip)
{
    // The offsets come from the primary, so a copy whose own fields would decode differently is
    // still compared at the same bytes. Both buffers must reach to the end of the last field.
    for (const BootField& field : fields) {
        // A field without length has no bytes of its own to compare.
        if (field.length == 0 || skip(field) || std::memcmp(original + field.offset, copy + field.offset, field.length) == 0)
            continue;
        std::string copyBytes;
        // At most 16 bytes are printed to keep the message short, so an 11-byte label appears
        // whole while a longer field ends in dots.
        for (std::size_t i = 0; i < field.length && i < 16; ++i) {
            // Room for a space, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, i == 0 ? "%02x" : " %02x", copy[field.offset + i]);
            copyBytes += hex;
        }
        if (field.length > 16)
            copyBytes += " ...";
        context.findings.Add(CheckSeverity::kWarning, "backup_boot_differs", copyAddress + static_cast<std::int64_t>(field.offset),
                             static_cast<std::int64_t>(field.length),
                             std::string(structure) + "のコピーの " + std::string(field.name.View()) + " が主と違う: 主は " +
                                 Text(field.value) + "、コピーは " + copyBytes);
    }
}

// The layout as drivers read the volume, where this program's type differs.
FatLayout DriverLayout(const FatLayout& program, const std::uint8_t* s, FatType driver)
{
    // The start of the FATs and the cluster size hold in either reading. What moves is the border
    // between the root folder and the data, so the rest is worked out again from rootStart and the
    // unchanged end of the volume.
    FatLayout layout = program;
    const std::int64_t volumeEnd = program.dataStart + program.dataSize + program.tailSlack;
    layout.fatType = driver;
    // FAT32 has no fixed root area: its data starts where the other types put the root, and the
    // root is an ordinary cluster chain.
    if (driver == kFatType32) {
        layout.rootSize = 0;
        layout.dataStart = layout.rootStart;
        layout.rootCluster = ReadLe32(s + kRootCluster);
    } else {
        // Each folder entry takes 32 bytes, so 512 entries make a root of 16384 bytes.
        layout.rootSize = std::int64_t{ReadLe16(s + kRootEntryCount)} * 32;
        layout.dataStart = layout.rootStart + layout.rootSize;
        layout.rootCluster = 0;
    }
    const std::int64_t remaining = volumeEnd - layout.dataStart;
    // Data is made of whole clusters and what is left over becomes the tail. With 4096-byte
    // clusters and 10000 bytes remaining, dataSize is 8192 and tailSlack 1808. If the root reaches
    // past the end, both are 0 and the layout is marked invalid.
    layout.dataSize = remaining > 0 ? remaining / layout.clusterSize * layout.clusterSize : 0;
    layout.tailSlack = remaining > 0 ? remaining % layout.clusterSize : 0;
    layout.valid = layout.dataSize > 0;
    return layout;
}

// Sets context.layout to the drivers' reading when it differs, and leaves context.facts.layout as
// the program's own. The geometry is not updated here, so the caller has to rebuild it from the
// layout afterwards. If the clusters cannot be counted, the layout stays as it was.
void CheckFatType(CheckContext& context, const std::uint8_t* s)
{
    std::uint64_t count = 0;
    if (!CountFatDataClusters(s, context.bytesPerSector, count))
        return;
    // A 16-bit FAT size of 0 is what marks the FAT32 form of the boot record, whatever the cluster
    // count says.
    const bool fat32Form = ReadLe16(s + kFatSize16) == 0;
    // Findings about the count point at the sectors-per-cluster byte, one of the values the count
    // depends on.
    const std::int64_t at = context.volumeStart + static_cast<std::int64_t>(kSectorsPerCluster);
    // The check reads the volume as drivers do.
    const FatType driver = FatDriverType(s, count);
    if (driver != context.facts.layout.fatType) {
        context.layout = DriverLayout(context.facts.layout, s, driver);
        const auto name = [](FatType type) {
            return std::string(type == kFatType12 ? "FAT12" : type == kFatType16 ? "FAT16" : "FAT32");
        };
        // The 16-bit total is the one in use unless it is 0; the finding marks that field with its
        // own width, 2 or 4 bytes.
        const std::size_t field = ReadLe16(s + kTotalSectors16) != 0 ? kTotalSectors16 : kTotalSectors32;
        context.findings.Add(CheckSeverity::kInfo, "fat_type_boundary", context.volumeStart + static_cast<std::int64_t>(field),
                             field == kTotalSectors16 ? 2 : 4,
                             "主ウィンドウは総セクタ数から " + name(context.facts.layout.fatType) +
                                 " として表示するが、FAT ドライバは " + name(driver) + " として読む (データクラスタ " + DecimalText(count) +
                                 " 個): 検査はドライバと同じく読む");
    }
    const std::string counted = "データクラスタは " + DecimalText(count) + " 個";
    // Form and count must agree. A FAT32 form with 60000 clusters gives true against false and is
    // reported, as is a FAT12/16 form with 65525 or more. Returning afterwards avoids a second,
    // milder finding about the same count.
    if (fat32Form != (count >= kFat16Limit)) {
        context.findings.Add(CheckSeverity::kWarning, "fat_type_boundary", at, 1,
                             counted + (fat32Form ? "で FAT32 の下限 65525 に足りないが、BPB は FAT32 の形"
                                                  : "で FAT32 の数なのに、BPB は FAT12/16 の形") +
                                 ": ドライバによって読み方が違う");
        return;
    }
    // Both sides add the margin instead of subtracting it, since a small unsigned count would wrap
    // around. The limits are far enough apart that at most one of them matches.
    for (const std::uint64_t limit : {kFat12Limit, kFat16Limit})
        if (count + kBoundaryMargin >= limit && count < limit + kBoundaryMargin)
            context.findings.Add(CheckSeverity::kInfo, "fat_type_boundary", at, 1,
                                 counted + "で、FAT の種類が変わる " + DecimalText(limit) +
                                     " 個に近い: 古いドライバは別の種類として読むことがある");
}

// The buffer gets its size here, so callers may pass an empty vector. When this returns false its
// contents should not be judged.
bool ReadFsInfoSector(CheckContext& context, std::uint32_t sector, std::vector<std::uint8_t>& bytes)
{
    bytes.assign(context.bytesPerSector, 0);
    return context.source.Read(context.volumeStart + std::int64_t{sector} * context.bytesPerSector, bytes.size(),
                               bytes.data());
}

}  // namespace

// Gives the 11 label bytes as stored, with padding and without any conversion of the character
// set. On false, `label` keeps its former value.
bool GetBootLabel(const CheckContext& context, std::string& label)
{
    // With 512 bytes or more, each offset used here lies within the sector; the furthest is
    // FAT32's label at bytes 71 to 81.
    if (!context.bootReadable || context.bytesPerSector < 512)
        return false;
    const std::uint8_t* s = context.boot.data();
    const std::size_t at = ReadLe16(s + kFatSize16) == 0 ? kExtended32 : kExtended16;
    if (s[at + kBootSignature] != kExtendedSignature)
        return false;
    // The length is given because the field has no terminator.
    label.assign(reinterpret_cast<const char*>(s + at + kVolumeLabel), 11);
    return true;
}

// Needs context.boot, bootReadable and volumeStart set beforehand. The fields are judged against
// the program's layout before CheckFatType may replace context.layout, and the list stays alive to
// guide the backup comparison at the end. Mirroring and the backup exist in the FAT32 form alone,
// so the other form leaves early.
void CheckFatBootRegion(CheckContext& context, std::uint64_t room)
{
    if (!context.bootReadable || context.bytesPerSector < 512)
        return;
    const std::uint8_t* s = context.boot.data();
    FatBootChecks checks;
    checks.driveBytes = context.bytesPerSector;
    checks.room = room;
    checks.volumeStart = context.volumeStart;
    checks.layout = context.facts.layout;
    CBootFields fields(s);
    DecodeFatBootFields(s, context.bytesPerSector, checks, fields);
    AddFieldProblems(context, fields.Fields(), context.volumeStart, "ブートセクタ");
    CheckFatType(context, s);

    const bool fat32Form = ReadLe16(s + kFatSize16) == 0;
    const std::size_t at = fat32Form ? kExtended32 : kExtended16;
    const std::uint8_t flags = s[at + kReserved1];
    // The two bits are independent: 0x03 gives one finding with both texts joined by a comma.
    if ((flags & (kDirty | kSurfaceScan)) != 0)
        context.findings.Add(CheckSeverity::kWarning, "dirty", context.volumeStart + static_cast<std::int64_t>(at + kReserved1), 1,
                             std::string("BS_Reserved1 が ") + HexText(flags) + ": " +
                                 ((flags & kDirty) != 0 ? "ダーティ (正しくアンマウントされていない)" : "") +
                                 ((flags & kDirty) != 0 && (flags & kSurfaceScan) != 0 ? "、" : "") +
                                 ((flags & kSurfaceScan) != 0 ? "表面検査が必要" : ""));
    if (!fat32Form)
        return;
    const std::uint16_t ext = ReadLe16(s + kExtFlags);
    // A set bit 7 means the FATs are not mirrored, and the low four bits then number the one in
    // use. 0x0081 gives mirrored = false and activeFat = 1; 0x0000 gives mirrored = true.
    context.mirrored = (ext & kMirroringOff) == 0;
    context.activeFat = ext & 0x0F;

    // The backup boot sector, field by field against the primary.
    const std::uint32_t reserved = ReadLe16(s + kReservedSectors);
    const std::uint32_t backup = ReadLe16(s + kBackupBootSector);
    // 0 and 0xFFFF both stand for no backup. A sector number at or past the reserved count would
    // lie outside the reserved area, where a comparison would be against unrelated bytes.
    if (backup == 0 || backup == 0xFFFF || backup >= reserved)
        return;
    std::vector<std::uint8_t> copy(context.bytesPerSector);
    const std::int64_t copyAddress = context.volumeStart + std::int64_t{backup} * context.bytesPerSector;
    // A copy that could not be read is not compared, since the buffer would differ for reasons
    // that have nothing to do with the volume.
    if (!context.source.Read(copyAddress, copy.size(), copy.data()))
        return;
    // Drivers set and clear the dirty flag in the primary only.
    CompareCopy(context, s, copy.data(), fields.Fields(), copyAddress, "ブートセクタ",
                [](const BootField& field) { return field.name == "BS_Reserved1"; });
}

void CheckFsInfo(CheckContext& context, const FatCensus& census)
{
    // The type tested is that of the rebuilt geometry, so a volume that drivers read as FAT32 is
    // checked even when the program shows it as something else.
    if (!context.bootReadable || context.geometry.fatType != kFatType32 || context.bytesPerSector < 512)
        return;
    const std::uint8_t* s = context.boot.data();
    const std::uint32_t reserved = ReadLe16(s + kReservedSectors);
    const std::uint32_t fsInfo = ReadLe16(s + kFsInfo);
    const std::uint32_t backup = ReadLe16(s + kBackupBootSector);
    if (fsInfo == 0 || fsInfo >= reserved)
        return;  // BPB_FSInfo's own rule says so
    const std::uint64_t last = context.geometry.LastCluster();
    for (const bool copy : {false, true}) {
        // The copy lies as far behind the backup boot sector as the original behind the first one:
        // with the backup at 6 and FSInfo at 1, it is sector 7.
        const std::uint32_t sector = copy ? backup + fsInfo : fsInfo;
        // An unusable backup position skips the copy alone; the original was handled in the round
        // before.
        if (copy && (backup == 0 || backup == 0xFFFF || sector >= reserved))
            continue;
        std::vector<std::uint8_t> bytes;
        if (!ReadFsInfoSector(context, sector, bytes))
            continue;
        const std::int64_t at = context.volumeStart + std::int64_t{sector} * context.bytesPerSector;
        if (copy && std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) {
            // mtools writes the boot sector's copy but no copy of FSInfo;
            // drivers never read the copy.
            context.findings.Add(CheckSeverity::kInfo, "fsinfo_signature", at, 4,
                                 "FSInfo のコピー (セクタ " + DecimalText(sector) + ") がない: セクタはすべて 0");
            continue;
        }
        CBootFields fields(bytes.data());
        DecodeFsInfoFields(bytes.data(), context.bytesPerSector, census, last, !copy, fields);
        for (const BootField& field : fields.Fields()) {
            if (field.problem.IsEmpty())
                continue;
            const std::string name(field.name.View());
            // The free count and next free cluster are hints that go stale when a driver does not
            // update them, so they give a warning. A problem in another field, such as a
            // signature, is an error.
            const bool hint = name == "FSI_Free_Count" || name == "FSI_Nxt_Free";
            context.findings.Add(hint ? CheckSeverity::kWarning : CheckSeverity::kError,
                                 hint ? "fsinfo_stale" : "fsinfo_signature",
                                 at + static_cast<std::int64_t>(field.offset), static_cast<std::int64_t>(field.length),
                                 std::string(copy ? "FSInfo のコピーの " : "FSInfo の ") + name + " (" + Text(field.value) +
                                     "): " + Text(field.problem));
        }
    }
}

// Reads both 12-sector regions itself instead of using context.boot. Each check then asks whether
// just the sectors it needs are readable, so one bad sector does not silence the others.
// `allocated` counts only when `haveAllocated` is true.
void CheckExFatBootRegion(CheckContext& context, std::uint64_t room, bool haveAllocated, std::uint64_t allocated)
{
    const std::uint32_t size = context.bytesPerSector;
    if (size < 512)
        return;
    std::vector<std::uint8_t> main(std::size_t{size} * kRegionSectors);
    std::vector<std::uint8_t> copy(main.size());
    const std::int64_t mainAddress = context.volumeStart;
    // The backup follows directly: with 512-byte sectors each region takes 6144 bytes, so the copy
    // starts 6144 bytes after the volume.
    const std::int64_t copyAddress = context.volumeStart + std::int64_t{size} * kRegionSectors;
    const bool mainRead = context.source.Read(mainAddress, main.size(), main.data());
    const bool copyRead = context.source.Read(copyAddress, copy.size(), copy.data());

    ExFatBootChecks checks;
    checks.driveBytes = size;
    checks.room = room;
    checks.volumeStart = context.volumeStart;
    checks.haveAllocated = haveAllocated;
    checks.allocated = allocated;
    CBootFields fields(main.data());
    if (context.source.IsReadable(mainAddress, size)) {
        DecodeExFatBootFields(main.data(), size, checks, fields);
        // PercentInUse against the bitmap is judged here rather than by the
        // field rule: writers round either way (exFAT's document down, some
        // drivers to the nearest), and one that never updates the field (as
        // Linux's driver leaves what mkfs.exfat wrote) leaves it below the
        // truth, which is worth knowing but no fault of the card's data.
        const std::uint64_t clusters = context.geometry.clusterCount;
        const std::uint8_t percent = main[kPercentInUse];
        // A value above 100 is not judged here, so the decoder's own finding about it remains. The
        // test for clusters also guards the divisions below.
        const bool judged = haveAllocated && clusters > 0 && percent <= 100;
        // The decoder's verdict has to be cleared before AddFieldProblems runs, or the percentage
        // could be reported twice under different rules.
        if (judged)
            for (BootField& field : fields.Fields())
                if (field.offset == kPercentInUse)
                    field.problem = CString();
        AddFieldProblems(context, fields.Fields(), mainAddress, "ブートセクタ");
        // With 2 of 3 clusters allocated, `down` is 66 and `nearest` is (200 + 1) / 3 = 67, and
        // both are accepted. A stored 50 is below and gives an info; a stored 80 is above and
        // gives a warning.
        const std::uint64_t down = judged ? allocated * 100 / clusters : 0;
        const std::uint64_t nearest = judged ? (allocated * 100 + clusters / 2) / clusters : 0;
        if (judged && percent != down && percent != nearest)
            context.findings.Add(percent < down ? CheckSeverity::kInfo : CheckSeverity::kWarning, "percent_in_use",
                                 mainAddress + static_cast<std::int64_t>(kPercentInUse), 1,
                                 "PercentInUse が " + DecimalText(percent) + "%: 割り当てビットマップでは " +
                                     DecimalText(down) + "% (" + DecimalText(allocated) + " / " + DecimalText(clusters) +
                                     " クラスタ)" +
                                     (percent < down ? "。書き込んだドライバが更新していない" : ""));
        const std::uint16_t flags = ReadLe16(main.data() + kVolumeFlags);
        if ((flags & (kVolumeDirty | kMediaFailure)) != 0)
            context.findings.Add(CheckSeverity::kWarning, "dirty", mainAddress + static_cast<std::int64_t>(kVolumeFlags), 2,
                                 std::string("VolumeFlags が ") + HexText(flags) + ": " +
                                     ((flags & kVolumeDirty) != 0 ? "VolumeDirty (正しくアンマウントされていない)" : "") +
                                     ((flags & kVolumeDirty) != 0 && (flags & kMediaFailure) != 0 ? "、" : "") +
                                     ((flags & kMediaFailure) != 0 ? "MediaFailure (読めないセクタがある)" : ""));
    }
    // The extended boot sectors' signatures.
    for (int i = 1; i <= 8; ++i) {
        const std::int64_t address = mainAddress + std::int64_t{size} * i;
        const std::uint8_t* sector = main.data() + std::size_t{size} * i;
        // The signature is the last four bytes of the sector, at offset 508 when sectors have 512
        // bytes. Unreadable sectors are passed over, as their buffer proves nothing.
        if (context.source.IsReadable(address, size) && ReadLe32(sector + size - 4) != kExtendedBootSignature)
            context.findings.Add(CheckSeverity::kError, "bpb_field", address + size - 4, 4,
                                 "拡張ブートセクタ " + DecimalText(static_cast<std::uint64_t>(i)) +
                                     " の ExtendedBootSignature (" + HexText(ReadLe32(sector + size - 4)) +
                                     "): 0xaa550000 のはず");
    }
    // Each region's checksum sector: every one of its words is the sum.
    for (const bool backup : {false, true}) {
        const std::vector<std::uint8_t>& region = backup ? copy : main;
        const std::int64_t address = backup ? copyAddress : mainAddress;
        // The sum runs over the region's earlier sectors, so one that cannot be read makes the
        // result meaningless; the other region is still checked.
        if (!context.source.IsReadable(address, region.size()))
            continue;
        const std::uint32_t sum = exfatsum::BootChecksum(region.data(), size);
        const std::uint8_t* sector = region.data() + std::size_t{size} * kChecksumSector;
        for (std::uint32_t at = 0; at + 4 <= size; at += 4) {
            if (ReadLe32(sector + at) == sum)
                continue;
            // One finding covers everything from the first wrong word to the sector's end. If the
            // word at 8 is wrong in a 512-byte sector, its length is 504, and the loop stops there
            // rather than report up to 128 words.
            context.findings.Add(CheckSeverity::kError, "boot_checksum",
                                 address + std::int64_t{size} * kChecksumSector + at, size - at,
                                 std::string(backup ? "予備のブート領域" : "ブート領域") + "のチェックサム " +
                                     HexText(ReadLe32(sector + at)) + " が計算した " + HexText(sum) + " と違う");
            break;
        }
    }
    // The backup region against the main one: the boot sector field by
    // field (its flags and PercentInUse change in the main region only), the
    // other sectors whole.
    if (!mainRead || !copyRead)
        return;
    // `fields` was filled only if the main boot sector was readable, which a successful read of
    // the whole main region implies.
    CompareCopy(context, main.data(), copy.data(), fields.Fields(), copyAddress, "ブートセクタ", [](const BootField& field) {
        return field.offset == kVolumeFlags || field.offset == kPercentInUse;
    });
    // Starts at 1 because sector 0 was just compared by field; comparing it whole would report the
    // fields that may rightly differ.
    for (int i = 1; i < kRegionSectors; ++i) {
        const std::size_t at = std::size_t{size} * i;
        if (std::memcmp(main.data() + at, copy.data() + at, size) == 0)
            continue;
        std::size_t first = 0;
        // Needs no bound: memcmp has shown that the sectors differ, so a differing byte comes
        // before the end.
        while (main[at + first] == copy[at + first])
            ++first;
        context.findings.Add(CheckSeverity::kWarning, "backup_boot_differs",
                             copyAddress + static_cast<std::int64_t>(at + first), size - static_cast<std::int64_t>(first),
                             "予備のブート領域のセクタ " + DecimalText(static_cast<std::uint64_t>(i)) + " が主と違う (バイト " +
                                 HexText(first) + " から)");
    }
}
