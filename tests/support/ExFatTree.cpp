// exfatimages::AddTree: nested folders and many files in an exFAT volume.
#include <map>
#include <string>
#include <vector>

#include "ExFatEntrySet.h"
#include "ExFatImages.h"
#include "ImageTools.h"

namespace exfatimages {

namespace {

// The image in memory, with its regions as byte offsets from the image's start. Changes reach the
// file when AddTree writes `bytes` back.
struct Tree {
    std::vector<std::uint8_t> bytes;
    std::size_t clusterSize = 0;
    std::size_t fat = 0;
    std::size_t heap = 0;
    std::size_t bitmap = 0;
    std::uint64_t clusterCount = 0;
    // Searches start here, so clusters below it are not handed out, even if their bits are clear.
    std::uint64_t hint = 2;

    std::size_t Cluster(std::uint64_t n) const { return heap + static_cast<std::size_t>(n - 2) * clusterSize; }
    bool IsFree(std::uint64_t n) const { return (bytes[bitmap + (n - 2) / 8] & (1u << ((n - 2) % 8))) == 0; }
    void SetBit(std::uint64_t n, bool on)
    {
        auto& byte = bytes[bitmap + (n - 2) / 8];
        byte = static_cast<std::uint8_t>(on ? byte | (1u << ((n - 2) % 8)) : byte & ~(1u << ((n - 2) % 8)));
    }
    // The first run of `count` free clusters from the hint; 0 when none.
    std::uint64_t Find(std::uint64_t count) const
    {
        // Clusters run from 2 to clusterCount + 1, hence the bound. When cluster n is in use, no
        // run across it can fit, so the search resumes at n + 1: with 3 taken, a run of three
        // tried at 2 is next tried at 4.
        for (std::uint64_t first = hint; first + count <= clusterCount + 2; ++first) {
            std::uint64_t n = first;
            while (n < first + count && IsFree(n))
                ++n;
            if (n == first + count)
                return first;
            first = n;
        }
        return 0;
    }
    // `then` is what the last cluster's FAT entry gets: the end mark, or the start of a further
    // run, which joins two runs into one chain.
    void Mark(std::uint64_t first, std::uint64_t count, bool chained, std::uint64_t then)
    {
        for (std::uint64_t n = first; n < first + count; ++n) {
            SetBit(n, true);
            if (chained)
                PutLe(bytes, fat + 4 * n, n + 1 < first + count ? n + 1 : then, 4);
        }
        // A run found further on leaves the hint alone, so that a shorter item can still fill the
        // free clusters before it.
        if (first == hint)
            hint = first + count;
    }
};

struct Folder {
    std::size_t slot = 0;  // the next free byte of its entries
    std::size_t end = 0;   // the end of its first run of clusters
};

}  // namespace

// Works in two passes: the first adds up the entry bytes of each folder, the second places the
// items in order. The file is written at the very end, so a false return leaves it as it was.
bool AddTree(const std::string& path, std::int64_t volumeStart, const std::vector<TreeItem>& items)
{
    Tree t;
    t.bytes = imagetools::ReadFile(path);
    const auto start = static_cast<std::size_t>(volumeStart);
    if (t.bytes.size() < start + 512)
        return false;
    const std::size_t sectorSize = std::size_t{1} << t.bytes[start + 108];
    t.clusterSize = sectorSize << t.bytes[start + 109];
    t.fat = start + Le(t.bytes, start + 80, 4) * sectorSize;
    t.heap = start + Le(t.bytes, start + 88, 4) * sectorSize;
    t.clusterCount = Le(t.bytes, start + 92, 4);
    const std::size_t root = t.Cluster(Le(t.bytes, start + 96, 4));
    Folder rootFolder{root, root + t.clusterSize};
    for (; rootFolder.slot < rootFolder.end && t.bytes[rootFolder.slot] != 0; rootFolder.slot += kEntrySize)
        if (t.bytes[rootFolder.slot] == 0x81)
            t.bitmap = t.Cluster(Le(t.bytes, rootFolder.slot + 20, 4));
    if (t.bitmap == 0)
        return false;

    // Each folder's entries, so that it gets the clusters they fill.
    std::map<std::u16string, std::size_t> needed;
    // A folder's clusters are allocated before its contents are reached, so their total must be
    // known now. "a" counts towards the root (the empty path), "a/b" towards "a".
    for (const TreeItem& item : items) {
        const auto slash = item.path.rfind(u'/');
        needed[slash == std::u16string::npos ? u"" : item.path.substr(0, slash)] +=
            EntrySetSize(slash == std::u16string::npos ? item.path : item.path.substr(slash + 1));
    }
    std::map<std::u16string, Folder> folders{{u"", rootFolder}};
    for (const TreeItem& item : items) {
        const auto slash = item.path.rfind(u'/');
        const std::u16string parent = slash == std::u16string::npos ? u"" : item.path.substr(0, slash);
        const std::u16string name = slash == std::u16string::npos ? item.path : item.path.substr(slash + 1);
        const auto folder = folders.find(parent);
        // Parents are looked up among folders already placed, which is why a folder must come
        // before its contents.
        if (folder == folders.end() || folder->second.slot + EntrySetSize(name) > folder->second.end)
            return false;
        // Whole clusters, and at least one even for an empty folder: 5000 bytes of entries in
        // 4096-byte clusters make a length of 8192.
        const std::uint64_t length =
            item.directory ? std::max<std::size_t>(1, (needed[item.path] + t.clusterSize - 1) / t.clusterSize) * t.clusterSize
                           : item.size;
        const std::uint64_t clusters = (length + t.clusterSize - 1) / t.clusterSize;
        std::uint64_t first = 0;
        if (clusters != 0) {
            // Five clusters split into 2 and 3. If the first half gets 10 and 11, the search for
            // the second starts at 13, and 12 is the gap.
            const bool split = item.fragmented && item.chained && clusters >= 2 && !item.directory;
            const std::uint64_t head = split ? clusters / 2 : clusters;
            first = t.Find(head);
            if (first == 0)
                return false;
            if (split) {
                // A free cluster between the two halves.
                const std::uint64_t gap = first + head;
                t.hint = gap + 1;
                const std::uint64_t second = t.Find(clusters - head);
                if (second == 0)
                    return false;
                if (!item.deleted) {
                    t.Mark(first, head, true, second);
                    t.Mark(second, clusters - head, true, 0xFFFFFFFF);
                }
                // Back to the gap, so a later item may fill it; the two halves stay apart all the
                // same.
                t.hint = gap;
            } else if (!item.deleted) {
                t.Mark(first, clusters, item.chained, 0xFFFFFFFF);
            } else {
                // The bitmap still shows these clusters as free, so moving the hint is what keeps
                // later items off them.
                t.hint = first + clusters;  // keep a deleted file's clusters as they were
            }
            // Old bytes here would be read as entries; a zero type byte marks where the folder's
            // entries end.
            if (item.directory)
                std::fill_n(t.bytes.begin() + static_cast<std::ptrdiff_t>(t.Cluster(first)), clusters * t.clusterSize, 0);
        }
        if (item.directory)
            folders[item.path] = Folder{t.Cluster(first), t.Cluster(first) + clusters * t.clusterSize};

        // A stated size changes the entry alone, as the clusters were counted from `size`. For a
        // folder it is ignored.
        const std::vector<std::uint8_t> set =
            MakeEntrySet({name, item.directory, item.chained, item.deleted,
                          item.statedSize != 0 && !item.directory ? item.statedSize : length, first});
        Folder& into = folders[parent];
        std::copy(set.begin(), set.end(), t.bytes.begin() + static_cast<std::ptrdiff_t>(into.slot));
        into.slot += set.size();
    }
    imagetools::WriteFile(path, t.bytes);
    return true;
}

}  // namespace exfatimages
