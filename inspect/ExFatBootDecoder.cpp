/*
 * Turns one sector of an exFAT main or backup boot region into labelled rows, each with a value, a
 * meaning and a problem text that stays empty when no check objects. DecodeExFatBootRegion reads
 * twelve whole sectors, since the checksum sector can only be judged against the eleven before it,
 * and DecodeRegionSector picks a decoder by sector index. The decoders only collect into a
 * CBootFields. For a backup sector the main region's counterpart is decoded as well and the
 * differences are marked before the rows are emitted. ExFatBootChecks carries what the sector's
 * bytes cannot tell, such as the drive's sector size and the room available.
 */
#include "ExFatBootDecoder.h"

#include <cstring>
#include <vector>

#include "ExFatChecksum.h"
#include "FieldText.h"
#include "disk/SectorSizeCheck.h"
#include "disk/bytes/LittleEndian.h"
#include "disk/partitions/PartitionTypes.h"

using namespace fieldtext;

namespace {

// Byte offsets into the boot sector. The widths appear where the fields are added, and numbers
// wider than a byte are read as little-endian.
constexpr std::size_t kJumpBoot = 0;
constexpr std::size_t kFileSystemName = 3;
constexpr std::size_t kMustBeZero = 11;
constexpr std::size_t kMustBeZeroLength = 53;
constexpr std::size_t kPartitionOffset = 64;
constexpr std::size_t kVolumeLength = 72;
constexpr std::size_t kFatOffset = 80;
constexpr std::size_t kFatLength = 84;
constexpr std::size_t kClusterHeapOffset = 88;
constexpr std::size_t kClusterCount = 92;
constexpr std::size_t kRootCluster = 96;
constexpr std::size_t kSerialNumber = 100;
constexpr std::size_t kRevision = 104;
constexpr std::size_t kVolumeFlags = 106;
constexpr std::size_t kBytesPerSectorShift = 108;
constexpr std::size_t kSectorsPerClusterShift = 109;
constexpr std::size_t kNumberOfFats = 110;
constexpr std::size_t kDriveSelect = 111;
constexpr std::size_t kPercentInUse = 112;
// The lengths of this field and of the boot code are taken as differences of neighbouring offsets:
// 120 - 113 = 7 bytes here and 510 - 120 = 390 for the code. Moving one offset therefore resizes
// the field before it.
constexpr std::size_t kReserved = 113;
constexpr std::size_t kBootCode = 120;
constexpr std::size_t kBootSignature = 510;
constexpr std::size_t kBootSectorSize = 512;

constexpr std::uint8_t kJump[] = {0xEB, 0x76, 0x90};
// Eight characters with the three spaces; the comparison covers 8 bytes and so leaves out the
// terminating null.
constexpr char kName[] = "EXFAT   ";
constexpr std::uint16_t kSignature = 0xAA55;
// Read as little-endian, so the bytes on disk are 00 00 55 AA.
constexpr std::uint32_t kExtendedSignature = 0xAA550000;
// Clusters are numbered from 2, so this count makes 0xFFFFFFF6 the highest number, just below the
// FAT's bad-cluster mark 0xFFFFFFF7.
constexpr std::uint64_t kLargestClusterCount = 0xFFFFFFF5;

// Indexes within a region: 0 is the boot sector, 1 to 8 are extended boot sectors, 9 and 10 are
// named below, and 11, the one left over, is the checksum sector.
constexpr int kRegionSectors = 12;
constexpr int kExtendedLast = 8;
constexpr int kOemSector = 9;
constexpr int kReservedSector = 10;

// OEM parameters: ten records of a GUID and 32 bytes.
constexpr std::size_t kParameterRecords = 10;
// A 16-byte GUID and 32 bytes of content.
constexpr std::size_t kParameterLength = 48;
// {0A0C7E46-3399-4021-90C8-FA6D389C4BA2}, as stored.
constexpr std::uint8_t kFlashGuid[16] = {0x46, 0x7E, 0x0C, 0x0A, 0x99, 0x33, 0x21, 0x40,
                                         0x90, 0xC8, 0xFA, 0x6D, 0x38, 0x9C, 0x4B, 0xA2};

// Bit 0 chooses between two texts, so the result has a name even for flags of 0. Bits above the
// low four get no name here; the caller reports them as a problem.
CString FlagNames(std::uint16_t flags)
{
    CString names = (flags & 1) != 0 ? Jp(u"ActiveFat: 2 つめの FAT") : Jp(u"ActiveFat: 1 つめの FAT");
    if ((flags & 2) != 0)
        names = Join(names, Jp(u"VolumeDirty: ダーティ"));
    if ((flags & 4) != 0)
        names = Join(names, Jp(u"MediaFailure: 読み書きの失敗あり"));
    if ((flags & 8) != 0)
        names = Join(names, CString("ClearToZero"));
    return names;
}

// The signature sits in the last four bytes of the sector whatever its size, unlike the boot
// sector's, which stays at 510. With 512-byte sectors the code takes bytes 0 to 507.
void DecodeExtended(const std::uint8_t* s, std::uint32_t size, CBootFields& fields)
{
    fields.Add(0, size - 4, "ExtendedBootCode", ZeroSummary(s, size - 4), Jp(u"拡張起動コード"));
    const std::uint32_t signature = ReadLe32(s + size - 4);
    fields.Add(size - 4, 4, "ExtendedBootSignature", Hex(signature, 8), Jp(u"拡張ブートセクタの署名 (00 00 55 aa)"),
               signature != kExtendedSignature ? Jp(u"0xaa550000 のはず") : CString());
}

void DecodeOemParameters(const std::uint8_t* s, std::uint32_t size, CBootFields& fields)
{
    // In stored order: entry f names the 32-bit value at 16 + 4 * f of a flash record. The loop
    // below runs over exactly eight of them.
    static constexpr const char* kFlashFields[] = {"EraseBlockSize", "PageSize",  "SpareSections", "RandomAccessTime",
                                                   "ProgrammingTime", "ReadCycle", "WriteCycle",    "Reserved"};
    for (std::size_t i = 0; i < kParameterRecords; ++i) {
        const std::size_t at = i * kParameterLength;
        const CString prefix = CString::Format("Parameters[%u].", static_cast<unsigned>(i));
        // A record with a null GUID is still listed, with its 32 bytes summed up as custom
        // content, so the rows cover the sector without gaps.
        const bool unused = AllZero(s + at, 16);
        const bool flash = std::memcmp(s + at, kFlashGuid, 16) == 0;
        fields.Add(at, 16, prefix + "ParametersGuid", GuidText(s + at),
                   unused ? Jp(u"未使用 (NULL GUID)") : flash ? Jp(u"フラッシュのパラメータ") : Jp(u"OEM のパラメータ"));
        if (flash) {
            for (std::size_t f = 0; f < 8; ++f)
                fields.Add(at + 16 + 4 * f, 4, prefix + kFlashFields[f], Decimal(ReadLe32(s + at + 16 + 4 * f)),
                           f == 7 ? Jp(u"予約") : Jp(u"フラッシュの特性"));
        } else {
            fields.Add(at + 16, 32, prefix + "CustomDefined", ZeroSummary(s + at + 16, 32),
                       Jp(u"OEM が決める内容"));
        }
    }
    // The records end at 10 * 48 = 480, which leaves 32 bytes in a 512-byte sector and 3616 in one
    // of 4096.
    const std::size_t end = kParameterRecords * kParameterLength;
    fields.Add(end, size - end, "Reserved", ZeroSummary(s + end, size - end), Jp(u"予約"));
}

}  // namespace

// Reads at fixed offsets up to byte 511, so `size` must be 512 or more. Rows are added in order of
// offset, but some checks need values stored further on: the sector shift at 108 helps to judge
// VolumeLength at 72. Such values are read ahead of the rows that use them.
void DecodeExFatBootFields(const std::uint8_t* s, std::uint32_t size, const ExFatBootChecks& checks, CBootFields& fields)
{
    fields.Add(kJumpBoot, 3, "JumpBoot", Bytes(s, 3), Jp(u"起動コードへのジャンプ命令"),
               std::memcmp(s, kJump, 3) != 0 ? Jp(u"eb 76 90 のはず") : CString());
    fields.Add(kFileSystemName, 8, "FileSystemName", Quoted(s + kFileSystemName, 8), Jp(u"ファイルシステムの名前"),
               std::memcmp(s + kFileSystemName, kName, 8) != 0 ? Jp(u"\"EXFAT   \" のはず") : CString());
    fields.Add(kMustBeZero, kMustBeZeroLength, "MustBeZero", ZeroSummary(s + kMustBeZero, kMustBeZeroLength),
               Jp(u"FAT の BPB があった場所 (0 にして FAT として読まれないようにする)"),
               AllZero(s + kMustBeZero, kMustBeZeroLength) ? CString() : Jp(u"すべて 0 のはず"));

    const unsigned sectorShift = s[kBytesPerSectorShift];
    const unsigned clusterShift = s[kSectorsPerClusterShift];
    // A shift of 9 gives 512. Shifting a 64-bit value by 64 or more is undefined, so such a shift
    // gives 0, and the checks that divide by `stated` are skipped for 0.
    const std::uint64_t stated = sectorShift < 64 ? std::uint64_t{1} << sectorShift : 0;
    const std::uint64_t partitionOffset = ReadLe64(s + kPartitionOffset);
    // The volume's start as a sector number of the drive: byte 1048576 with 512-byte sectors is
    // LBA 2048. A stored PartitionOffset of 0 means the field is not used and is not compared with
    // it.
    const std::uint64_t volumeLba = static_cast<std::uint64_t>(checks.volumeStart) / checks.driveBytes;
    fields.Add(kPartitionOffset, 8, "PartitionOffset", Decimal(partitionOffset),
               partitionOffset == 0 ? Jp(u"媒体の先頭からのセクタ数 (0: 使わない)") : Jp(u"媒体の先頭からのセクタ数"),
               partitionOffset != 0 && partitionOffset != volumeLba ? Jp(u"ボリュームは LBA ") + Decimal(volumeLba) + Jp(u" から")
                                                                     : CString());
    const std::uint64_t volumeLength = ReadLe64(s + kVolumeLength);
    CString lengthProblem;
    // The minimum is 2048 sectors of 512 bytes or 256 of 4096. A shift above 20 makes the quotient
    // 0, so no length is then called too small.
    if (stated != 0 && volumeLength < (std::uint64_t{1} << 20) / stated)
        lengthProblem = Jp(u"1 MiB より小さい");
    else if (checks.room > 0 && volumeLength > checks.room / checks.driveBytes)
        lengthProblem = Jp(u"入れ物 (") + Size(checks.room) + Jp(u") より大きい");
    fields.Add(kVolumeLength, 8, "VolumeLength", Decimal(volumeLength),
               Jp(u"ボリュームのセクタ数 (") + Size(volumeLength * checks.driveBytes) + CString(")"), lengthProblem);

    const std::uint32_t fatOffset = ReadLe32(s + kFatOffset);
    const std::uint32_t fatLength = ReadLe32(s + kFatLength);
    const std::uint32_t heapOffset = ReadLe32(s + kClusterHeapOffset);
    const std::uint32_t clusterCount = ReadLe32(s + kClusterCount);
    const unsigned fats = s[kNumberOfFats];
    // The multiplication is widened to 64 bits, as two large 32-bit lengths could wrap and hide an
    // overlap. With an offset of 128, a length of 64 and one FAT the end is 192, the first sector
    // where the cluster heap may begin.
    const std::uint64_t fatsEnd = fatOffset + std::uint64_t{fatLength} * fats;
    fields.Add(kFatOffset, 4, "FatOffset", Decimal(fatOffset), Jp(u"最初の FAT のセクタ (ボリュームの先頭から)"),
               fatOffset < 24 ? Jp(u"24 (ブート領域 2 つの後) より前") : CString());
    CString fatLengthProblem;
    if (stated != 0) {
        // Four bytes for each cluster and for the two reserved entries, rounded up to whole
        // sectors. For 1000 clusters that is 1002 * 4 = 4008 bytes, or 8 sectors of 512. The sum
        // is taken in 64 bits so that a count near the 32-bit limit does not wrap.
        const std::uint64_t needed = ((std::uint64_t{clusterCount} + 2) * 4 + stated - 1) / stated;
        if (fatLength < needed)
            fatLengthProblem = Jp(u"小さすぎる: ") + Decimal(clusterCount) + Jp(u" 個のクラスタに ") + Decimal(needed) +
                               Jp(u" セクタ必要");
    }
    fields.Add(kFatLength, 4, "FatLength", Decimal(fatLength), Jp(u"FAT 1 つのセクタ数"), fatLengthProblem);
    fields.Add(kClusterHeapOffset, 4, "ClusterHeapOffset", Decimal(heapOffset),
               Jp(u"クラスタヒープのセクタ (ボリュームの先頭から)"),
               heapOffset < fatsEnd ? Jp(u"FAT (セクタ ") + Decimal(fatsEnd) + Jp(u" まで) と重なる") : CString());
    // The second test compares with the clusters that fit after the heap's start: a volume of
    // 10000 sectors, a heap at 2000 and a shift of 3 leave 8000 >> 3 = 1000. Its first two
    // conditions keep the shift defined and the unsigned subtraction from wrapping.
    CString countProblem;
    if (clusterCount > kLargestClusterCount)
        countProblem = Jp(u"0xfffffff5 より多い");
    else if (clusterShift < 64 && volumeLength >= heapOffset && clusterCount > (volumeLength - heapOffset) >> clusterShift)
        countProblem = Jp(u"ボリュームに入らない (") + Decimal((volumeLength - heapOffset) >> clusterShift) + Jp(u" 個まで)");
    fields.Add(kClusterCount, 4, "ClusterCount", Decimal(clusterCount), Jp(u"クラスタの数"), countProblem);
    // Valid numbers run from 2 to ClusterCount + 1, so 100 clusters allow 2 to 101. Testing root <
    // 2 first keeps root - 2 from wrapping.
    const std::uint32_t root = ReadLe32(s + kRootCluster);
    fields.Add(kRootCluster, 4, "FirstClusterOfRootDirectory", Decimal(root), Jp(u"ルートディレクトリの最初のクラスタ"),
               root < 2 || root - 2 >= clusterCount ? Jp(u"クラスタ 2 から ") + Decimal(std::uint64_t{clusterCount} + 1) + Jp(u" のはず")
                                                    : CString());
    fields.Add(kSerialNumber, 4, "VolumeSerialNumber", Hex(ReadLe32(s + kSerialNumber), 8), Jp(u"ボリュームのシリアル番号"));
    // The high byte is the major version and the low byte the minor: 0x0100 is shown as 1.00.
    const std::uint16_t revision = ReadLe16(s + kRevision);
    fields.Add(kRevision, 2, "FileSystemRevision", CString::Format("%u.%02u", revision >> 8, revision & 0xFF), Jp(u"exFAT の版"),
               (revision >> 8) != 1 ? Jp(u"1.xx のはず") : CString());
    const std::uint16_t flags = ReadLe16(s + kVolumeFlags);
    CString flagsProblem;
    // A volume may fail both tests, so the second is joined to the first. The mask 0xFFF0 leaves
    // out just the four bits that FlagNames knows.
    if ((flags & 1) != 0 && fats < 2)
        flagsProblem = Jp(u"FAT が 1 つなのに 2 つめが有効");
    if ((flags & 0xFFF0) != 0)
        flagsProblem = Join(flagsProblem, Jp(u"予約のビットが立っている"));
    fields.Add(kVolumeFlags, 2, "VolumeFlags", Hex(flags, 4), FlagNames(flags), flagsProblem);
    CString shiftProblem;
    if (sectorShift < 9 || sectorShift > 12)
        shiftProblem = Jp(u"9 から 12 (512 から 4096 バイト) のはず");
    // Sizes and LBAs in these rows are computed with driveBytes, not with the size the volume
    // states. Where the two differ they are off by the ratio, 8 for a 4096-byte volume read in
    // 512-byte sectors, and the reader has to be told.
    const SectorSizeCheck sizeCheck = CheckSectorSize(s, size, true, checks.driveBytes);
    if (sizeCheck.valid && sizeCheck.differs)
        shiftProblem = Join(shiftProblem, Jp(u"ドライブは ") + Decimal(checks.driveBytes) +
                                              Jp(u" バイトのセクタで読まれている: アドレスと大きさはすべてその比で変わる"));
    fields.Add(kBytesPerSectorShift, 1, "BytesPerSectorShift", Decimal(sectorShift),
               Jp(u"セクタは 2 の ") + Decimal(sectorShift) + Jp(u" 乗 (") + Decimal(stated) + Jp(u") バイト"), shiftProblem);
    // The shifts add up: 9 and 3 give 1 << 12 = 4096 bytes. The limit checked below is 25, since 1
    // << 25 is 32 MiB. A sum of 64 or more cannot be shifted and is shown as 0.
    const std::uint64_t clusterBytes = sectorShift + clusterShift < 64 ? std::uint64_t{1} << (sectorShift + clusterShift) : 0;
    fields.Add(kSectorsPerClusterShift, 1, "SectorsPerClusterShift", Decimal(clusterShift),
               Jp(u"クラスタは 2 の ") + Decimal(clusterShift) + Jp(u" 乗セクタ (") + Size(clusterBytes) + CString(")"),
               sectorShift + clusterShift > 25 ? Jp(u"クラスタが 32 MiB を超える") : CString());
    fields.Add(kNumberOfFats, 1, "NumberOfFats", Decimal(fats), Jp(u"FAT の数 (TexFAT では 2)"),
               fats != 1 && fats != 2 ? Jp(u"1 か 2 のはず") : CString());
    fields.Add(kDriveSelect, 1, "DriveSelect", Hex(s[kDriveSelect], 2), Jp(u"BIOS のドライブ番号"));
    // 0xFF stands for an unknown percentage, so it is exempt from the range check and from the
    // comparison with the bitmap.
    const unsigned percent = s[kPercentInUse];
    CString percentMeaning = percent == 0xFF ? Jp(u"使用中のクラスタの割合: 不明") : Jp(u"使用中のクラスタの割合 (%)");
    CString percentProblem;
    if (percent != 0xFF && percent > 100)
        percentProblem = Jp(u"0 から 100 か 0xff のはず");
    if (checks.haveAllocated && clusterCount > 0) {
        // The stored percentage may have been rounded either way, so both forms are accepted. With
        // 2 of 3 clusters in use the floor is 66 and the nearest is (400 + 3) / 6 = 67; only
        // another value is reported.
        const std::uint64_t floor = checks.allocated * 100 / clusterCount;
        const std::uint64_t nearest = (checks.allocated * 200 + clusterCount) / (2 * std::uint64_t{clusterCount});
        percentMeaning = Join(percentMeaning, Jp(u"ビットマップでは ") + Decimal(checks.allocated) + Jp(u" 個 (") +
                                                  Decimal(floor) + CString("%)"));
        if (percent != 0xFF && percent <= 100 && percent != floor && percent != nearest)
            percentProblem = Jp(u"ビットマップでは ") + Decimal(floor) + CString("%");
    }
    fields.Add(kPercentInUse, 1, "PercentInUse", Decimal(percent), percentMeaning, percentProblem);
    fields.Add(kReserved, kBootCode - kReserved, "Reserved", ZeroSummary(s + kReserved, kBootCode - kReserved), Jp(u"予約"));
    fields.Add(kBootCode, kBootSignature - kBootCode, "BootCode", ZeroSummary(s + kBootCode, kBootSignature - kBootCode),
               Jp(u"起動コード"));
    // The signature stays at 510 even in larger sectors. In a 4096-byte sector the 3584 bytes
    // after it become the ExcessSpace row.
    const std::uint16_t signature = ReadLe16(s + kBootSignature);
    fields.Add(kBootSignature, 2, "BootSignature", Hex(signature, 4), Jp(u"ブートセクタの署名 (55 aa)"),
               signature != kSignature ? Jp(u"0xaa55 のはず") : CString());
    if (size > kBootSectorSize)
        fields.Add(kBootSectorSize, size - kBootSectorSize, "ExcessSpace",
                   ZeroSummary(s + kBootSectorSize, size - kBootSectorSize), Jp(u"512 バイトを超えるセクタの残り"));
}

namespace {

// The fields of sector `index` of a boot region `region` (12 sectors).
void DecodeRegionSector(const std::uint8_t* region, std::uint32_t size, int index, const ExFatBootChecks& checks,
                        CBootFields& fields)
{
    // `index` is not checked here, so it must lie within 0 to 11, and `region` must hold all
    // twelve sectors.
    const std::uint8_t* s = region + static_cast<std::size_t>(index) * size;
    if (index == 0) {
        DecodeExFatBootFields(s, size, checks, fields);
    } else if (index <= kExtendedLast) {
        DecodeExtended(s, size, fields);
    } else if (index == kOemSector) {
        DecodeOemParameters(s, size, fields);
    } else if (index == kReservedSector) {
        fields.Add(0, size, "Reserved", ZeroSummary(s, size), Jp(u"予約"));
    } else {
        // Summed from the start of the region, not from this sector, which is why the function is
        // handed the region.
        const std::uint32_t computed = exfatsum::BootChecksum(region, size);
        const std::uint32_t first = ReadLe32(s);
        fields.Add(0, 4, "BootChecksum", Hex(first, 8), Jp(u"ブート領域 (セクタ 0-10) のチェックサム"),
                   first != computed ? StoredComputed(first, computed, 8) : CString());
        // The first word has its own row, so the repeats are counted from offset 4. `alike`
        // compares them with one another and `wrong` with the computed sum: repeats that are all
        // equally wrong still show one value, with the count of mismatches as the problem. A
        // 512-byte sector holds 128 words, hence 127 repeats.
        std::size_t wrong = 0;
        std::size_t firstWrong = 0;
        bool alike = true;
        for (std::size_t at = 4; at + 4 <= size; at += 4) {
            alike = alike && ReadLe32(s + at) == ReadLe32(s + 4);
            if (ReadLe32(s + at) != computed) {
                if (wrong == 0)
                    firstWrong = at;
                ++wrong;
            }
        }
        fields.Add(4, size - 4, "BootChecksum[1...]",
                   (alike ? Hex(ReadLe32(s + 4), 8) : Jp(u"まちまち")) + Jp(u" × ") + Decimal(size / 4 - 1),
                   Jp(u"チェックサムの繰り返し"),
                   wrong > 0 ? Decimal(wrong) + Jp(u" 個が計算値と異なる (最初はオフセット ") + Hex(firstWrong) + CString(")")
                             : CString());
    }
}

}  // namespace

// A failed read of a needed region ends the function before any row is added. `index` counts
// within the chosen region, so the same number names matching sectors in the main and backup
// copies.
void DecodeExFatBootRegion(CVolumeContext& context, CRowBuilder& rows, std::int64_t volumeStart, int index, bool backup)
{
    // The regions are laid out in the drive's sector size, not the one the boot sector states.
    const std::uint32_t size = context.BytesPerSector();
    const std::size_t regionBytes = std::size_t{kRegionSectors} * size;
    std::vector<std::uint8_t> main;
    std::vector<std::uint8_t> copy;
    // The main region is read for a backup sector too, as that is what it is compared with. The
    // backup follows directly, at 12 * size bytes after the volume's start.
    if (!context.Reader().ReadLong(volumeStart, regionBytes, main))
        return;
    if (backup && !context.Reader().ReadLong(volumeStart + static_cast<std::int64_t>(regionBytes), regionBytes, copy))
        return;
    ExFatBootChecks checks;
    checks.driveBytes = size;
    checks.room = context.RoomAt(volumeStart);
    checks.volumeStart = volumeStart;
    // The bitmap belongs to the context's own volume, so its count is used only when the main boot
    // sector of that volume is shown. A boot region found elsewhere would be compared with the
    // wrong clusters.
    if (index == 0 && !backup && volumeStart == context.VolumeStart() && context.HasVolume() && context.IsExFat())
        checks.haveAllocated = context.AllocatedClusters(checks.allocated);
    const std::vector<std::uint8_t>& region = backup ? copy : main;
    CBootFields fields(region.data() + static_cast<std::size_t>(index) * size);
    DecodeRegionSector(region.data(), size, index, checks, fields);
    if (backup) {
        // Decoded with the same checks as the backup, so a difference comes from the stored bytes
        // and not from the surroundings. Marking has to come before Emit, which passes the fields
        // on to the rows.
        CBootFields original(main.data() + static_cast<std::size_t>(index) * size);
        DecodeRegionSector(main.data(), size, index, checks, original);
        fields.MarkDifferences(main.data() + static_cast<std::size_t>(index) * size, original.Fields());
    }
    // Sector 3 of the backup lies at (12 + 3) * 512 = 7680 bytes after the volume's start.
    const std::int64_t address = volumeStart + static_cast<std::int64_t>((backup ? kRegionSectors : 0) + index) * size;
    fields.Emit(rows, address);
    static constexpr const char16_t* kTitles[] = {u"ブートセクタ", u"拡張ブートセクタ", u"OEM パラメータ", u"予約セクタ",
                                                  u"ブートチェックサム"};
    static constexpr const char* kNames[] = {"ExFatBootSector", "ExFatExtendedBootSector", "ExFatOemParameters",
                                             "ExFatReservedSector", "ExFatBootChecksum"};
    // Picks the entry in both tables above, so their order must match: 0 boot, 1 extended, 2 OEM,
    // 3 reserved, 4 checksum. The eight extended sectors share one entry, and the index added to
    // the title tells them apart.
    const int kind = index == 0 ? 0 : index <= kExtendedLast ? 1 : index == kOemSector ? 2 : index == kReservedSector ? 3 : 4;
    CString title = (backup ? Jp(u"exFAT 予備ブート領域: ") : Jp(u"exFAT 主ブート領域: ")) + Jp(kTitles[kind]);
    if (kind == 1)
        title += CString::Format(" %d", index);
    rows.Structure(kNames[kind], title);
}
