/*
 * Checks an FSInfo sector field by field and shows the result as rows. DecodeFsInfo gathers the
 * sector bytes, the census of FAT1 and the last cluster number; DecodeFsInfoFields reads the
 * signatures and hints and adds a field for each, with a problem text where a check fails. The
 * collected fields are then emitted at the sector's address. The bytes passed in must cover at
 * least 512, as the field offsets are used without a check.
 */
#include "FsInfoDecoder.h"

#include "FieldText.h"
#include "disk/bytes/LittleEndian.h"

using namespace fieldtext;

namespace {

constexpr std::size_t kLeadSignature = 0;
constexpr std::size_t kReserved1 = 4;
constexpr std::size_t kStructureSignature = 484;
constexpr std::size_t kFreeCount = 488;
constexpr std::size_t kNextFree = 492;
constexpr std::size_t kReserved2 = 496;
constexpr std::size_t kTrailSignature = 508;
constexpr std::size_t kRecordSize = 512;

// The signatures are compared as little-endian words, so kTrail stands for the bytes 00 00 55 aa
// in disk order.
constexpr std::uint32_t kLead = 0x41615252;
constexpr std::uint32_t kStructure = 0x61417272;
constexpr std::uint32_t kTrail = 0xAA550000;
constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

}  // namespace

void DecodeFsInfoFields(const std::uint8_t* s, std::uint32_t size, const FatCensus& census, std::uint64_t lastCluster,
                        bool checkHints, CBootFields& fields)
{
    const std::uint32_t lead = ReadLe32(s + kLeadSignature);
    fields.Add(kLeadSignature, 4, "FSI_LeadSig", Hex(lead, 8), Jp(u"FSInfo の最初の署名 (RRaA)"),
               lead != kLead ? Jp(u"0x41615252 のはず") : CString());
    fields.Add(kReserved1, kStructureSignature - kReserved1, "FSI_Reserved1",
               ZeroSummary(s + kReserved1, kStructureSignature - kReserved1), Jp(u"予約"));
    const std::uint32_t structure = ReadLe32(s + kStructureSignature);
    fields.Add(kStructureSignature, 4, "FSI_StrucSig", Hex(structure, 8), Jp(u"FSInfo の 2 つめの署名 (rrAa)"),
               structure != kStructure ? Jp(u"0x61417272 のはず") : CString());

    const std::uint32_t freeCount = ReadLe32(s + kFreeCount);
    CString freeMeaning = Jp(u"空きクラスタの数 (ヒント)");
    CString freeProblem;
    if (census.valid)
        freeMeaning = Join(freeMeaning, Jp(u"FAT1 では ") + Decimal(census.freeCount));
    // The unknown mark comes first, since 0xFFFFFFFF would otherwise fail as too large a count.
    // Clusters are numbered from 2, so a last cluster of 100 means 99 clusters, and a free count
    // of 100 is too many. Testing lastCluster against 2 keeps the subtraction from wrapping when
    // it is 0.
    if (freeCount == kUnknown)
        freeMeaning = Join(freeMeaning, Jp(u"0xffffffff: 不明"));
    else if (lastCluster >= 2 && freeCount > lastCluster - 1)
        freeProblem = Jp(u"クラスタの数 ") + Decimal(lastCluster - 1) + Jp(u" より多い");
    else if (checkHints && census.valid && freeCount != census.freeCount)
        freeProblem = Jp(u"古い: FAT1 の空きは ") + Decimal(census.freeCount);
    if (!census.valid)
        freeMeaning = Join(freeMeaning, Jp(u"FAT1 を読めないため確かめられない"));
    fields.Add(kFreeCount, 4, "FSI_Free_Count", Decimal(freeCount), freeMeaning, freeProblem);

    const std::uint32_t nextFree = ReadLe32(s + kNextFree);
    CString nextMeaning = Jp(u"空きを探し始めるクラスタ (ヒント)");
    // The census has a first free cluster to name only when its free count is not zero.
    if (census.valid)
        nextMeaning = Join(nextMeaning, census.freeCount == 0 ? Jp(u"FAT1 に空きはない")
                                                              : Jp(u"FAT1 の最初の空きは ") + Decimal(census.firstFree));
    CString nextProblem;
    // Here too the unknown mark must be taken out before the range check, which it would fail.
    if (nextFree == kUnknown)
        nextMeaning = Join(nextMeaning, Jp(u"0xffffffff: 不明"));
    else if (lastCluster >= 2 && (nextFree < 2 || nextFree > lastCluster))
        nextProblem = Jp(u"クラスタ 2 から ") + Decimal(lastCluster) + Jp(u" のはず");
    fields.Add(kNextFree, 4, "FSI_Nxt_Free", Decimal(nextFree), nextMeaning, nextProblem);
    fields.Add(kReserved2, 12, "FSI_Reserved2", ZeroSummary(s + kReserved2, 12), Jp(u"予約"));
    const std::uint32_t trail = ReadLe32(s + kTrailSignature);
    fields.Add(kTrailSignature, 4, "FSI_TrailSig", Hex(trail, 8), Jp(u"FSInfo の最後の署名 (00 00 55 aa)"),
               trail != kTrail ? Jp(u"0xaa550000 のはず") : CString());
    // On 4096-byte sectors this row covers the 3584 bytes after the record.
    if (size > kRecordSize)
        fields.Add(kRecordSize, size - kRecordSize, "Padding", ZeroSummary(s + kRecordSize, size - kRecordSize),
                   Jp(u"512 バイトを超えるセクタの残り"));
}

void DecodeFsInfo(CVolumeContext& context, CRowBuilder& rows, bool backup)
{
    const std::uint32_t size = rows.SectorSize();
    const std::uint8_t* sector = rows.SectorBytes();
    const FatCensus& census = context.Census();
    // Without a valid geometry the 0 turns off both range checks, and the hints are shown unjudged
    // by cluster limits.
    const std::uint64_t lastCluster = context.Geometry().valid ? context.Geometry().LastCluster() : 0;
    CBootFields fields(sector);
    // A backup passes false, so a free count that differs from the census is not marked as stale
    // there.
    DecodeFsInfoFields(sector, size, census, lastCluster, !backup, fields);
    fields.Emit(rows, rows.SectorAddress());
    rows.Structure(backup ? "FsInfoBackup" : "FsInfo", backup ? Jp(u"FSInfo のコピー (FAT32)") : Jp(u"FSInfo (FAT32)"));
}
