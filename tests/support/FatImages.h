#pragma once

#include <string>

// Recipes for the real FAT images that tests are run on, made with the
// system's mkfs.fat and sfdisk with fixed volume ids, so that every run gets
// the same bytes. Each returns false when a tool is missing or fails.
namespace fatimages {

// The tools the recipes need, for a test to skip on when they are missing.
bool HaveTools();

// A 1.44 MB FAT12 floppy without partition table: 512-byte sectors, 1 sector
// per cluster, 1 reserved sector, 2 FATs of 9 sectors, 224 root entries,
// 2880 sectors.
bool MakeFloppy12(const std::string& path);

// A 64 MiB card with a master boot record whose first partition (type 6)
// starts at sector 2048 and holds a FAT16 volume: 4 sectors per cluster,
// 4 reserved sectors, 2 FATs of 128 sectors, 512 root entries, 128992 sectors
// (mkfs.fat rounds the 129002 of the partition down to whole tracks).
bool MakeCard16(const std::string& path);

// A 48 MiB card with a master boot record whose first partition (type 0x0c)
// starts at sector 2048 and holds a FAT32 volume: 1 sector per cluster,
// 32 reserved sectors, 2 FATs of 741 sectors, 96256 sectors, root cluster 2.
bool MakeCard32(const std::string& path);

// A 32 MiB FAT16 volume without partition table for a drive of 4096-byte
// sectors: 1 sector per cluster, 1 reserved sector, 2 FATs of 4 sectors,
// 512 root entries, 8192 sectors. mkfs.fat puts the 0x55 0xAA signature at
// bytes 510 and 511 only, not at the end of the 4096-byte sector.
bool MakeBigSector16(const std::string& path);

// Huge cards, sparse but for their partition table and a 64 MiB FAT16 volume
// at the far end (4 sectors per cluster, 4 reserved sectors, 2 FATs, 512
// root entries), whose region addresses take eleven hexadecimal digits:
// 2 TiB with a master boot record whose first partition (type 6) is the last
// one it can place, from sector 4294836224 (byte 0x1fffc000000); 4 TiB with
// a GUID partition table whose one partition starts at sector 8589672448
// (byte 0x3fff8000000).
bool MakeFarCard2TiB(const std::string& path);
bool MakeFarCard4TiB(const std::string& path);

}  // namespace fatimages
