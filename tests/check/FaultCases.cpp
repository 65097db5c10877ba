/*
 * Plants known faults in sample cards held in memory and lists them in a table with the kind and
 * severity expected for them. A fault function looks up its spot, changes the card's bytes, sets
 * `where` to the place of the expected finding and returns whether the card had what the fault
 * needs. The card and `where` may already be changed when it returns false, so both count only
 * after true. Changes inside an exFAT entry set or the backup boot region are followed by a new
 * checksum, unless the checksum is the fault, so that no second fault hides the first. A length of
 * 0 in `where` gives the address alone.
 */
#include "FaultCases.h"

#include <algorithm>
#include <vector>

namespace faultcases {

namespace {

using samplecards::Card;
using samplecards::CardBytes;
using S = CheckSeverity;

// Short names as the directory stores them: eight characters and three of extension, padded with
// spaces and without the dot. The padding must keep them at 11 characters, the length
// TwoEntriesOfOneName copies.
constexpr char kNumbers[] = "NUMBERS TXT";
constexpr char kSmall[] = "SMALL   TXT";
constexpr char kFolder[] = "FOLDER     ";
constexpr char kSub[] = "SUB        ";
constexpr char kLongName[] = "LONGFI~1TXT";
// FAT and exFAT directory entries are both 32 bytes long.
constexpr std::int64_t kEntry = 32;

// Sets `where` to the entry, with the length of a directory entry.
bool AtEntry(std::int64_t entry, Where& where)
{
    where = {entry, kEntry};
    // Failed lookups give a negative address, so a caller may pass the result of FindShortEntry
    // straight in, as AtNumbers does.
    return entry >= 0;
}

// Dividing 12 bits by 8 would give one byte, so FAT12 is set apart; 16 bits give 2 bytes and 32
// give 4.
std::int64_t FatEntryLength(const CardBytes& card)
{
    // A FAT12 entry's three nibbles touch two bytes.
    return card.EntryBits() == 12 ? 2 : card.EntryBits() / 8;
}

// Sets `where` to FAT1's entry of the cluster; true.
bool AtFatEntry(const CardBytes& card, std::uint32_t cluster, Where& where)
{
    where = {card.FatEntryAddress(cluster), FatEntryLength(card)};
    return true;
}

// Address of the first cluster of FOLDER, where its "." entry stands, or -1 when the root has no
// such entry.
std::int64_t Folder(const CardBytes& card)
{
    const std::int64_t entry = card.FindShortEntry(card.Root(), kFolder);
    return entry < 0 ? -1 : card.ClusterAddress(card.EntryCluster(entry));
}

// The clusters of NUMBERS.TXT in file order, on FAT or exFAT. Empty when the file is missing, so
// callers must test the size before they index.
std::vector<std::uint32_t> NumbersChain(const CardBytes& card)
{
    if (card.IsExFat()) {
        const std::int64_t set = card.FindSet(card.Root(), u"NUMBERS.TXT");
        return set < 0 ? std::vector<std::uint32_t>{} : card.Chain(card.SetCluster(set));
    }
    const std::int64_t entry = card.FindShortEntry(card.Root(), kNumbers);
    return entry < 0 ? std::vector<std::uint32_t>{} : card.Chain(card.EntryCluster(entry));
}

// ---- Boot record -----------------------------------------------------------

bool HiddenSectorsOnAMediumWithoutPartitions(CardBytes& card, Where& where)
{
    // The field at offset 28 counts the sectors before the volume. Hence 63 is wrong where the
    // volume starts at byte 0, and the function returns false for a volume behind a partition
    // table.
    card.PutLe(card.Volume() + 28, 63, 4);
    where = {card.Volume() + 28, 4};
    return card.Volume() == 0;
}

bool VolumeLargerThanTheDrive(CardBytes& card, Where& where)
{
    // The 32-bit sector count. It is 0 where the 16-bit field at offset 19 holds the count
    // instead, and then there is nothing here to enlarge.
    const std::int64_t at = card.Volume() + 32;
    if (card.Le(at, 4) == 0)
        return false;
    // 64 sectors more are 32 KiB at 512 bytes a sector.
    card.PutLe(at, card.Le(at, 4) + 64, 4);
    where = {at, 4};
    return true;
}

bool FewerClustersThanFat32Has(CardBytes& card, Where& where)
{
    // 66000 sectors of one cluster each: FAT32 by its sectors, and short of
    // FAT32's 65525 data clusters once the FATs are counted out. The count
    // follows from several fields; the finding is at the size of a cluster.
    const std::int64_t total = card.Volume() + 32;
    // The byte at offset 13 is the number of sectors per cluster. The volume has to be larger than
    // 66000 sectors so that the new count only shrinks it.
    if (card.Le(total, 4) <= 66000 || card.Bytes()[static_cast<std::size_t>(card.Volume() + 13)] != 1)
        return false;
    // The FATs keep their size. Two of 516 sectors, enough for 66000 entries of 4 bytes, would
    // leave at most 66000 - 1032 = 64968 clusters.
    card.PutLe(total, 66000, 4);
    where = {card.Volume() + 13, 1};
    return true;
}

bool BackupBootSectorTrackSizeChanged(CardBytes& card, Where& where)
{
    // Offset 50 holds the sector number of the backup; 6, the usual value, puts it 3072 bytes into
    // the volume.
    const std::int64_t backup = card.Volume() + static_cast<std::int64_t>(card.Le(card.Volume() + 50, 2)) * 512;
    // BPB_SecPerTrk, which only a BIOS reads: fsck.fat compares it, unlike
    // the label.
    card.PutLe(backup + 24, card.Le(backup + 24, 2) + 1, 2);
    where = {backup + 24, 2};
    // A backup number of 0 would lead back to the main boot sector, where the change makes no
    // difference between the two.
    return backup > card.Volume();
}

bool FsInfoLeadSignatureWrong(CardBytes& card, Where& where)
{
    // Offset 48 holds the sector number of FSInfo.
    const std::int64_t info = card.Volume() + static_cast<std::int64_t>(card.Le(card.Volume() + 48, 2)) * 512;
    // Has to be read before the next line overwrites it: the result tells whether a real FSInfo
    // sector was there.
    const bool found = card.Le(info, 4) == 0x41615252;
    card.PutLe(info, 0x41615253, 4);
    where = {info, 4};
    return found;
}

bool FsInfoFreeCountStale(CardBytes& card, Where& where)
{
    const std::int64_t info = card.Volume() + static_cast<std::int64_t>(card.Le(card.Volume() + 48, 2)) * 512;
    // The free cluster count. Five is stale as long as the card has another number of free
    // clusters; the lead signature is left whole and shows that this is FSInfo.
    card.PutLe(info + 488, 5, 4);
    where = {info + 488, 4};
    return card.Le(info, 4) == 0x41615252;
}

bool DirtyBitInTheBootSector(CardBytes& card, Where& where)
{
    // FAT32's boot sector has 28 more bytes of fields ahead of this flag byte, hence 65 in place
    // of 37.
    const std::int64_t at = card.Volume() + (card.EntryBits() == 32 ? 65 : 37);
    card.Bytes()[static_cast<std::size_t>(at)] |= 0x01;
    where = {at, 1};
    return true;
}

bool CleanBitOfFat1Cleared(CardBytes& card, Where& where)
{
    // FAT[1]'s top bits: set when clean and when no hard error was met.
    const std::uint32_t clean = card.EntryBits() == 16 ? 0x8000 : 0x08000000;
    // With the bit already clear the volume would count as dirty before the change, and the case
    // would prove nothing.
    if ((card.GetFat(1) & clean) == 0)
        return false;
    // Only the clean bit goes and the bit for hard errors stays: on FAT32, 0x0FFFFFFF becomes
    // 0x07FFFFFF.
    card.SetFat(1, card.GetFat(1) & ~clean);
    return AtFatEntry(card, 1, where);
}

bool RootLabelOtherThanTheBootSectors(CardBytes& card, Where& where)
{
    const std::int64_t label = card.FindShortEntry(card.Root(), "MORVANE    ");
    // Attribute 0x08 marks a volume label; a file that happens to have the same 11 characters is
    // not taken for one.
    if (label < 0 || card.Bytes()[static_cast<std::size_t>(label + 11)] != 0x08)
        return false;
    std::copy_n("OTHER      ", 11, card.Bytes().begin() + static_cast<std::ptrdiff_t>(label));
    return AtEntry(label, where);
}

// ---- exFAT boot region -----------------------------------------------------

bool ExFatBootChecksumWrong(CardBytes& card, Where& where)
{
    // Sector 11 of the boot region is filled with one 4-byte checksum repeated, 128 times in 512
    // bytes.
    const std::int64_t sector = card.Volume() + 11 * std::int64_t{card.SectorBytes()};
    const std::uint32_t sum = card.BootRegionSum(0);
    // The stored sum must be right beforehand, or the change would not be what makes it wrong.
    if (card.Le(sector, 4) != sum)
        return false;
    // All the copies are rewritten with the same wrong value, so they still agree with one another
    // and only the sum is at fault.
    for (std::int64_t at = sector; at < sector + card.SectorBytes(); at += 4)
        card.PutLe(at, sum ^ 0x00010000, 4);
    where = {sector, 0};
    return true;
}

bool ExFatBackupSerialNumberOther(CardBytes& card, Where& where)
{
    // The backup region starts at sector 12, right after the 12 sectors of the main one.
    const std::int64_t backup = card.Volume() + 12 * std::int64_t{card.SectorBytes()};
    card.PutLe(backup + 100, card.Le(backup + 100, 4) ^ 0xFFFF, 4);
    // The serial number is covered by the region's checksum. Renewed, the backup is valid by
    // itself and differs from the main region in the serial number and the sum that follows from
    // it.
    card.ResumBootRegion(1);
    where = {backup + 100, 4};
    return true;
}

bool ExFatVolumeDirty(CardBytes& card, Where& where)
{
    // Bit 1 of the volume flags. The exFAT boot checksum leaves out the flags at 106 and 107 and
    // the percentage at 112, so this fault and the next two need no new sum.
    card.Bytes()[static_cast<std::size_t>(card.Volume() + 106)] |= 0x02;
    where = {card.Volume() + 106, 2};
    return true;
}

bool ExFatMediaFailure(CardBytes& card, Where& where)
{
    card.Bytes()[static_cast<std::size_t>(card.Volume() + 106)] |= 0x04;
    where = {card.Volume() + 106, 2};
    return true;
}

bool ExFatPercentInUseOfAnotherVolume(CardBytes& card, Where& where)
{
    // 90 is a valid percentage, so only a comparison with the clusters really in use can show it
    // wrong. The card must be filled to another degree.
    card.Bytes()[static_cast<std::size_t>(card.Volume() + 112)] = 90;
    where = {card.Volume() + 112, 1};
    return true;
}

// ---- FATs --------------------------------------------------------------------

bool Fat0OtherThanTheMediaByte(CardBytes& card, Where& where)
{
    // The low byte of entry 0 repeats the media byte of the boot sector. Both FATs get the same
    // value, or the copies would differ as well.
    for (const std::int64_t fat : {card.Fat1(), card.Fat2()})
        card.Bytes()[static_cast<std::size_t>(fat)] = 0xF0;
    return AtFatEntry(card, 0, where);
}

bool Fat2EntryOfAFreeCluster(CardBytes& card, Where& where)
{
    // Data clusters are numbered from 2, so 0 can stand for no free cluster.
    const std::uint32_t free = card.FreeCluster(100);
    if (free == 0)
        return false;
    // Counts 4 bytes an entry, which fits FAT32 only, the card of both rows that lead here.
    // Cluster 100 would be 400 bytes into the FAT. FAT1 is left alone and still calls the cluster
    // free.
    const std::int64_t at = card.Fat2() + static_cast<std::int64_t>(free) * 4;
    card.PutLe(at, 0x0FFFFFFF, 4);
    where = {at, 4};
    return true;
}

bool Fat2DiffersWithMirroringOff(CardBytes& card, Where& where)
{
    // Mirroring off, FAT 0 active, in both boot sectors.
    for (const std::int64_t boot : {card.Volume(), card.Volume() + 6 * 512})
        card.PutLe(boot + 40, 0x0080, 2);
    // The same difference as with mirroring on, but FAT2 is not in use now: the table expects a
    // warning here and an error there. The boot sectors were changed alike so that the backup
    // still matches.
    return Fat2EntryOfAFreeCluster(card, where);
}

bool ChainPointsPastTheLastCluster(CardBytes& card, Where& where)
{
    const std::vector<std::uint32_t> chain = NumbersChain(card);
    if (chain.empty())
        return false;
    const std::uint32_t first = chain[0];
    // Clusters run from 2 to the count plus 1. With 1000 clusters the last is 1001, and the entry
    // gets 1005.
    card.SetFat(first, card.ClusterCount() + 5);
    return AtFatEntry(card, first, where);
}

bool FreeClusterMarkedBad(CardBytes& card, Where& where)
{
    const std::uint32_t free = card.FreeCluster(100);
    if (free == 0)
        return false;
    // The bad-cluster mark in the width of the FAT's entries. The cluster belongs to no file, so
    // the table expects information only.
    card.SetFat(free, card.EntryBits() == 12 ? 0xFF7 : card.EntryBits() == 16 ? 0xFFF7 : 0x0FFFFFF7);
    return free != 0 && AtFatEntry(card, free, where);
}

// ---- Chains and files ----------------------------------------------------------

// The directory entry of NUMBERS.TXT, or its exFAT set's first entry.
bool AtNumbers(const CardBytes& card, Where& where)
{
    if (card.IsExFat()) {
        where = {card.FindSet(card.Root(), u"NUMBERS.TXT"), 0};
        return where.address >= 0;
    }
    return AtEntry(card.FindShortEntry(card.Root(), kNumbers), where);
}

// The chain faults are the file's, at its entry, as fsck.fat and
// fsck.exfat name the file; the finding names the cluster.
bool ChainReachesAFreeCluster(CardBytes& card, Where& where)
{
    const std::vector<std::uint32_t> chain = NumbersChain(card);
    if (chain.size() < 3)
        return false;
    // In a chain 5, 6, 7 the entry of 6 becomes 0: 5 still points to 6, which now counts as free,
    // and 7 is cut off.
    card.SetFat(chain[1], 0);
    return AtNumbers(card, where);
}

bool ChainLoopsBackToItsStart(CardBytes& card, Where& where)
{
    const std::vector<std::uint32_t> chain = NumbersChain(card);
    if (chain.size() < 3)
        return false;
    // The end mark gives way to a link to the start, so 5, 6, 7 goes on with 5 and has no end.
    card.SetFat(chain.back(), chain[0]);
    return AtNumbers(card, where);
}

bool TwoFilesShareAChain(CardBytes& card, Where& where)
{
    const std::vector<std::uint32_t> chain = NumbersChain(card);
    const std::int64_t small = card.FindShortEntry(card.Root(), kSmall);
    if (chain.size() < 3 || small < 0)
        return false;
    // Frees the old start cluster of SMALL.TXT, which would otherwise stay allocated without a
    // file and be a second fault.
    card.SetFat(card.EntryCluster(small), 0);
    // The last cluster already ends a chain, so SMALL.TXT gets a chain of one cluster, shared with
    // NUMBERS.TXT.
    card.SetEntryCluster(small, chain.back());
    return AtEntry(small, where);
}

bool FileSizeShorterThanItsChain(CardBytes& card, Where& where)
{
    const std::int64_t entry = card.FindShortEntry(card.Root(), kNumbers);
    if (entry < 0)
        return false;
    // The size field of a FAT entry. 100 bytes need one cluster, so the rest of the chain is too
    // much.
    card.PutLe(entry + 28, 100, 4);
    return AtEntry(entry, where);
}

bool FolderWithASize(CardBytes& card, Where& where)
{
    const std::int64_t entry = card.FindShortEntry(card.Root(), kFolder);
    if (entry < 0)
        return false;
    // FAT keeps the size of a directory at 0, however many clusters it has.
    card.PutLe(entry + 28, 512, 4);
    return AtEntry(entry, where);
}

bool StartClusterOfOne(CardBytes& card, Where& where)
{
    const std::int64_t entry = card.FindShortEntry(card.Root(), kSmall);
    if (entry < 0)
        return false;
    // The old start cluster is freed first, while the entry still names it; afterwards it could
    // not be found from here.
    card.SetFat(card.EntryCluster(entry), 0);
    card.SetEntryCluster(entry, 1);
    return AtEntry(entry, where);
}

bool AllocatedClusterOfNoFile(CardBytes& card, Where& where)
{
    const std::uint32_t free = card.FreeCluster(100);
    if (free == 0)
        return false;
    // An end mark makes the cluster a chain of its own that no directory entry leads to. exFAT
    // uses all 32 bits for the mark, FAT32 only the low 28.
    card.SetFat(free, card.IsExFat() ? 0xFFFFFFFF : 0x0FFFFFFF);
    // exFAT keeps allocation in the bitmap, so the FAT entry alone would not make the cluster
    // count as used.
    if (card.IsExFat())
        card.SetInBitmap(free, true);
    where = {card.ClusterAddress(free), 0};
    return true;
}

// ---- Directory entries --------------------------------------------------------

bool ShortNameWithAStar(CardBytes& card, Where& where)
{
    const std::int64_t entry = card.FindShortEntry(card.Root(), kSmall);
    if (entry < 0)
        return false;
    // The second character, so SMALL becomes S*ALL. A star is not allowed in a short name.
    card.Bytes()[static_cast<std::size_t>(entry + 1)] = '*';
    return AtEntry(entry, where);
}

bool TwoEntriesOfOneName(CardBytes& card, Where& where)
{
    // SMALL.TXT comes after NUMBERS.TXT in the root, and takes its name.
    const std::int64_t entry = card.FindShortEntry(card.Root(), kSmall);
    // The finding is expected at the later of the two entries, so SMALL.TXT has to be that one.
    if (entry < 0 || card.FindShortEntry(card.Root(), kNumbers) > entry)
        return false;
    std::copy_n(kNumbers, 11, card.Bytes().begin() + static_cast<std::ptrdiff_t>(entry));
    return AtEntry(entry, where);
}

bool DotEntryPointingElsewhere(CardBytes& card, Where& where)
{
    const std::int64_t folder = Folder(card);
    const std::int64_t small = card.FindShortEntry(card.Root(), kSmall);
    // A dot followed by a space is the "." entry; a second dot would be the ".." of the parent.
    if (folder < 0 || small < 0 || card.Bytes()[static_cast<std::size_t>(folder)] != '.' ||
        card.Bytes()[static_cast<std::size_t>(folder + 1)] != ' ')
        return false;
    // "." has to name the folder's own first cluster and now names that of SMALL.TXT.
    card.SetEntryCluster(folder, card.EntryCluster(small));
    return AtEntry(folder, where);
}

bool LongNamePieceOutOfOrder(CardBytes& card, Where& where)
{
    const std::int64_t piece = card.FirstPiece(card.FindShortEntry(card.Root(), kLongName));
    // Pieces are stored last first, and 0x40 marks the last: 0x42 is piece 2 of a name of two
    // pieces.
    if (piece < 0 || card.Bytes()[static_cast<std::size_t>(piece)] != 0x42)
        return false;
    // Now the name claims three pieces, but piece 1 follows where piece 2 is due.
    card.Bytes()[static_cast<std::size_t>(piece)] = 0x43;
    return AtEntry(piece, where);
}

bool LongNameChecksumWrong(CardBytes& card, Where& where)
{
    const std::int64_t entry = card.FindShortEntry(card.Root(), kLongName);
    const std::int64_t piece = card.FirstPiece(entry);
    if (piece < 0)
        return false;
    // Byte 13 of a piece is a checksum of the short name. The pieces are all changed alike, so
    // they still agree with one another and only the short name does not match.
    for (std::int64_t at = piece; at < entry; at += kEntry)
        card.Bytes()[static_cast<std::size_t>(at + 13)] ^= 0x5A;
    // From the first piece, of one entry or of all of them.
    where = {piece, 0};
    return true;
}

bool ThirteenthMonth(CardBytes& card, Where& where)
{
    // The write date: year since 1980 in bits 9-15, month in 5-8, day in 0-4.
    const std::int64_t entry = card.FindShortEntry(card.Root(), kSmall);
    if (entry < 0)
        return false;
    // Clears the four month bits and puts 13 there, leaving year and day: 7 April 2011 is 0x3E87
    // and becomes 0x3FA7.
    card.PutLe(entry + 24, (card.Le(entry + 24, 2) & ~0x01E0U) | 13U << 5, 2);
    return AtEntry(entry, where);
}

// Makes FOLDER/SUB start at the cluster of FOLDER itself, so a walk that does not notice would go
// down through SUB without end.
bool FolderHoldingItsParent(CardBytes& card, Where& where)
{
    const std::int64_t folder = Folder(card);
    const std::int64_t sub = folder < 0 ? -1 : card.FindShortEntry(folder, kSub);
    if (sub < 0)
        return false;
    const std::int64_t folderEntry = card.FindShortEntry(card.Root(), kFolder);
    // The first cluster SUB had is freed before its entry is redirected, or it would be left as a
    // lost chain.
    card.SetFat(card.EntryCluster(sub), 0);
    card.SetEntryCluster(sub, card.EntryCluster(folderEntry));
    return AtEntry(sub, where);
}

// ---- exFAT entry sets, bitmap and up-case table -------------------------------

std::int64_t SetOf(const CardBytes& card, const std::u16string& name)
{
    return card.FindSet(card.Root(), name);
}

bool SetChecksumWrong(CardBytes& card, Where& where)
{
    const std::int64_t set = SetOf(card, u"NUMBERS.TXT");
    if (set < 0)
        return false;
    // Bytes 2 and 3 of the set's first entry hold its checksum. Flipping all 16 bits gives another
    // value whatever it was, and ResumSet must not follow here.
    card.PutLe(set + 2, card.Le(set + 2, 2) ^ 0xFFFF, 2);
    where = {set, 0};
    return true;
}

bool NameLengthBeyondTheNameEntries(CardBytes& card, Where& where)
{
    const std::int64_t set = SetOf(card, u"Long file name.txt");
    if (set < 0)
        return false;
    // The name length stands in byte 3 of the set's second entry. The 18 characters fill two name
    // entries, which have room for 30, while 40 would need a third.
    card.Bytes()[static_cast<std::size_t>(set + 32 + 3)] = 40;
    card.ResumSet(set);
    where = {set, 0};
    return true;
}

bool NameHashWrong(CardBytes& card, Where& where)
{
    const std::int64_t set = SetOf(card, u"NUMBERS.TXT");
    if (set < 0)
        return false;
    // The name hash, two bytes at offset 4 of the stream entry. The name is left as it is, so the
    // stored hash no longer follows from it.
    card.PutLe(set + 32 + 4, card.Le(set + 32 + 4, 2) ^ 0x1234, 2);
    card.ResumSet(set);
    where = {set, 0};
    return true;
}

bool UnknownCriticalPrimaryEntry(CardBytes& card, Where& where)
{
    // Looks for the end of the directory, type 0, within the root's first cluster only.
    std::int64_t at = card.Root();
    while (at < card.Root() + card.ClusterBytes() && card.Bytes()[static_cast<std::size_t>(at)] != 0)
        at += kEntry;
    // One more entry must fit behind the new one, so that an end mark still follows it in this
    // cluster.
    if (at + kEntry >= card.Root() + card.ClusterBytes())
        return false;
    // Bit 7 says in use, and the clear bits 6 and 5 say primary and critical. The type is none
    // that exFAT defines, and a critical one may not be passed over.
    card.Bytes()[static_cast<std::size_t>(at)] = 0x8F;
    return AtEntry(at, where);
}

bool UpCaseTableChecksumWrong(CardBytes& card, Where& where)
{
    const std::int64_t entry = card.FindRootEntry(0x82);
    if (entry < 0)
        return false;
    // Only the checksum in the root entry changes; the table it describes stays whole.
    card.PutLe(entry + 4, card.Le(entry + 4, 4) ^ 1, 4);
    return AtEntry(entry, where);
}

bool BitmapTooShortForTheClusters(CardBytes& card, Where& where)
{
    const std::int64_t entry = card.FindRootEntry(0x81);
    if (entry < 0)
        return false;
    // The length of the bitmap in bytes. 16 bytes cover 16 * 8 = 128 clusters, too few for a card
    // with more.
    card.PutLe(entry + 24, 16, 8);
    return AtEntry(entry, where);
}

bool ClusterOfAFileFreeInTheBitmap(CardBytes& card, Where& where)
{
    const std::vector<std::uint32_t> chain = NumbersChain(card);
    // The cluster has to be marked as used beforehand, or clearing its bit would change nothing.
    if (chain.size() < 2 || !card.InBitmap(chain[1]))
        return false;
    card.SetInBitmap(chain[1], false);
    where = {card.ClusterAddress(chain[1]), 0};
    return true;
}

bool ClusterOfNoFileSetInTheBitmap(CardBytes& card, Where& where)
{
    const std::uint32_t free = card.FreeCluster(100);
    if (free == 0)
        return false;
    // The FAT entry is left alone, unlike in AllocatedClusterOfNoFile: the bitmap alone claims the
    // cluster.
    card.SetInBitmap(free, true);
    where = {card.ClusterAddress(free), 0};
    return true;
}

bool ValidDataLengthAboveDataLength(CardBytes& card, Where& where)
{
    const std::int64_t set = SetOf(card, u"NUMBERS.TXT");
    if (set < 0)
        return false;
    // Offset 8 of the stream entry is the valid data length and offset 24 the data length, which
    // must not be smaller. 10000 bytes of data would get a valid length of 14096.
    card.PutLe(set + 32 + 8, card.Le(set + 32 + 24, 8) + 4096, 8);
    card.ResumSet(set);
    where = {set, 0};
    return true;
}

bool ExFatFileSizeShorterThanItsChain(CardBytes& card, Where& where)
{
    const std::int64_t set = SetOf(card, u"NUMBERS.TXT");
    if (set < 0)
        return false;
    // Both lengths go down together: a valid length left above the data length would be the fault
    // of ValidDataLengthAboveDataLength as well.
    card.PutLe(set + 32 + 8, 100, 8);
    card.PutLe(set + 32 + 24, 100, 8);
    card.ResumSet(set);
    where = {set, 0};
    return true;
}

bool ContiguousFileOverAChainedOne(CardBytes& card, Where& where)
{
    // Contiguous.bin, without a FAT chain, is taken to run on from its
    // first cluster: moved onto NUMBERS.TXT, the two share clusters.
    const std::vector<std::uint32_t> chain = NumbersChain(card);
    const std::int64_t set = SetOf(card, u"Contiguous.bin");
    if (chain.size() < 2 || set < 0)
        return false;
    const std::uint32_t old = card.SetCluster(set);
    // Gives up two clusters at the file's old place, which would otherwise stay set in the bitmap
    // without an owner. The old start has to be read before the entry is changed below.
    for (std::uint32_t c = old; c < old + 2; ++c)
        card.SetInBitmap(c, false);
    // The first cluster field of the stream entry. The length stays, so the file now runs on from
    // the start of NUMBERS.TXT.
    card.PutLe(set + 32 + 20, chain[0], 4);
    card.ResumSet(set);
    where = {set, 0};
    return true;
}

}  // namespace

// The card of a row must suit its function, as several functions write at fixed offsets without
// testing the file system. One function may serve several rows: ChainLoopsBackToItsStart runs on
// FAT12, FAT16 and exFAT under three names. The severity belongs to the row too, since one kind
// can come with either, as fat_copies_differ and bitmap_mismatch do.
const FaultCase kFaultCases[] = {
    // Boot record.
    {"HiddenSectorsOnAMediumWithoutPartitions", Card::kFat16, "bpb_field",
     S::kWarning, HiddenSectorsOnAMediumWithoutPartitions,
     false, nullptr, nullptr},
    {"VolumeLargerThanTheDrive", Card::kFat16, "volume_beyond_device", S::kError, VolumeLargerThanTheDrive,
     true, nullptr, nullptr},
    {"FewerClustersThanFat32Has", Card::kFat32, "fat_type_boundary", S::kWarning, FewerClustersThanFat32Has,
     false, nullptr, nullptr},
    {"BackupBootSectorTrackSizeChanged", Card::kFat32, "backup_boot_differs", S::kWarning, BackupBootSectorTrackSizeChanged,
     true, "differences between boot sector and its backup", nullptr},
    {"FsInfoLeadSignatureWrong", Card::kFat32, "fsinfo_signature", S::kError, FsInfoLeadSignatureWrong,
     true, "FSINFO sector has bad magic number", nullptr},
    {"FsInfoFreeCountStale", Card::kFat32, "fsinfo_stale", S::kWarning, FsInfoFreeCountStale,
     true, "Free cluster summary wrong", nullptr},
    {"DirtyBitInTheBootSector", Card::kFat16, "dirty", S::kWarning, DirtyBitInTheBootSector,
     true, "Dirty bit is set", nullptr},
    {"DirtyBitInTheFat32BootSector", Card::kFat32, "dirty", S::kWarning, DirtyBitInTheBootSector,
     true, "Dirty bit is set", nullptr},
    {"CleanBitOfFat1Cleared", Card::kFat32, "dirty", S::kWarning, CleanBitOfFat1Cleared, true, "Dirty bit is set", nullptr},
    {"RootLabelOtherThanTheBootSectors", Card::kFat16, "label_mismatch", S::kWarning, RootLabelOtherThanTheBootSectors,
     true, "Volume label 'OTHER' stored in root directory", nullptr},
    // exFAT boot region.
    {"ExFatBootChecksumWrong", Card::kExFat, "boot_checksum", S::kError, ExFatBootChecksumWrong,
     true, "checksum of boot region is not correct", nullptr},
    {"ExFatBackupSerialNumberOther", Card::kExFat, "backup_boot_differs", S::kWarning, ExFatBackupSerialNumberOther,
     false, nullptr, nullptr},
    {"ExFatVolumeDirty", Card::kExFat, "dirty", S::kWarning, ExFatVolumeDirty, false, nullptr, nullptr},
    {"ExFatMediaFailure", Card::kExFat, "dirty", S::kWarning, ExFatMediaFailure, false, nullptr, nullptr},
    {"ExFatPercentInUseOfAnotherVolume", Card::kExFat, "percent_in_use", S::kWarning, ExFatPercentInUseOfAnotherVolume,
     false, nullptr, nullptr},
    // FATs.
    {"Fat0OtherThanTheMediaByte", Card::kFat32, "fat_reserved_entries", S::kError, Fat0OtherThanTheMediaByte,
     false, nullptr, nullptr},
    {"Fat2EntryOfAFreeCluster", Card::kFat32, "fat_copies_differ", S::kError, Fat2EntryOfAFreeCluster,
     true, "FATs differ", nullptr},
    {"Fat2DiffersWithMirroringOff", Card::kFat32, "fat_copies_differ", S::kWarning, Fat2DiffersWithMirroringOff,
     true, "FATs differ", nullptr},
    {"ChainPointsPastTheLastCluster", Card::kFat16, "fat_entry_out_of_range", S::kError, ChainPointsPastTheLastCluster,
     true, "out of range", nullptr},
    {"FreeClusterMarkedBad", Card::kFat16, "bad_cluster", S::kInfo, FreeClusterMarkedBad, false, nullptr, nullptr},
    // Chains and files.
    {"Fat12FreeClusterMarkedBad", Card::kFat12, "bad_cluster", S::kInfo, FreeClusterMarkedBad, false, nullptr, nullptr},
    {"ChainReachesAFreeCluster", Card::kFat32, "chain_to_free", S::kError, ChainReachesAFreeCluster,
     true, "Contains a free cluster", nullptr},
    {"ChainLoopsBackToItsStart", Card::kFat16, "chain_loop", S::kError, ChainLoopsBackToItsStart,
     true, "Circular cluster chain", "NUMBERS.TXT"},
    {"TwoFilesShareAChain", Card::kFat16, "cross_link", S::kError, TwoFilesShareAChain,
     true, "share clusters", "SMALL.TXT"},
    {"FileSizeShorterThanItsChain", Card::kFat16, "size_chain_mismatch", S::kError, FileSizeShorterThanItsChain,
     true, "File size is 100 bytes, cluster chain length is", "NUMBERS.TXT"},
    {"FolderWithASize", Card::kFat16, "directory_size", S::kError, FolderWithASize,
     true, "Directory has non-zero size", nullptr},
    {"StartClusterOfOne", Card::kFat16, "bad_start_cluster", S::kError, StartClusterOfOne,
     true, "Bad start cluster 1", nullptr},
    {"AllocatedClusterOfNoFile", Card::kFat32, "lost_chain", S::kWarning, AllocatedClusterOfNoFile,
     true, "Reclaimed 1 unused cluster", nullptr},
    {"Fat12ChainLoopsBackToItsStart", Card::kFat12, "chain_loop", S::kError, ChainLoopsBackToItsStart,
     true, "Circular cluster chain", nullptr},
    // Directory entries.
    {"ShortNameWithAStar", Card::kFat12, "bad_short_name", S::kError, ShortNameWithAStar,
     true, "Bad short file name", nullptr},
    {"TwoEntriesOfOneName", Card::kFat12, "duplicate_name", S::kError, TwoEntriesOfOneName,
     true, "Duplicate directory entry", nullptr},
    {"DotEntryPointingElsewhere", Card::kFat16, "dot_entry", S::kError, DotEntryPointingElsewhere,
     true, "Invalid '.' entry", nullptr},
    {"LongNamePieceOutOfOrder", Card::kFat16, "lfn_orphan", S::kError, LongNamePieceOutOfOrder, false, nullptr, nullptr},
    {"LongNameChecksumWrong", Card::kFat16, "lfn_checksum", S::kError, LongNameChecksumWrong, false, nullptr, nullptr},
    {"ThirteenthMonth", Card::kFat12, "bad_timestamp", S::kWarning, ThirteenthMonth, false, nullptr, nullptr},
    {"FolderHoldingItsParent", Card::kFat16, "directory_loop", S::kError, FolderHoldingItsParent,
     true, "Start does point to containing directory", "FOLDER/SUB"},
    // exFAT entry sets, bitmap and up-case table.
    {"SetChecksumWrong", Card::kExFat, "entry_set_checksum", S::kError, SetChecksumWrong,
     true, "the checksum of a file is wrong", "NUMBERS.TXT"},
    {"NameLengthBeyondTheNameEntries", Card::kExFat, "name_length", S::kError, NameLengthBeyondTheNameEntries,
     true, "the name length of a file is wrong", "Long file name.txt"},
    {"NameHashWrong", Card::kExFat, "name_hash", S::kError, NameHashWrong,
     true, "the name hash of a file is wrong", "NUMBERS.TXT"},
    {"UnknownCriticalPrimaryEntry", Card::kExFat, "unknown_entry", S::kError, UnknownCriticalPrimaryEntry,
     false, nullptr, nullptr},
    {"UpCaseTableChecksumWrong", Card::kExFat, "upcase_checksum", S::kError, UpCaseTableChecksumWrong,
     true, "corrupted upcase table", nullptr},
    {"BitmapTooShortForTheClusters", Card::kExFat, "bitmap_size", S::kError, BitmapTooShortForTheClusters,
     true, "invalid size of allocation bitmap", nullptr},
    {"ClusterOfAFileFreeInTheBitmap", Card::kExFat, "bitmap_mismatch", S::kError, ClusterOfAFileFreeInTheBitmap,
     true, "is marked as free", nullptr},
    {"ClusterOfNoFileSetInTheBitmap", Card::kExFat, "bitmap_mismatch", S::kWarning, ClusterOfNoFileSetInTheBitmap,
     false, nullptr, nullptr},
    {"ValidDataLengthAboveDataLength", Card::kExFat, "valid_data_length", S::kError, ValidDataLengthAboveDataLength,
     true, "greater than size", "NUMBERS.TXT"},
    // exFAT chains, NoFatChain streams taken as contiguous.
    {"ExFatFileSizeShorterThanItsChain", Card::kExFat, "size_chain_mismatch", S::kError, ExFatFileSizeShorterThanItsChain,
     true, "more clusters are allocated", "NUMBERS.TXT"},
    {"ExFatChainLoopsBackToItsStart", Card::kExFat, "chain_loop", S::kError, ChainLoopsBackToItsStart,
     true, "more clusters are allocated", nullptr},
    {"ContiguousFileOverAChainedOne", Card::kExFat, "cross_link", S::kError, ContiguousFileOverAChainedOne,
     true, "already allocated for the other file", "Contiguous.bin"},
};

// Taken from the array itself, so a new row is counted without a change here.
const std::size_t kFaultCaseCount = std::size(kFaultCases);

}  // namespace faultcases
