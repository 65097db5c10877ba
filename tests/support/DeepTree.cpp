/*
 * Builds FAT32 images byte by byte, without a formatting tool. A boot sector, the first FAT
 * entries and, for the deep tree, one directory cluster per level are filled in memory and written
 * at computed offsets through an object that owns the file descriptor and remembers failure. Both
 * makers set the file's size before writing, so untouched regions read as zeros, and ask for
 * success once, at the end. They share one boot sector builder: the first passes figures it has
 * computed, the second its caller's claims, unchecked.
 */
#include "DeepTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace deeptree {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kClusterSectors = 2;
constexpr std::uint32_t kCluster = kSector * kClusterSectors;
constexpr std::uint32_t kReserved = 32;
// Enough clusters that the volume is FAT32 by any rule.
constexpr std::uint32_t kLeastClusters = 70000;

// Stores the low 16 bits little-endian on any host. Higher bits are dropped, which Put32 relies on
// when it passes its whole value for the first half.
void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Failure is sticky: a failed open, a short write or a failed resize leaves Ok() false for good,
// so callers can write on and test once.
class CImage {
public:
    explicit CImage(const std::string& path) : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
    ~CImage()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0 && m_ok; }
    void Write(std::uint64_t at, const void* bytes, std::size_t length)
    {
        if (m_fd < 0 || ::pwrite(m_fd, bytes, length, static_cast<off_t>(at)) != static_cast<ssize_t>(length))
            m_ok = false;
    }
    void Size(std::uint64_t bytes)
    {
        if (m_fd < 0 || ::ftruncate(m_fd, static_cast<off_t>(bytes)) != 0)
            m_ok = false;
    }

private:
    int m_fd;
    bool m_ok = true;
};

std::array<std::uint8_t, kSector> BootSector(std::uint32_t totalSectors, std::uint32_t fatSectors,
                                             std::uint8_t sectorsPerCluster)
{
    // Bytes not set below stay zero. FAT32 wants that for the root entry count and the 16-bit
    // sector counts, as the 32-bit fields at 32 and 36 hold the numbers.
    std::array<std::uint8_t, kSector> boot{};
    boot[0] = 0xEB;
    boot[1] = 0x58;
    boot[2] = 0x90;
    std::memcpy(boot.data() + 3, "MORVTEST", 8);
    Put16(boot.data() + 11, kSector);
    boot[13] = sectorsPerCluster;
    Put16(boot.data() + 14, kReserved);
    boot[16] = 2;
    boot[21] = 0xF8;
    Put32(boot.data() + 32, totalSectors);
    Put32(boot.data() + 36, fatSectors);
    Put32(boot.data() + 44, 2);  // root cluster
    Put16(boot.data() + 48, 1);  // FSInfo
    Put16(boot.data() + 50, 6);  // backup boot sector
    boot[64] = 0x80;
    boot[66] = 0x29;
    Put32(boot.data() + 67, 0x0DEE9000);
    std::memcpy(boot.data() + 71, "DEEP       ", 11);
    std::memcpy(boot.data() + 82, "FAT32   ", 8);
    boot[510] = 0x55;
    boot[511] = 0xAA;
    return boot;
}

void ShortName(std::uint8_t* entry, std::size_t level)
{
    char name[12];
    // A letter, seven digits and three blanks fill the 11 bytes of an 8.3 name, and the twelfth
    // takes the terminator. The remainder holds the number to seven digits.
    std::snprintf(name, sizeof name, "D%07zu   ", level % 10000000);
    std::memcpy(entry, name, 11);
}

// Rotates the 8-bit sum right by one, then adds the next byte without carry: 0x01 becomes 0x80
// before the addition. Every long-name piece carries the result, so the short name must be final
// first.
std::uint8_t Checksum(const std::uint8_t* shortName)
{
    std::uint8_t sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + shortName[i]);
    return sum;
}

// The directory entries of one name: its long-name pieces, last first, and
// the short entry.
std::vector<std::uint8_t> Entries(const std::string& longName, std::size_t level, std::uint8_t attributes,
                                  std::uint32_t cluster)
{
    std::uint8_t shortEntry[32] = {};
    if (attributes == 0x20)
        std::memcpy(shortEntry, "END     TXT", 11);
    else
        ShortName(shortEntry, level);
    shortEntry[11] = attributes;
    Put16(shortEntry + 20, cluster >> 16);
    Put16(shortEntry + 26, cluster & 0xFFFF);
    std::vector<std::uint8_t> out;
    // Rounded up to pieces of 13 characters: 7 give 1, 26 give 2, 255 give 20. An empty name gives
    // 0, which leaves the short entry alone.
    const std::size_t pieces = (longName.size() + 12) / 13;
    const std::uint8_t sum = Checksum(shortEntry);
    static constexpr int kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (std::size_t p = pieces; p-- > 0;) {
        std::uint8_t piece[32] = {};
        // Numbered from 1, with 0x40 added to the highest, which is stored first: 20 pieces start
        // with 0x54, then 0x13, down to 0x01.
        piece[0] = static_cast<std::uint8_t>((p + 1) | (p + 1 == pieces ? 0x40 : 0));
        piece[11] = 0x0F;
        piece[13] = sum;
        for (int i = 0; i < 13; ++i) {
            const std::size_t at = p * 13 + static_cast<std::size_t>(i);
            // After the name comes one zero unit, then 0xFFFF as padding. A name that fills its
            // last piece, such as one of 26 characters, gets neither.
            std::uint32_t unit = 0xFFFF;
            if (at < longName.size())
                unit = static_cast<unsigned char>(longName[at]);
            else if (at == longName.size())
                unit = 0;
            Put16(piece + kOffsets[i], unit);
        }
        out.insert(out.end(), piece, piece + 32);
    }
    out.insert(out.end(), shortEntry, shortEntry + 32);
    return out;
}

}  // namespace

std::string DeepName(std::size_t level, std::size_t nameLength)
{
    // The level is kept whole and the padding gives way: level 7 at length 5 gives "nnn-7", but
    // level 1000 at length 3 gives "-1000".
    const std::string end = "-" + std::to_string(level);
    std::string name(nameLength > end.size() ? nameLength - end.size() : 0, 'n');
    return name + end;
}

bool MakeDeepFat32(const std::string& path, std::size_t depth, std::size_t nameLength)
{
    // This also keeps a folder within its one cluster: 20 pieces and a short entry take 672 bytes,
    // with "." and ".." 736 of 1024.
    nameLength = std::min<std::size_t>(nameLength, 255);
    const auto clusters = std::max<std::uint32_t>(kLeastClusters, static_cast<std::uint32_t>(depth + 16));
    // The 2 stands for FAT entries 0 and 1, which belong to no cluster. For 70,000 clusters the
    // table needs 280,008 bytes, so 547 sectors, and the volume 32 + 1094 + 140,000 = 141,126.
    const std::uint32_t fatSectors = ((clusters + 2) * 4 + kSector - 1) / kSector;
    const std::uint32_t total = kReserved + 2 * fatSectors + clusters * kClusterSectors;
    const std::uint64_t fat1 = std::uint64_t{kReserved} * kSector;
    const std::uint64_t data = fat1 + 2ull * fatSectors * kSector;
    const auto clusterAt = [&](std::uint32_t n) { return data + std::uint64_t{n - 2} * kCluster; };

    CImage image(path);
    image.Size(std::uint64_t{total} * kSector);
    const auto boot = BootSector(total, fatSectors, kClusterSectors);
    image.Write(0, boot.data(), boot.size());
    image.Write(6 * kSector, boot.data(), boot.size());

    // FAT1 and FAT2: the media mark, then an end of chain for the root and
    // each folder.
    std::vector<std::uint8_t> fat(std::size_t{fatSectors} * kSector, 0);
    Put32(fat.data(), 0x0FFFFFF8);
    Put32(fat.data() + 4, 0x0FFFFFFF);
    // The table reaches this far because there are at least depth + 16 clusters.
    for (std::size_t n = 2; n <= depth + 2; ++n)
        Put32(fat.data() + 4 * n, 0x0FFFFFFF);
    image.Write(fat1, fat.data(), fat.size());
    image.Write(fat1 + std::uint64_t{fatSectors} * kSector, fat.data(), fat.size());

    // Each folder's cluster: ".", "..", and the next folder (or the file).
    std::vector<std::uint8_t> cluster(kCluster);
    for (std::size_t level = 0; level <= depth; ++level) {
        // The buffer is reused, so the previous level's entries must go; a zero first byte also
        // ends the directory.
        std::fill(cluster.begin(), cluster.end(), 0);
        std::size_t at = 0;
        const auto self = static_cast<std::uint32_t>(level + 2);
        if (level > 0) {
            std::uint8_t dot[32] = {};
            std::memcpy(dot, ".          ", 11);
            dot[11] = 0x10;
            Put16(dot + 20, self >> 16);
            Put16(dot + 26, self & 0xFFFF);
            std::memcpy(cluster.data(), dot, 32);
            std::memcpy(dot, "..         ", 11);
            // FAT has ".." hold 0 when the parent is the root, not the root's cluster 2. Folder 5,
            // at cluster 7, names 6.
            const std::uint32_t parent = level == 1 ? 0 : self - 1;
            Put16(dot + 20, parent >> 16);
            Put16(dot + 26, parent & 0xFFFF);
            std::memcpy(cluster.data() + 32, dot, 32);
            at = 64;
        }
        const std::vector<std::uint8_t> entries =
            level < depth ? Entries(nameLength > 0 ? DeepName(level + 1, nameLength) : "", level + 1, 0x10, self + 1)
                          : Entries(nameLength > 0 ? "END.TXT" : "", 0, 0x20, 0);
        std::memcpy(cluster.data() + at, entries.data(), std::min(entries.size(), cluster.size() - at));
        image.Write(clusterAt(self), cluster.data(), cluster.size());
    }
    return image.Ok();
}

bool MakeClaimingFat32(const std::string& path, std::uint64_t imageBytes, std::uint32_t totalSectors,
                       std::uint32_t fatSectors, std::uint8_t sectorsPerCluster)
{
    CImage image(path);
    image.Size(imageBytes);
    const auto boot = BootSector(totalSectors, fatSectors, sectorsPerCluster);
    image.Write(0, boot.data(), boot.size());
    std::uint8_t fat[12] = {};
    Put32(fat, 0x0FFFFFF8);
    Put32(fat + 4, 0x0FFFFFFF);
    Put32(fat + 8, 0x0FFFFFFF);
    const std::uint64_t fat1 = std::uint64_t{kReserved} * kSector;
    // These entries end at byte 16,396. In a shorter image they are left out, as writing them
    // would lengthen the file past `imageBytes`.
    if (fat1 + sizeof fat <= imageBytes)
        image.Write(fat1, fat, sizeof fat);
    return image.Ok();
}

}  // namespace deeptree
