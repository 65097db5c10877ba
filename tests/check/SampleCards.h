#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The small cards the check's faults are made in, each written by the real
// tools (mkfs.fat and mtools, mkfs.exfat and the tests' exFAT writer) with
// fixed volume ids, and a view of one card's bytes in memory that finds
// what a patch is to change. Every finder says whether it found it, so that
// a patch never lands on the wrong bytes unseen.
namespace samplecards {

// FAT12: a 1.44 MB floppy without partition table. FAT16: a 32 MiB volume
// of 2 KiB clusters without partition table. FAT32: a 40 MiB volume of
// 512-byte clusters behind a master boot record, at byte 0x100000. exFAT: a
// 16 MiB volume of 4 KiB clusters behind a master boot record, at byte
// 0x100000. Every FAT card holds, with the label MORVANE:
//   NUMBERS.TXT          8893 bytes over several clusters
//   Long file name.txt   1 byte, behind two long-name pieces
//   SMALL.TXT            7 bytes in one cluster
//   FOLDER/INNER.TXT     5 bytes
//   FOLDER/SUB/          an empty folder
// and the exFAT card the same names (Contiguous.bin, 6000 bytes without a
// FAT chain, for SMALL.TXT).
enum class Card { kFat12, kFat16, kFat32, kExFat };

bool HaveTools(Card card);
bool Make(Card card, const std::string& path);
const char* Name(Card card);

// A card's bytes and where its parts lie, as byte offsets from the drive's
// start, read from its own boot record.
class CardBytes {
public:
    explicit CardBytes(std::vector<std::uint8_t> bytes);
    bool Valid() const { return m_valid; }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    bool IsExFat() const { return m_exFat; }
    std::int64_t Volume() const { return m_volume; }       // the boot sector
    std::int64_t VolumeBytes() const { return m_volumeBytes; }
    std::int64_t Fat1() const { return m_fat1; }
    std::int64_t Fat2() const { return m_fat2; }            // FAT12/16/32
    int EntryBits() const { return m_entryBits; }           // 12, 16 or 32
    std::int64_t Root() const { return m_root; }            // the root folder's first byte
    std::int64_t ClusterBytes() const { return m_clusterBytes; }
    std::int64_t ClusterAddress(std::uint32_t cluster) const;
    std::uint32_t ClusterCount() const { return m_clusterCount; }

    std::uint64_t Le(std::int64_t at, int width) const;
    void PutLe(std::int64_t at, std::uint64_t value, int width);

    // FAT entries, of every FAT (both for FAT12/16/32, the one of exFAT).
    std::uint32_t GetFat(std::uint32_t cluster) const;
    void SetFat(std::uint32_t cluster, std::uint32_t value);
    // The byte of a FAT entry in FAT1 (for FAT12, its first byte).
    std::int64_t FatEntryAddress(std::uint32_t cluster) const;
    // A chain's clusters by the FAT, without meeting one twice.
    std::vector<std::uint32_t> Chain(std::uint32_t first) const;
    // The first cluster at or after `from` that is free in the FAT (and,
    // on exFAT, in the bitmap); 0 when none.
    std::uint32_t FreeCluster(std::uint32_t from) const;

    // FAT: the short entry of `name` (11 bytes, padded, as stored) in the
    // folder at byte `folder`, a folder of one cluster or the fixed root;
    // -1 when none.
    std::int64_t FindShortEntry(std::int64_t folder, const char* name) const;
    std::uint32_t EntryCluster(std::int64_t entry) const;
    void SetEntryCluster(std::int64_t entry, std::uint32_t cluster);
    // The first long-name piece before the short entry at `entry`; -1 when none.
    std::int64_t FirstPiece(std::int64_t entry) const;

    // exFAT: the File entry of `name`'s set in the folder at byte `folder`
    // (one cluster); -1 when none.
    std::int64_t FindSet(std::int64_t folder, const std::u16string& name) const;
    // The set's stream extension fields.
    std::uint32_t SetCluster(std::int64_t set) const { return static_cast<std::uint32_t>(Le(set + 32 + 20, 4)); }
    // Writes the set's SetChecksum again, so that a patch of another field
    // stays the one fault of the set.
    void ResumSet(std::int64_t set);
    // The root's entry of the first `type` (0x81 bitmap, 0x82 up-case); -1 when none.
    std::int64_t FindRootEntry(std::uint8_t type) const;
    std::int64_t Bitmap() const { return m_bitmap; }
    bool InBitmap(std::uint32_t cluster) const;
    void SetInBitmap(std::uint32_t cluster, bool used);
    // Writes boot region `region` (0 main, 1 backup)'s checksum sector again.
    void ResumBootRegion(int region);
    std::uint32_t BootRegionSum(int region) const;
    std::uint32_t SectorBytes() const { return m_sectorBytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_valid = false;
    bool m_exFat = false;
    std::int64_t m_volume = 0;
    std::int64_t m_volumeBytes = 0;
    std::uint32_t m_sectorBytes = 512;
    std::int64_t m_fat1 = 0;
    std::int64_t m_fat2 = 0;
    int m_fats = 2;
    int m_entryBits = 0;
    std::int64_t m_root = 0;
    std::int64_t m_data = 0;
    std::int64_t m_clusterBytes = 0;
    std::uint32_t m_clusterCount = 0;
    std::int64_t m_bitmap = -1;
};

// The volume alone, for fsck.fat and fsck.exfat, which know no partition
// table.
void WriteVolume(const CardBytes& card, const std::string& path);

}  // namespace samplecards
