#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Hand-made FAT32 images that hostile cards have held: folders nested
// thousands deep, and boot records that claim far more than the drive has.
// Written directly, sector by sector, so that a tree 100,000 deep takes a
// moment to make; the files are sparse.
namespace deeptree {

// A FAT32 volume of 512-byte sectors and 1 KiB clusters without partition
// table: the root holds one folder, which holds the next, `depth` folders
// deep, and the deepest holds the file "END.TXT". Each folder's long name is
// `nameLength` characters (at most 255; 0 for short names alone) and ends in
// its level, "…-7"; its short name is "D" and seven digits. Folder k (1 to
// `depth`) is at cluster k + 2.
bool MakeDeepFat32(const std::string& path, std::size_t depth, std::size_t nameLength);

// The long name of folder `level` in such an image.
std::string DeepName(std::size_t level, std::size_t nameLength);

// A FAT32 boot sector with sectors per cluster `sectorsPerCluster`, 32
// reserved sectors, 2 FATs of `fatSectors` each and `totalSectors` in all, in
// an image of `imageBytes` bytes (its tail may hold much less than the boot
// record claims, as a partial dump does). FAT1's first sectors mark the root
// cluster 2 as its own chain.
bool MakeClaimingFat32(const std::string& path, std::uint64_t imageBytes, std::uint32_t totalSectors,
                       std::uint32_t fatSectors, std::uint8_t sectorsPerCluster);

}  // namespace deeptree
