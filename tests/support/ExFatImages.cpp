/*
 * Makes exFAT volumes by running system tools, then inspects or edits the result. A volume is
 * formatted straight in an image file or through a loop device, and a card is put together from a
 * partitioned image and a volume made apart. Dump reads boot fields from a tool's text, and
 * ExpectedLayout turns them into byte positions. The sample writer loads a whole image, finds its
 * regions from the boot sector, claims clusters in the bitmap, appends entry sets to the root
 * directory and saves as its last step.
 */
#include "ExFatImages.h"

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ExFatEntrySet.h"
#include "ImageTools.h"

namespace exfatimages {

using imagetools::Run;

bool HaveTools()
{
    return imagetools::HaveTools({"mkfs.exfat", "dump.exfat", "fsck.exfat", "sfdisk", "truncate"});
}

namespace {

bool MakeEmpty(const std::string& path, int megabytes)
{
    // Cutting the file to nothing first drops old bytes, so growing it gives zeros throughout,
    // which MakeCard's sparse copy needs.
    return Run({"truncate", "-s", "0", path}) && Run({"truncate", "-s", std::to_string(megabytes) + "M", path});
}

bool Format(const std::string& target, const char* clusterSize)
{
    return Run({"mkfs.exfat", "-c", clusterSize, "-L", "MORVANE", target});
}

}  // namespace

bool MakeSuperfloppy(const std::string& path, int megabytes, const char* clusterSize)
{
    return MakeEmpty(path, megabytes) && Format(path, clusterSize);
}

bool MakeCard(const std::string& path, const std::string& volumePath, int megabytes, const char* clusterSize)
{
    // Sector 2048 of 512 bytes is 1 MiB in, and the volume gets the rest: 63 MiB on a 64 MiB card.
    const int volumeMegabytes = megabytes - 1;
    if (!MakeEmpty(path, megabytes) || !MakeSuperfloppy(volumePath, volumeMegabytes, clusterSize))
        return false;
    // The empty size field means the rest of the disk. The path goes in as $1, not as script text,
    // so the shell does not split or expand it.
    if (!Run({"sh", "-ec", "printf '2048,,7\\n' | sfdisk -q \"$1\"", "sh", path}))
        return false;
    // With 1 MiB blocks, seek=1 lands on the partition's start. notrunc keeps the image's length,
    // and sparse skips blocks of zeros, which is right because the target already holds zeros
    // there.
    return Run({"dd", "if=" + volumePath, "of=" + path, "bs=1M", "seek=1", "conv=notrunc,sparse", "status=none"});
}

bool MakeSuperfloppy4096(const std::string& path, int megabytes, const char* clusterSize, std::string& reason)
{
    if (::geteuid() != 0) {
        reason = "a loop device of 4096-byte sectors needs root";
        return false;
    }
    if (!MakeEmpty(path, megabytes)) {
        reason = "truncate failed";
        return false;
    }
    std::string device;
    if (!Run({"losetup", "--find", "--show", "--sector-size", "4096", path}, &device)) {
        reason = "losetup could not attach the image";
        return false;
    }
    // losetup ends the device name with a newline, which would otherwise go into the arguments of
    // the next two commands.
    while (!device.empty() && (device.back() == '\n' || device.back() == ' '))
        device.pop_back();
    const bool made = Format(device, clusterSize);
    // Detached before the result is looked at, so a failed format does not leave the device
    // attached.
    Run({"losetup", "--detach", device});
    if (!made)
        reason = "mkfs.exfat failed on " + device;
    return made;
}

bool Dump(const std::string& volumePath, Dumped& dumped)
{
    std::string out;
    if (!Run({"dump.exfat", volumePath}, &out))
        return false;
    std::istringstream lines(out);
    std::string line;
    int found = 0;
    const struct {
        const char* caption;
        std::uint64_t* value;
    } fields[] = {{"Volume Length(sectors):", &dumped.volumeLength},
                  {"FAT Offset(sector offset):", &dumped.fatOffset},
                  {"FAT Length(sectors):", &dumped.fatLength},
                  {"Cluster Heap Offset (sector offset):", &dumped.clusterHeapOffset},
                  {"Cluster Count:", &dumped.clusterCount},
                  {"Root Cluster (cluster offset):", &dumped.rootCluster}};
    while (std::getline(lines, line)) {
        // A line counts when it starts with the exact caption. stoull skips the blanks before the
        // number and throws when there is none.
        for (const auto& field : fields)
            if (line.rfind(field.caption, 0) == 0) {
                *field.value = std::stoull(line.substr(std::string(field.caption).size()));
                ++found;
            }
        if (line.rfind("Sector Size Bits:", 0) == 0) {
            dumped.sectorBits = static_cast<unsigned>(std::stoul(line.substr(17)));
            ++found;
        }
        if (line.rfind("Sector per Cluster bits:", 0) == 0) {
            dumped.clusterBits = static_cast<unsigned>(std::stoul(line.substr(24)));
            ++found;
        }
    }
    // Six fields from the table and two shifts. If the tool words a caption differently the count
    // falls short, and `dumped` is left partly filled.
    return found == 8;
}

FatLayout ExpectedLayout(const Dumped& d, std::int64_t volumeStart)
{
    const auto sector = std::int64_t{1} << d.sectorBits;
    FatLayout layout;
    layout.valid = true;
    layout.fatType = kFatTypeExFat;
    layout.clusterSize = sector << d.clusterBits;
    layout.fat1Start = volumeStart + static_cast<std::int64_t>(d.fatOffset) * sector;
    layout.fatSize = static_cast<std::int64_t>(d.fatLength) * sector;
    // With one FAT there is no second region, so its start and the end of the FAT area both fall
    // where the first FAT ends.
    layout.fat2Start = layout.fat1Start + layout.fatSize;
    layout.fatEnd = layout.fat2Start;
    layout.dataStart = volumeStart + static_cast<std::int64_t>(d.clusterHeapOffset) * sector;
    layout.dataSize = static_cast<std::int64_t>(d.clusterCount) * layout.clusterSize;
    layout.rootCluster = static_cast<std::int64_t>(d.rootCluster);
    layout.rootStart = layout.dataStart + (layout.rootCluster - 2) * layout.clusterSize;
    // What remains after the last whole cluster: of 16,384 sectors, with the heap at 4096 and 1535
    // clusters of 8 sectors, 16,384 - 4096 - 12,280 = 8 sectors.
    layout.tailSlack =
        static_cast<std::int64_t>(d.volumeLength - d.clusterHeapOffset - (d.clusterCount << d.clusterBits)) * sector;
    return layout;
}

bool Check(const std::string& volumePath)
{
    return Run({"fsck.exfat", "-n", volumePath});
}

namespace {

// Offsets count bytes from the start of the image, not of the volume, so they index `bytes`
// directly.
struct Volume {
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    std::size_t sectorSize = 0;
    std::size_t clusterSize = 0;
    std::size_t fat = 0;
    std::size_t heap = 0;

    std::size_t Cluster(std::uint64_t n) const { return heap + static_cast<std::size_t>(n - 2) * clusterSize; }
};

struct Sample {
    std::u16string name;
    bool directory;
    std::string content;
    bool chained;  // clusters chained in the FAT rather than contiguous without one
    bool deleted;
};

// Allocates `count` free clusters in a row from the bitmap (or only finds
// them, for a deleted file), chaining them in the FAT when asked.
std::uint64_t Allocate(Volume& volume, std::size_t bitmap, std::size_t count, bool mark, bool chained)
{
    // Moves the start up from cluster 2 until `count` bits in a row are clear. Bit 0 of the bitmap
    // is cluster 2, so cluster 10 is bit 0 of byte 1.
    for (std::uint64_t first = 2;; ++first) {
        bool free = true;
        for (std::uint64_t n = first; n < first + count; ++n)
            free = free && (volume.bytes[bitmap + (n - 2) / 8] & (1u << ((n - 2) % 8))) == 0;
        if (!free)
            continue;
        // Without `mark` the loop ends before its first turn: the clusters stay free, and a later
        // call can hand them out again.
        for (std::uint64_t n = first; mark && n < first + count; ++n) {
            volume.bytes[bitmap + (n - 2) / 8] |= static_cast<std::uint8_t>(1u << ((n - 2) % 8));
            // For two clusters from 10, entry 10 holds 11 and entry 11 the end mark.
            if (chained)
                PutLe(volume.bytes, volume.fat + 4 * n, n + 1 == first + count ? 0xFFFFFFFF : n + 1, 4);
        }
        return first;
    }
}

void WriteSet(Volume& volume, std::size_t& slot, std::size_t bitmap, const Sample& sample)
{
    const std::size_t length = sample.directory ? volume.clusterSize : sample.content.size();
    // Rounded up: 5000 bytes take 2 clusters of 4096. An empty file takes none, and its first
    // cluster is stated as 0.
    const std::size_t clusters = (length + volume.clusterSize - 1) / volume.clusterSize;
    const std::uint64_t first = clusters == 0 ? 0 : Allocate(volume, bitmap, clusters, !sample.deleted, sample.chained);
    if (clusters != 0) {
        std::copy(sample.content.begin(), sample.content.end(), volume.bytes.begin() + static_cast<std::ptrdiff_t>(volume.Cluster(first)));
        // A zero type byte ends a directory, so clearing the cluster makes the folder empty
        // whatever lay there before.
        if (sample.directory)
            std::fill_n(volume.bytes.begin() + static_cast<std::ptrdiff_t>(volume.Cluster(first)), volume.clusterSize, 0);
    }

    const std::vector<std::uint8_t> set =
        MakeEntrySet({sample.name, sample.directory, sample.chained, sample.deleted, length, first});
    std::copy(set.begin(), set.end(), volume.bytes.begin() + static_cast<std::ptrdiff_t>(slot));
    slot += set.size();
}

}  // namespace

bool AddSampleFiles(const std::string& path, std::int64_t volumeStart)
{
    Volume volume;
    volume.bytes = imagetools::ReadFile(path);
    volume.start = static_cast<std::size_t>(volumeStart);
    if (volume.bytes.size() < volume.start + 512)
        return false;
    const std::vector<std::uint8_t>& b = volume.bytes;
    // Bytes 108 and 109 are shifts: 9 and 3 mean 512-byte sectors and 4096-byte clusters. The
    // offsets at 80 and 88 count sectors from the volume's start.
    volume.sectorSize = std::size_t{1} << b[volume.start + 108];
    volume.clusterSize = volume.sectorSize << b[volume.start + 109];
    volume.fat = volume.start + Le(b, volume.start + 80, 4) * volume.sectorSize;
    volume.heap = volume.start + Le(b, volume.start + 88, 4) * volume.sectorSize;
    const std::size_t root = volume.Cluster(Le(b, volume.start + 96, 4));
    if (volume.clusterSize < 4096 || root + volume.clusterSize > b.size())
        return false;

    std::size_t bitmap = 0;
    std::size_t slot = root;
    // Stops at the first unused entry, where the new sets go, and picks up the allocation bitmap
    // (type 0x81) on the way. If the cluster is full, `slot` ends at its limit and the room check
    // below fails.
    for (; slot < root + volume.clusterSize && b[slot] != 0; slot += kEntrySize)
        if (b[slot] == 0x81)
            bitmap = volume.Cluster(Le(b, slot + 20, 4));
    if (bitmap == 0)
        return false;

    // The deleted file comes last because its clusters stay free: a sample after it would be given
    // them and overwrite its content.
    const Sample samples[] = {
        {u"Long file name.txt", false, std::string(5000, 'x'), true, false},
        {u"日本語のファイル.txt", false, "hello\n", false, false},
        {u"Sub directory", true, "", false, false},
        {u"deleted me.bak", false, "bye\n", false, true},
    };
    // Room for all the sets is checked before any is placed, since WriteSet does not check.
    std::size_t needed = 0;
    for (const Sample& sample : samples)
        needed += EntrySetSize(sample.name);
    if (slot + needed > root + volume.clusterSize)
        return false;
    for (const Sample& sample : samples)
        WriteSet(volume, slot, bitmap, sample);
    imagetools::WriteFile(path, volume.bytes);
    return true;
}

bool MakeTerabyteFile(const std::string& path)
{
    if (!MakeSuperfloppy(path, 8, "4K"))
        return false;
    TreeItem huge;
    huge.path = u"HUGE.BIN";
    huge.size = 4096;
    huge.chained = false;
    // Goes into the entry alone. Clusters are counted from `size`, so the file takes one.
    huge.statedSize = std::uint64_t{1} << 40;
    return AddTree(path, 0, {huge});
}

}  // namespace exfatimages
