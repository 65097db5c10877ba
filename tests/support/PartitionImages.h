#pragma once

#include <cstdint>
#include <string>

// Recipes for real partitioned images, made at test time with sfdisk,
// mkfs.fat (--offset) and mkfs.exfat (in a file of its own, then copied in
// at the partition's start), with fixed disk and partition GUIDs and volume
// ids. Each returns false when a tool fails; `HaveTools` says whether all are
// there. Sectors are 512 bytes unless a recipe says otherwise.
namespace partitionimages {

bool HaveTools();

// 52 MiB (106496 sectors), GPT as macOS lays out a card:
//   1  EFI System            2048, 69632 sectors   "EFI System Partition"  FAT32, 1 sector per cluster
//   2  Microsoft basic data  71680, 32768 sectors  "Untitled"              exFAT, 4 KiB clusters
bool MakeMacLike(const std::string& path);

// 70 MiB (143360 sectors), GPT as Windows lays out a disk:
//   1  Microsoft reserved    2048, 32768 sectors   "Microsoft reserved partition"  (zeros)
//   2  Microsoft basic data  34816, 98304 sectors  "Basic data partition"          FAT32, 1 sector per cluster
bool MakeWindowsLike(const std::string& path);

// MakeWindowsLike with one byte of the primary header's disk GUID changed,
// so that its CRC fails; with `backupToo`, the backup header's as well.
bool MakeCorruptedGpt(const std::string& path, bool backupToo);

// A GPT made for a 16 MiB card (32768 sectors) and copied onto a 64 MiB one
// (131072 sectors), as a card image written to a larger card: the backup
// header stays at LBA 32767, which the primary's AlternateLBA names, and the
// end of the disk holds zeros. With `primaryCorrupted`, one byte of the
// primary header's disk GUID is changed, so that its CRC fails.
//   1  Microsoft basic data  2048, 16384 sectors  "Grown card"  FAT16, 1 sector per cluster
bool MakeGrownGpt(const std::string& path, bool primaryCorrupted);

// 32 MiB, MBR (disk id 0x4d6f7276):
//   1  0x83  2048, 8192 sectors    (zeros)
//   2  0x06  10240, 55296 sectors  FAT16, 4 sectors per cluster
bool MakeMbrFatInSecond(const std::string& path);

// 32 MiB, MBR with an extended partition, whose boot records sfdisk puts at
// its start (10240) and at 28672:
//   1  0x83  2048, 8192 sectors    (zeros)
//   2  0x05  10240, 55296 sectors  the extended partition
//   5  0x06  12288, 16384 sectors  FAT16, 2 sectors per cluster
//   6  0x01  30720, 34816 sectors  FAT12, 16 sectors per cluster
bool MakeMbrWithLogical(const std::string& path);

// 32 MiB of 4096-byte sectors (8192), GPT made through a loop device of that
// sector size; needs root, `reason` says why it failed:
//   1  Microsoft basic data  256, 4096 sectors  "exFAT 4K"  exFAT, 4 KiB clusters
// sfdisk signs the protective MBR at byte 510 only; with `signedAtEnd` the
// recipe signs it at the end of the sector as well.
bool MakeGpt4096(const std::string& path, bool signedAtEnd, std::string& reason);

}  // namespace partitionimages
