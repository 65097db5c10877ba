#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/FatLayout.h"

// Recipes for the real exFAT images that tests are run on, made with the
// system's mkfs.exfat (exfatprogs) and sfdisk, and a small writer of the
// tests' own that puts files and folders into them: the tool itself never
// writes, and exfat-fuse would need root. Each returns false when a tool is
// missing or fails.
namespace exfatimages {

// mkfs.exfat, dump.exfat, fsck.exfat, sfdisk and truncate.
bool HaveTools();

// An exFAT volume of `megabytes` MiB without partition table, 512-byte
// sectors, clusters of `clusterSize` bytes ("4K", "32K" as mkfs.exfat reads it).
bool MakeSuperfloppy(const std::string& path, int megabytes, const char* clusterSize);

// A card of `megabytes` MiB with a master boot record whose first partition
// (type 7) starts at sector 2048 and holds an exFAT volume. The volume is made
// in a file of its own, left at `volumePath` for dump.exfat and fsck.exfat.
bool MakeCard(const std::string& path, const std::string& volumePath, int megabytes, const char* clusterSize);

// An exFAT volume for a drive of 4096-byte sectors, made through a loop
// device of that sector size; needs root. `reason` says why it failed.
bool MakeSuperfloppy4096(const std::string& path, int megabytes, const char* clusterSize, std::string& reason);

// The boot sector fields as dump.exfat reports them for a volume image.
struct Dumped {
    std::uint64_t volumeLength = 0;
    std::uint64_t fatOffset = 0;
    std::uint64_t fatLength = 0;
    std::uint64_t clusterHeapOffset = 0;
    std::uint64_t clusterCount = 0;
    std::uint64_t rootCluster = 0;
    unsigned sectorBits = 0;
    unsigned clusterBits = 0;  // sectors per cluster, as a shift
};
bool Dump(const std::string& volumePath, Dumped& dumped);
// The regions that the dumped fields give a volume at byte `volumeStart`,
// worked out here from the format's definitions; mkfs.exfat makes one FAT.
FatLayout ExpectedLayout(const Dumped& dumped, std::int64_t volumeStart);
// fsck.exfat without repair finds the volume clean.
bool Check(const std::string& volumePath);

// Writes into the root directory of the exFAT volume at byte `volumeStart` of
// the image, with times fixed at 2011/04/07 23:59:58, in this order:
//   "Long file name.txt"   5000 bytes in two clusters chained in the FAT
//   "日本語のファイル.txt"  6 bytes, no FAT chain
//   "Sub directory"        an empty folder of one cluster
//   "deleted me.bak"       a deleted file of 4 bytes
// Entry sets carry their SetChecksum and NameHash; the allocation bitmap and
// the FAT are kept right, so that fsck.exfat finds the volume clean. Needs
// clusters of at least 4 KiB and a root directory cluster with room.
bool AddSampleFiles(const std::string& path, std::int64_t volumeStart);

// One folder or file for AddTree.
struct TreeItem {
    std::u16string path;     // from the root, folders separated by '/'
    bool directory = false;
    std::uint64_t size = 0;  // a file's length; a folder gets the clusters its entries need
    bool chained = true;     // clusters chained in the FAT, else NoFatChain
    bool fragmented = false; // a chained file of two or more clusters split by a free cluster
    bool deleted = false;    // entries marked deleted, clusters left free
    // A file's length as its entry states it, where that is not `size`: a
    // hostile entry that claims more than its clusters hold. 0: `size`.
    std::uint64_t statedSize = 0;
};

// Writes the items, in order, into the exFAT volume at byte `volumeStart` of
// the image; a folder comes before what it holds. Entry sets carry their
// SetChecksum and NameHash, and the bitmap and the FAT are kept right, so
// that fsck.exfat finds the volume clean. File bytes are left as they were.
// False when the root directory's cluster or the volume has no room, or a
// parent folder is missing.
bool AddTree(const std::string& path, std::int64_t volumeStart, const std::vector<TreeItem>& items);

// An 8 MiB exFAT superfloppy of 4 KiB clusters whose one file, HUGE.BIN,
// states a size of 2^40 bytes in a single cluster: what a huge file looks
// like to the files window, on an image that costs nothing.
bool MakeTerabyteFile(const std::string& path);

}  // namespace exfatimages
