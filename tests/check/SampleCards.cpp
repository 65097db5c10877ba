/*
 * Builds small FAT and exFAT card images with command-line tools, then reads such an image into
 * memory so that a test can find and change single bytes of it. The constructor of CardBytes works
 * out the geometry once from the boot sector, and the finders, FAT accessors and bitmap accessors
 * compute their addresses from it, so Valid() has to be checked before them. Patches change the
 * bytes in memory only. On exFAT, a patch that is not meant to break a checksum ends with ResumSet
 * or ResumBootRegion, after its last change. WriteVolume then cuts the volume out for the file
 * system's own checker.
 */
#include "SampleCards.h"

#include <algorithm>
#include <set>

#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"

namespace samplecards {

namespace {

// Sector 2048 times 512 bytes; the sfdisk script and the --offset of MakeFat32Card state the same
// place in sectors and must change along with it.
constexpr std::int64_t kPartitionStart = 0x100000;

// The FAT cards' tree, copied in by mtools with fixed times.
bool AddFatTree(const std::string& path, std::int64_t volumeStart)
{
    // The @@ suffix tells mtools at which byte of the image the volume starts. NUMBERS.TXT comes
    // to 18 + 270 + 3600 + 5005 = 8893 bytes for its numbers of one to four digits with their
    // newlines. The touch comes after all files are written, since creating INNER.TXT would give
    // FOLDER a new time, and -m carries the times onto the card.
    return imagetools::RunScript(
        "export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC SOURCE_DATE_EPOCH=1302220800\n"
        "img='" + path + "@@" + std::to_string(volumeStart) + "'\n"
        "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
        "mkdir -p \"$d/FOLDER/SUB\"\n"
        "seq 1 2000 >\"$d/NUMBERS.TXT\"\n"
        "printf 'x' >\"$d/Long file name.txt\"\n"
        "printf 'small\\r\\n' >\"$d/SMALL.TXT\"\n"
        "printf 'inner' >\"$d/FOLDER/INNER.TXT\"\n"
        "touch -d 2011-04-07T10:04:00 \"$d\"/* \"$d\"/FOLDER/* \"$d\"/FOLDER/SUB\n"
        "mcopy -i \"$img\" -m \"$d/NUMBERS.TXT\" \"$d/Long file name.txt\" \"$d/SMALL.TXT\" ::/\n"
        "mcopy -i \"$img\" -s -m \"$d/FOLDER\" ::/\n");
}

// The old image goes first because -C creates the file itself and refuses one that exists. The
// volume starts at byte 0, so the tree is added at offset 0.
bool MakeFat(const std::string& path, const std::vector<std::string>& options, const std::string& kibibytes)
{
    std::vector<std::string> argv = {"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-n", "MORVANE"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {path, kibibytes});
    return imagetools::Run({"rm", "-f", path}) && imagetools::Run(argv) && AddFatTree(path, 0);
}

// The 41 MiB file holds 1 MiB before the partition and the 81920 sectors, or 40960 KiB, of the
// volume.
bool MakeFat32Card(const std::string& path)
{
    // mkfs.fat counts its offset in sectors and its size in kibibytes.
    return imagetools::Run({"rm", "-f", path}) && imagetools::Run({"truncate", "-s", "41M", path}) &&
           imagetools::RunScript("printf 'label: dos\\nlabel-id: 0x4d6f7276\\n2048,81920,c\\n' | sfdisk -q '" + path + "'") &&
           imagetools::Run({"mkfs.fat", "--invariant", "-i", "4d6f7276", "-n", "MORVANE", "-F", "32", "-s", "1", "--offset",
                            "2048", path, "40960"}) &&
           AddFatTree(path, kPartitionStart);
}

bool MakeExFatCard(const std::string& path)
{
    using exfatimages::TreeItem;
    const std::string volume = path + ".volume";
    const bool made = exfatimages::MakeCard(path, volume, 17, "4K");
    // The scratch volume is removed whether or not the card was made, and the result of the
    // removal does not count.
    imagetools::Run({"rm", "-f", volume});
    return made && exfatimages::AddTree(path, kPartitionStart,
                                        {
                                            {u"NUMBERS.TXT", false, 8893, true, false, false},
                                            {u"Long file name.txt", false, 1, true, false, false},
                                            {u"Contiguous.bin", false, 6000, false, false, false},
                                            {u"FOLDER", true, 0, true, false, false},
                                            {u"FOLDER/INNER.TXT", false, 5, true, false, false},
                                            {u"FOLDER/SUB", true, 0, true, false, false},
                                        });
}

}  // namespace

bool HaveTools(Card card)
{
    if (card == Card::kExFat)
        return exfatimages::HaveTools();
    // One list serves the three FAT cards, so a missing sfdisk or truncate also rules out FAT12
    // and FAT16, though only the FAT32 card uses them.
    return imagetools::HaveTools({"mkfs.fat", "fsck.fat", "mcopy", "sfdisk", "truncate"});
}

bool Make(Card card, const std::string& path)
{
    // Sizes and cluster sizes are picked so that the cluster count fits the type asked for: the
    // floppy has 2880 - 1 - 18 - 14 = 2847 clusters, below 4085, and 65536 sectors in fours stay
    // below 16384 clusters for FAT16.
    switch (card) {
    case Card::kFat12:
        return MakeFat(path, {"-F", "12", "-s", "1", "-f", "2", "-r", "224", "-R", "1"}, "1440");
    case Card::kFat16:
        return MakeFat(path, {"-F", "16", "-s", "4"}, "32768");
    case Card::kFat32:
        return MakeFat32Card(path);
    case Card::kExFat:
        return MakeExFatCard(path);
    }
    return false;
}

const char* Name(Card card)
{
    switch (card) {
    case Card::kFat12:
        return "Fat12";
    case Card::kFat16:
        return "Fat16";
    case Card::kFat32:
        return "Fat32";
    case Card::kExFat:
        return "ExFat";
    }
    return "";
}

CardBytes::CardBytes(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes))
{
    // Each early return leaves m_valid false, so too short an image is reported by Valid() and not
    // by an exception.
    if (m_bytes.size() < 0x200)
        return;
    // A short jump at byte 0 marks a volume without partition table. Otherwise the start sector
    // comes from the first partition entry, at 446 + 8: 2048 gives byte 0x100000.
    m_volume = m_bytes[0] == 0xEB ? 0 : static_cast<std::int64_t>(Le(454, 4)) * 512;
    const std::int64_t v = m_volume;
    if (static_cast<std::int64_t>(m_bytes.size()) < v + 0x200)
        return;
    m_exFat = Le(v + 3, 8) == 0x2020205441465845ULL;  // "EXFAT   "
    if (m_exFat) {
        // exFAT stores both sizes as powers of two: shifts of 9 and 3 give 512-byte sectors and
        // 4096-byte clusters.
        m_sectorBytes = 1U << m_bytes[static_cast<std::size_t>(v + 108)];
        m_clusterBytes = std::int64_t{m_sectorBytes} << m_bytes[static_cast<std::size_t>(v + 109)];
        m_volumeBytes = static_cast<std::int64_t>(Le(v + 72, 8)) * m_sectorBytes;
        m_fat1 = v + static_cast<std::int64_t>(Le(v + 80, 4)) * m_sectorBytes;
        // With a single FAT, SetFat never uses m_fat2, which stays 0 here.
        m_fats = 1;
        m_entryBits = 32;
        m_data = v + static_cast<std::int64_t>(Le(v + 88, 4)) * m_sectorBytes;
        m_clusterCount = static_cast<std::uint32_t>(Le(v + 92, 4));
        // ClusterAddress needs m_data and m_clusterBytes, and FindRootEntry needs m_root, so these
        // steps must keep their order.
        m_root = ClusterAddress(static_cast<std::uint32_t>(Le(v + 96, 4)));
        const std::int64_t bitmapEntry = FindRootEntry(0x81);
        if (bitmapEntry >= 0)
            m_bitmap = ClusterAddress(static_cast<std::uint32_t>(Le(bitmapEntry + 20, 4)));
        m_valid = bitmapEntry >= 0 && v + m_volumeBytes <= static_cast<std::int64_t>(m_bytes.size());
        return;
    }
    m_sectorBytes = static_cast<std::uint32_t>(Le(v + 11, 2));
    const std::int64_t b = m_sectorBytes;
    m_clusterBytes = b * m_bytes[static_cast<std::size_t>(v + 13)];
    m_fats = m_bytes[static_cast<std::size_t>(v + 16)];
    // A 16-bit field of 0 means that the 32-bit field holds the value, here and for the total
    // sectors below.
    const std::int64_t fatSectors = Le(v + 22, 2) != 0 ? static_cast<std::int64_t>(Le(v + 22, 2)) : static_cast<std::int64_t>(Le(v + 36, 4));
    const std::int64_t total = Le(v + 19, 2) != 0 ? static_cast<std::int64_t>(Le(v + 19, 2)) : static_cast<std::int64_t>(Le(v + 32, 4));
    m_volumeBytes = total * b;
    m_fat1 = v + static_cast<std::int64_t>(Le(v + 14, 2)) * b;
    m_fat2 = m_fat1 + fatSectors * b;
    const std::int64_t rootBytes = static_cast<std::int64_t>(Le(v + 17, 2)) * 32;
    // The fixed root follows the last FAT. On the floppy FAT1 is at 512, the root at 512 + 18 *
    // 512 = 9728 and the data at 9728 + 224 * 32 = 16896.
    m_root = m_fat1 + m_fats * fatSectors * b;
    m_data = m_root + rootBytes;
    if (m_clusterBytes == 0)
        return;
    m_clusterCount = static_cast<std::uint32_t>((v + m_volumeBytes - m_data) / m_clusterBytes);
    // The cluster count alone decides the FAT type; the type text in the boot sector is not read.
    m_entryBits = m_clusterCount < 4085 ? 12 : m_clusterCount < 65525 ? 16 : 32;
    // FAT32 has no fixed root: its root is a cluster chain, whose first cluster can be placed only
    // now that m_data is known.
    if (m_entryBits == 32)
        m_root = ClusterAddress(static_cast<std::uint32_t>(Le(v + 44, 4)));
    m_valid = v + m_volumeBytes <= static_cast<std::int64_t>(m_bytes.size());
}

std::int64_t CardBytes::ClusterAddress(std::uint32_t cluster) const
{
    // Cluster numbers start at 2, so on the floppy cluster 2 lies at 16896 and cluster 5 at 16896
    // + 3 * 512 = 18432.
    return m_data + (static_cast<std::int64_t>(cluster) - 2) * m_clusterBytes;
}

std::uint64_t CardBytes::Le(std::int64_t at, int width) const
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | m_bytes[static_cast<std::size_t>(at + i)];
    return value;
}

void CardBytes::PutLe(std::int64_t at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        m_bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::int64_t CardBytes::FatEntryAddress(std::uint32_t cluster) const
{
    // Two FAT12 entries share three bytes: cluster 4 starts at byte 6 and cluster 5 at byte 7, in
    // its high nibble. The product must come before the division.
    if (m_entryBits == 12)
        return m_fat1 + cluster * 3 / 2;
    return m_fat1 + static_cast<std::int64_t>(cluster) * m_entryBits / 8;
}

std::uint32_t CardBytes::GetFat(std::uint32_t cluster) const
{
    const std::int64_t at = FatEntryAddress(cluster);
    if (m_entryBits == 12) {
        // AB CD EF -> [D AB] [E FC]: an odd entry takes the high nibbles.
        const auto pair = static_cast<std::uint32_t>(Le(at, 2));
        return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
    }
    const auto value = static_cast<std::uint32_t>(Le(at, m_entryBits / 8));
    // FAT32 entries have 28 bits and the top four are reserved, while exFAT uses all 32.
    return m_entryBits == 32 && !m_exFat ? value & 0x0FFFFFFF : value;
}

void CardBytes::SetFat(std::uint32_t cluster, std::uint32_t value)
{
    for (int fat = 0; fat < m_fats; ++fat) {
        const std::int64_t at = FatEntryAddress(cluster) + fat * (m_fat2 - m_fat1);
        if (m_entryBits == 12) {
            auto pair = static_cast<std::uint32_t>(Le(at, 2));
            // Half a byte of the pair belongs to the neighbouring entry and is kept: writing 0xFFF
            // over the pair 0x1234 gives 0xFFF4 for an odd cluster and 0x1FFF for an even one.
            pair = (cluster & 1) != 0 ? (pair & 0x000F) | (value & 0xFFF) << 4 : (pair & 0xF000) | (value & 0xFFF);
            PutLe(at, pair, 2);
        } else if (m_entryBits == 32 && !m_exFat) {
            PutLe(at, (Le(at, 4) & 0xF0000000) | (value & 0x0FFFFFFF), 4);
        } else {
            PutLe(at, value, m_entryBits / 8);
        }
    }
}

std::vector<std::uint32_t> CardBytes::Chain(std::uint32_t first) const
{
    std::vector<std::uint32_t> chain;
    std::set<std::uint32_t> seen;
    // A free entry, an end mark or any number outside the volume ends the walk, and so does a
    // repeat: 5 to 6 and back to 5 gives {5, 6}. A first cluster of 0 gives an empty chain.
    for (std::uint32_t c = first; c >= 2 && c < m_clusterCount + 2 && seen.insert(c).second; c = GetFat(c))
        chain.push_back(c);
    return chain;
}

std::uint32_t CardBytes::FreeCluster(std::uint32_t from) const
{
    // The bitmap is asked too because a contiguous exFAT file uses clusters that its FAT entries
    // need not show. The last cluster is m_clusterCount + 1.
    for (std::uint32_t c = std::max<std::uint32_t>(from, 2); c < m_clusterCount + 2; ++c)
        if (GetFat(c) == 0 && (!m_exFat || !InBitmap(c)))
            return c;
    return 0;
}

std::int64_t CardBytes::FindShortEntry(std::int64_t folder, const char* name) const
{
    // Only the first cluster of a FAT32 root is searched, as for a subfolder; the fixed root is
    // searched whole. A first byte of 0 ends the folder early.
    const std::int64_t size = folder == m_root && m_entryBits != 32 ? m_data - m_root : m_clusterBytes;
    for (std::int64_t at = folder; at < folder + size && m_bytes[static_cast<std::size_t>(at)] != 0; at += 32)
        if (m_bytes[static_cast<std::size_t>(at + 11)] != 0x0F &&
            std::equal(name, name + 11, m_bytes.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
    return -1;
}

std::uint32_t CardBytes::EntryCluster(std::int64_t entry) const
{
    return static_cast<std::uint32_t>(Le(entry + 26, 2) | Le(entry + 20, 2) << 16);
}

void CardBytes::SetEntryCluster(std::int64_t entry, std::uint32_t cluster)
{
    PutLe(entry + 26, cluster & 0xFFFF, 2);
    PutLe(entry + 20, cluster >> 16, 2);
}

std::int64_t CardBytes::FirstPiece(std::int64_t entry) const
{
    std::int64_t first = -1;
    // Long-name pieces stand before their short entry, last part of the name first. "Long file
    // name.txt" has 18 characters at 13 a piece, so the result is entry - 64.
    for (std::int64_t at = entry - 32; at >= 0 && m_bytes[static_cast<std::size_t>(at + 11)] == 0x0F; at -= 32)
        first = at;
    return first;
}

std::int64_t CardBytes::FindSet(std::int64_t folder, const std::u16string& name) const
{
    for (std::int64_t at = folder; at + 64 <= folder + m_clusterBytes && m_bytes[static_cast<std::size_t>(at)] != 0; at += 32) {
        if (m_bytes[static_cast<std::size_t>(at)] != 0x85)
            continue;
        const std::size_t length = m_bytes[static_cast<std::size_t>(at + 32 + 3)];
        std::u16string stored;
        // Each name entry holds 15 UTF-16 units after 2 bytes of its own, so unit 15 is read at at
        // + 64 + 32 + 2. The comparison is exact, including case.
        for (std::size_t i = 0; i < length; ++i)
            stored.push_back(static_cast<char16_t>(Le(at + 64 + static_cast<std::int64_t>(i / 15 * 32 + 2 + 2 * (i % 15)), 2)));
        if (stored == name)
            return at;
    }
    return -1;
}

void CardBytes::ResumSet(std::int64_t set)
{
    // Byte 1 counts the entries after the File entry: a stream and two name entries make 3, so 128
    // bytes are summed.
    const std::size_t bytes = (std::size_t{m_bytes[static_cast<std::size_t>(set + 1)]} + 1) * 32;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        if (i != 2 && i != 3)
            sum = static_cast<std::uint16_t>(((sum & 1) != 0 ? 0x8000 : 0) + (sum >> 1) + m_bytes[static_cast<std::size_t>(set) + i]);
    PutLe(set + 2, sum, 2);
}

std::int64_t CardBytes::FindRootEntry(std::uint8_t type) const
{
    for (std::int64_t at = m_root; at < m_root + m_clusterBytes && m_bytes[static_cast<std::size_t>(at)] != 0; at += 32)
        if (m_bytes[static_cast<std::size_t>(at)] == type)
            return at;
    return -1;
}

bool CardBytes::InBitmap(std::uint32_t cluster) const
{
    // Bit 0 stands for cluster 2, so cluster 11 is bit 9: byte 1, bit 1. Clusters below 2 have no
    // bit.
    const std::int64_t bit = static_cast<std::int64_t>(cluster) - 2;
    return (m_bytes[static_cast<std::size_t>(m_bitmap + bit / 8)] >> (bit % 8) & 1) != 0;
}

void CardBytes::SetInBitmap(std::uint32_t cluster, bool used)
{
    // The FAT stays as it is; a patch that wants both to agree calls SetFat as well.
    const std::int64_t bit = static_cast<std::int64_t>(cluster) - 2;
    std::uint8_t& byte = m_bytes[static_cast<std::size_t>(m_bitmap + bit / 8)];
    byte = static_cast<std::uint8_t>(used ? byte | 1 << (bit % 8) : byte & ~(1 << (bit % 8)));
}

std::uint32_t CardBytes::BootRegionSum(int region) const
{
    // exFAT's boot region sum, written out here on its own: VolumeFlags and
    // PercentInUse change as the volume is used and are left out.
    const std::int64_t start = m_volume + region * 12 * std::int64_t{m_sectorBytes};
    // The sum covers the first 11 of the region's 12 sectors; the twelfth holds the result, and
    // the backup region starts 12 sectors after the main one.
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < 11 * std::int64_t{m_sectorBytes}; ++i)
        if (i != 106 && i != 107 && i != 112)
            sum = ((sum & 1) != 0 ? 0x80000000U : 0) + (sum >> 1) + m_bytes[static_cast<std::size_t>(start + i)];
    return sum;
}

void CardBytes::ResumBootRegion(int region)
{
    const std::uint32_t sum = BootRegionSum(region);
    const std::int64_t sector = m_volume + (region * 12 + 11) * std::int64_t{m_sectorBytes};
    // The whole sector is filled with copies of the sum, 128 of them for 512 bytes.
    for (std::int64_t at = sector; at < sector + m_sectorBytes; at += 4)
        PutLe(at, sum, 4);
}

void WriteVolume(const CardBytes& card, const std::string& path)
{
    // Takes the bytes as they are now, patches included. The card must be valid, which ensures
    // that the range lies inside the image.
    const auto begin = card.Bytes().begin() + static_cast<std::ptrdiff_t>(card.Volume());
    imagetools::WriteFile(path, std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(card.VolumeBytes())));
}

}  // namespace samplecards
