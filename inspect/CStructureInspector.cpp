/*
 * Finds out which on-disk structure a sector belongs to and hands it to that structure's decoder,
 * which fills the rows. Inspect asks three finders in turn and the first to claim the sector wins:
 * the partition structures, then the volume shown, then the boot sector of another volume. The
 * places of the partition structures are looked up once, on the first call that needs them, and
 * kept for the life of the object, so later changes on the drive are not seen. Decoders read
 * neighbouring sectors through the shared reader and context.
 */
#include "CStructureInspector.h"

#include <algorithm>
#include <cstring>

#include "CRowBuilder.h"
#include "CSectorReader.h"
#include "CVolumeContext.h"
#include "ExFatBootDecoder.h"
#include "ExFatDirectoryDecoder.h"
#include "FatBootDecoder.h"
#include "FatDirectoryDecoder.h"
#include "FatTableDecoder.h"
#include "FieldText.h"
#include "FsInfoDecoder.h"
#include "GptDecoder.h"
#include "MbrDecoder.h"
#include "disk/BootRecord.h"
#include "disk/bytes/LittleEndian.h"
#include "disk/partitions/MbrReader.h"
#include "disk/partitions/PartitionTypes.h"

using namespace fieldtext;

namespace {

constexpr std::uint32_t kSmallestSector = 512;
constexpr std::size_t kFirstEntryType = 450;
constexpr std::uint8_t kProtectiveType = 0xEE;
constexpr std::uint8_t kJumpShort = 0xEB;
constexpr int kPrimaryEntries = 4;
constexpr int kFirstLogicalNumber = 5;
// As the partition reader: no tool makes a longer chain.
constexpr std::size_t kMostLinks = 128;
// FAT32's FSInfo and backup fields, and FAT12/16's sectors per FAT.
constexpr std::size_t kFatSize16 = 22;
constexpr std::size_t kFsInfo = 48;
constexpr std::size_t kBackupBootSector = 50;
constexpr std::size_t kExFatFatOffset = 80;
constexpr std::int64_t kBootRegionSectors = 12;
constexpr std::size_t kSignatureAt510 = 510;
constexpr std::uint16_t kBootSignature = 0xAA55;
constexpr std::size_t kBytesPerSectorField = 11;
constexpr std::uint8_t kJumpNear = 0xE9;

// Half-open range: the start is inside, start + size is not. A size of 0 or less holds nothing.
bool Inside(std::int64_t address, std::int64_t start, std::int64_t size)
{
    return address >= start && size > 0 && address - start < size;
}

}  // namespace

// The context works through the reader, so the reader must be built first and outlive it.
CStructureInspector::CStructureInspector(CWalkSource& source, const VolumeFacts& facts, const PartitionTable& table,
                                         IClusterOwners* owners)
    : m_reader(std::make_unique<CSectorReader>(source)),
      m_context(std::make_unique<CVolumeContext>(*m_reader, facts, table, owners))
{
}

CStructureInspector::~CStructureInspector() = default;

// Locates the partition structures from sector 0: both GPT headers behind a protective record, or
// else the chain of extended boot records. The flag is set before any reading, so a failed read of
// sector 0 is not repeated and simply leaves no table.
void CStructureInspector::FindPartitionStructures()
{
    if (m_partitionsFound)
        return;
    m_partitionsFound = true;
    // Created before the first early return, so that the finders can dereference both whatever
    // happens below.
    m_primary = std::make_unique<GptHeaderPlace>();
    m_backup = std::make_unique<GptHeaderPlace>();
    const std::uint32_t size = m_context->BytesPerSector();
    std::vector<std::uint8_t> sector0(size);
    if (!m_reader->Read(0, size, sector0.data()))
        return;
    // The same test as the partition reader's.
    m_sector0IsTable = HasPartitionSignature(sector0.data(), size) && sector0[0] != kJumpShort;
    // A boot signature alone does not make a table, as a volume without partitions has one too. A
    // first byte of 0xEB, the jump of a boot sector, decides against it.
    if (!m_sector0IsTable)
        return;
    // Only the first of the four entries is looked at: the table starts at 446 and the type is
    // byte 4 of an entry, hence 450.
    m_protective = sector0[kFirstEntryType] == kProtectiveType;
    if (m_protective) {
        *m_primary = ReadGptHeaderPlace(*m_context, 1);
        // Sector 0 was read: the disk has a last sector.
        const std::uint64_t last = m_context->DiskSectors() - 1;
        *m_backup = ReadGptHeaderPlace(*m_context, last);
        // A table copied onto a larger card keeps its backup where the
        // primary names it.
        if (!m_backup->present && m_primary->present && m_primary->alternateLba > 1)
            *m_backup = ReadGptHeaderPlace(*m_context, m_primary->alternateLba);
        // Without a backup the place still names the last sector, where one belongs, for the
        // decoder of the primary header to compare with. `present` stays false, so that sector is
        // not claimed as a header.
        if (!m_backup->present)
            m_backup->lba = last;
        return;
    }
    // The chain of extended boot records of the first extended partition.
    std::uint64_t extendedLba = 0;
    for (int i = 0; i < kPrimaryEntries && extendedLba == 0; ++i) {
        const MbrEntry entry = ReadMbrEntry(sector0.data(), i);
        if (IsExtendedType(entry.type) && entry.firstLba != 0)
            extendedLba = entry.firstLba;
    }
    std::vector<std::uint8_t> record(size);
    std::uint64_t lba = extendedLba;
    // Logical partitions are numbered from 5, after the four primary ones. With no extended
    // partition the loop does not run.
    for (int number = kFirstLogicalNumber; extendedLba != 0 && m_extended.size() < kMostLinks; ++number) {
        // A record already in the list means the links form a ring. A link of 0 ends here as well,
        // since it leads back to the first record.
        if (std::any_of(m_extended.begin(), m_extended.end(), [lba](const ExtendedRecord& r) { return r.lba == lba; }))
            break;
        // The bound is tested before the product is formed, so a wild link cannot overflow the
        // byte address.
        if (lba >= m_context->DiskSectors() || !m_reader->Read(static_cast<std::int64_t>(lba * size), size, record.data()))
            break;
        // Listed before its signature is tested, so a record lacking one is still shown as an
        // extended boot record, though its link is not followed.
        m_extended.push_back({lba, extendedLba, number});
        if (!HasPartitionSignature(record.data(), size))
            break;
        const MbrEntry link = ReadMbrEntry(record.data(), 1);
        if (!IsExtendedType(link.type))
            break;
        // Links count from the start of the extended partition, not from the record that holds
        // them: with the partition at 2048, a link of 10000 leads to 12048.
        lba = extendedLba + link.firstLba;
    }
}

// Claims sector 0, extended records, GPT headers and GPT entry arrays, in that order. It must run
// before InspectOtherVolume, which relies on the m_sector0IsTable found here.
bool CStructureInspector::InspectPartitionStructure(std::uint64_t lba, CRowBuilder& rows, StructureView& view)
{
    FindPartitionStructures();
    if (!m_sector0IsTable)
        return false;
    if (lba == 0) {
        view.kind = m_protective ? StructureKind::kProtectiveMbr : StructureKind::kMbr;
        DecodeBootRecord(*m_context, rows, 0, m_protective ? MbrKind::kProtective : MbrKind::kMaster, 0, 0);
        return true;
    }
    for (const ExtendedRecord& record : m_extended) {
        if (record.lba == lba) {
            view.kind = StructureKind::kExtendedBootRecord;
            DecodeBootRecord(*m_context, rows, lba, MbrKind::kExtended, record.extendedLba, record.number);
            return true;
        }
    }
    if (!m_protective)
        return false;
    // Sector 1 is shown as the primary header even when none was recognised there, so that damaged
    // fields can be seen. The backup's sector is claimed only when a header was found.
    if (lba == 1 || (m_backup->present && lba == m_backup->lba)) {
        const bool backup = lba != 1;
        view.kind = StructureKind::kGptHeader;
        view.backup = backup;
        // A copy, so that setting the address of the sector shown leaves the stored place as it
        // was.
        GptHeaderPlace here = backup ? *m_backup : *m_primary;
        here.lba = lba;
        DecodeGptHeader(*m_context, rows, here, backup, backup ? *m_primary : *m_backup);
        return true;
    }
    for (const GptHeaderPlace* header : {m_primary.get(), m_backup.get()}) {
        // The start is compared first, so the unsigned subtraction cannot wrap. A sector covered
        // by both arrays goes to the primary.
        if (header->present && header->arraySectors > 0 && lba >= header->arrayLba &&
            lba - header->arrayLba < header->arraySectors) {
            view.kind = StructureKind::kGptEntries;
            view.backup = header == m_backup.get();
            DecodeGptEntries(*m_context, rows, *header, view.backup);
            return true;
        }
    }
    return false;
}

void CStructureInspector::InspectData(std::uint32_t cluster, CRowBuilder& rows)
{
    const VolumeGeometry& g = m_context->Geometry();
    const std::int64_t clusterAddress = g.ClusterAddress(cluster);
    // Bytes from the start of the cluster to this sector. With 4096-byte clusters and 512-byte
    // sectors, 1536 shows as sector 3 / 8, counted from 0. The same distance is added to the
    // cluster's offset in the file.
    const std::int64_t within = rows.SectorAddress() - clusterAddress;
    const std::int64_t address = rows.SectorAddress();
    rows.Note(address, "Cluster", Decimal(cluster),
              Jp(u"クラスタ ") + Decimal(cluster) + Jp(u" のセクタ ") + Decimal(static_cast<std::uint64_t>(within) / rows.SectorSize()) +
                  CString(" / ") + Decimal(static_cast<std::uint64_t>(g.clusterSize) / rows.SectorSize()));
    const ClusterFile owner = m_context->Owner(cluster);
    switch (owner.kind) {
    case ClusterFile::kFile:
        // The guess is tested before the folder flag, so a deleted directory is described as a
        // deleted file with guessed clusters.
        rows.Note(address, "Owner", owner.path,
                  owner.guessed ? Jp(u"削除されたファイル (クラスタは推定)") : owner.folder ? Jp(u"このクラスタを持つディレクトリ")
                                                                              : Jp(u"このクラスタを持つファイル"));
        rows.Note(address, "OffsetInFile", Decimal(owner.offsetInFile + static_cast<std::uint64_t>(within)),
                  Jp(u"このセクタの、ファイルの先頭からのバイト位置"));
        break;
    case ClusterFile::kFree: rows.Note(address, "Owner", CString(), Jp(u"空きクラスタ")); break;
    case ClusterFile::kLost: rows.Note(address, "Owner", CString(), Jp(u"使用中だが、どのファイルにも属さない")); break;
    case ClusterFile::kBad: rows.Note(address, "Owner", CString(), Jp(u"不良クラスタ")); break;
    default: rows.Note(address, "Owner", CString(), Jp(u"不明 (ファイルの一覧がない)")); break;
    }
    rows.Structure("Data", Jp(u"データ領域のセクタ"));
}

// Goes through the volume from front to back, and each test leans on the ones before it having let
// the sector pass. False means that the sector lies before the volume or after its end, or that
// there is no volume.
bool CStructureInspector::InspectVolume(std::int64_t sectorAddress, bool showAsDirectory, CRowBuilder& rows,
                                        StructureView& view)
{
    CVolumeContext& c = *m_context;
    if (!c.HasVolume() || sectorAddress < c.VolumeStart())
        return false;
    const std::uint32_t size = c.BytesPerSector();
    const std::int64_t start = c.VolumeStart();
    const std::int64_t relative = (sectorAddress - start) / size;
    const FatLayout& layout = c.Layout();
    const VolumeGeometry& g = c.Geometry();
    const std::uint8_t* boot = c.Boot();
    // Taken as true for the structures that fill their sector; the branches that only describe
    // where the sector lies set it back to false.
    view.coversSector = true;
    // Two regions of 12 sectors each, main then backup. Relative sector 12 is the backup's boot
    // sector (index 0), and 23 is its checksum sector (index 11).
    if (c.IsExFat() && relative < 2 * kBootRegionSectors) {
        const bool backup = relative >= kBootRegionSectors;
        const int index = static_cast<int>(relative % kBootRegionSectors);
        view.kind = index == 0    ? StructureKind::kExFatBootSector
                    : index <= 8  ? StructureKind::kExFatExtendedBootSector
                    : index == 9  ? StructureKind::kExFatOemParameters
                    : index == 10 ? StructureKind::kExFatReservedSector
                                  : StructureKind::kExFatBootChecksum;
        view.backup = backup;
        DecodeExFatBootRegion(c, rows, start, index, backup);
        return true;
    }
    if (!c.IsExFat()) {
        // A 16-bit FAT size of 0 marks the FAT32 layout. In the FAT12/16 layout the bytes at 48
        // and 50 mean something else, so FSInfo and backup are looked for only here.
        const bool fat32Form = ReadLe16(boot + kFatSize16) == 0;
        const std::int64_t fsInfo = ReadLe16(boot + kFsInfo);
        const std::int64_t backupBoot = ReadLe16(boot + kBackupBootSector);
        const bool hasBackup = fat32Form && backupBoot != 0 && backupBoot != 0xFFFF;
        if (relative == 0 || (hasBackup && relative == backupBoot)) {
            view.kind = StructureKind::kFatBootSector;
            view.backup = relative != 0;
            DecodeFatBootSector(c, rows, start, view.backup);
            return true;
        }
        // The backup's FSInfo lies as far behind the backup boot sector as the first does behind
        // the main one: with 1 and 6, sectors 1 and 7 match.
        if (fat32Form && fsInfo != 0 && (relative == fsInfo || (hasBackup && relative == backupBoot + fsInfo))) {
            view.kind = StructureKind::kFsInfo;
            view.backup = relative != fsInfo;
            DecodeFsInfo(c, rows, view.backup);
            return true;
        }
    }
    const std::int64_t reservedEnd = c.IsExFat() ? start + static_cast<std::int64_t>(ReadLe32(boot + kExFatFatOffset)) * size
                                                 : start + static_cast<std::int64_t>(ReadLe16(boot + kReservedSectors)) * size;
    // The smaller bound is used, so that a boot field reaching too far cannot claim sectors of the
    // first FAT.
    if (sectorAddress < std::min(reservedEnd, layout.fat1Start)) {
        view.kind = StructureKind::kReservedSector;
        std::vector<std::uint8_t> bytes(size);
        m_reader->Read(sectorAddress, size, bytes.data());
        rows.Field(sectorAddress, size, "Reserved", ZeroSummary(bytes.data(), size), Jp(u"予約領域 (構造を持たない)"));
        rows.Structure("ReservedSector", Jp(u"予約領域のセクタ"));
        return true;
    }
    if (sectorAddress >= layout.fat1Start && sectorAddress < layout.fatEnd) {
        view.kind = StructureKind::kFat;
        DecodeFatSector(c, rows);
        return true;
    }
    // FAT12/16 keep their root directory in an area of its own before the clusters, so it has no
    // cluster number and must be caught before the cluster test.
    if (g.valid && g.HasFixedRoot() && Inside(sectorAddress, layout.rootStart, layout.rootSize)) {
        view.kind = StructureKind::kFatDirectory;
        DecodeFatDirectory(c, rows);
        return true;
    }
    // The index is compared in 64 bits before it is narrowed to a cluster number. Clusters count
    // from 2, so a sector three whole clusters past dataStart belongs to cluster 5.
    if (g.valid && sectorAddress >= g.dataStart &&
        static_cast<std::uint64_t>(sectorAddress - g.dataStart) / static_cast<std::uint64_t>(g.clusterSize) < g.clusterCount) {
        const auto cluster =
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(sectorAddress - g.dataStart) / static_cast<std::uint64_t>(g.clusterSize) + 2);
        // The caller can force the directory reading, for a cluster not known to belong to a
        // folder.
        if (showAsDirectory || c.IsFolder(cluster)) {
            view.kind = c.IsExFat() ? StructureKind::kExFatDirectory : StructureKind::kFatDirectory;
            if (c.IsExFat())
                DecodeExFatDirectory(c, rows);
            else
                DecodeFatDirectory(c, rows);
            return true;
        }
        view.kind = StructureKind::kData;
        // The rows for file data are notes that own no bytes.
        view.coversSector = false;
        InspectData(cluster, rows);
        return true;
    }
    view.coversSector = false;
    // Between the FATs and the heap (exFAT's alignment), or after the last cluster.
    if (sectorAddress < layout.dataStart) {
        view.kind = StructureKind::kReservedSector;
        // True again, because the one field below spans the whole sector.
        view.coversSector = true;
        std::vector<std::uint8_t> bytes(size);
        m_reader->Read(sectorAddress, size, bytes.data());
        rows.Field(sectorAddress, size, "Reserved", ZeroSummary(bytes.data(), size), Jp(u"FAT とクラスタヒープの間"));
        rows.Structure("ReservedSector", Jp(u"FAT とクラスタヒープの間のセクタ"));
        return true;
    }
    // With valid geometry the end follows from the cluster count; otherwise the layout's own data
    // size has to do. Both add the slack after the last cluster.
    const std::int64_t volumeEnd = g.valid ? g.dataStart + static_cast<std::int64_t>(g.clusterCount) * g.clusterSize + layout.tailSlack
                                           : layout.dataStart + layout.dataSize + layout.tailSlack;
    if (sectorAddress < volumeEnd) {
        view.kind = StructureKind::kUnknown;
        rows.Note(sectorAddress, "VolumeTail", CString(), Jp(u"最後のクラスタの後: どのクラスタにも属さない"));
        rows.Structure("VolumeTail", Jp(u"ボリュームの末尾の余り"));
        return true;
    }
    return false;
}

// Last resort for a sector that neither a partition structure nor the volume shown has claimed. It
// tests the bytes of the sector itself and needs at least 512 of them, which Inspect has made sure
// of.
bool CStructureInspector::InspectOtherVolume(std::uint64_t lba, CRowBuilder& rows, StructureView& view)
{
    const auto address = static_cast<std::int64_t>(lba * rows.SectorSize());
    // Sector 0 without a table, and the first sector of every partition: a
    // boot sector there is shown even when the probe refused it (its
    // signature only at byte 510 of a larger sector, a jump of 0xe9, a
    // sector size it does not state), since that is when its fields matter.
    // The volume shown has had its boot sector decoded already.
    bool candidate = lba == 0 && !m_sector0IsTable;
    // Extended partitions are left out because they begin with a boot record of their own kind,
    // not with a volume.
    for (const PartitionRow& row : m_context->Table().rows)
        candidate = candidate || (row.start == address && !row.extended);
    if (!candidate)
        return false;
    const std::uint8_t* s = rows.SectorBytes();
    const bool signedAt510 = ReadLe16(s + kSignatureAt510) == kBootSignature;
    const bool exFat = signedAt510 && std::memcmp(s + 3, "EXFAT   ", 8) == 0;
    const std::uint16_t stated = ReadLe16(s + kBytesPerSectorField);
    // Without the exFAT name, FAT needs the signature, one of the two jump forms and a plausible
    // sector size. The last test accepts powers of two only: 512 & 511 is 0, while 1536 & 1535 is
    // 1024 and fails.
    const bool fat = !exFat && signedAt510 && ((s[0] == kJumpShort && s[2] == 0x90) || s[0] == kJumpNear) &&
                     stated >= kSmallestSector && stated <= 4096 && (stated & (stated - 1)) == 0;
    if (!exFat && !fat)
        return false;
    view.coversSector = true;
    if (exFat) {
        view.kind = StructureKind::kExFatBootSector;
        DecodeExFatBootRegion(*m_context, rows, address, 0, false);
    } else {
        view.kind = StructureKind::kFatBootSector;
        DecodeFatBootSector(*m_context, rows, address, false);
    }
    return true;
}

// `sector` must hold one whole sector, the one that contains `address`. The result always has at
// least the structure row, if only to say that nothing was recognised.
StructureView CStructureInspector::Inspect(std::int64_t address, const std::uint8_t* sector, bool showAsDirectory)
{
    StructureView view;
    const std::uint32_t size = m_context->BytesPerSector();
    // Every structure is read on sectors of at least 512 bytes; the
    // decoders rely on it.
    if (size < kSmallestSector || address < 0) {
        // A builder of size 0 drops every field and note, but the structure row needs no bytes and
        // still goes in.
        CRowBuilder rows(0, sector, 0);
        rows.Structure("Unknown", size == 0 ? Jp(u"ドライブがない") : Jp(u"512 バイトより小さいセクタ: 構造を読まない"));
        view.rows = rows.Take();
        return view;
    }
    // Rounds down to the sector: with 512-byte sectors, address 1300 gives 1024 and sector number
    // 2.
    const std::int64_t sectorAddress = address - address % size;
    const auto lba = static_cast<std::uint64_t>(sectorAddress / size);
    // Done before any decoding, so that decoders reading this sector through the cache get the
    // caller's bytes and the drive is spared a read.
    m_reader->Remember(sectorAddress, sector);
    CRowBuilder rows(sectorAddress, sector, size);
    bool known = InspectPartitionStructure(lba, rows, view);
    if (known) {
        view.coversSector = true;
    } else {
        // The other volumes are asked only when the volume shown declines, so its own boot sector
        // is not decoded twice.
        known = InspectVolume(sectorAddress, showAsDirectory, rows, view) || InspectOtherVolume(lba, rows, view);
    }
    if (!known) {
        // Wipes what a finder may have set before it gave up, such as coversSector.
        view = StructureView{};
        rows.Structure("Unknown", m_context->HasVolume() ? Jp(u"ボリュームとパーティションテーブルの外")
                                                         : Jp(u"ボリュームが見つからない"));
    } else if (rows.Rows().empty()) {
        // The decoder could not read what it needed.
        view = StructureView{};
        rows.Structure("Unknown", Jp(u"必要なセクタを読めない"));
    }
    view.rows = rows.Take();
    return view;
}
