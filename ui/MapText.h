#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "mapfile/AffectedFiles.h"
#include "mapfile/CClusterPicture.h"
#include "platform/dialog/PictureMessages.h"
#include "platform/text/CString.h"

class CFileWalk;

// The texts and styles of the map window, code page 932.
//
// Each state of a cluster has a colour (the desktop's square; a terminal
// with colours draws a block of the nearest of its colours) and a letter (a
// terminal without colours):
//
//   U  red           unreadable or bad in the mapfile
//   X  magenta       cross-linked
//   B  dark red      bad in the FAT
//   L  yellow        lost
//   D  blue          folder
//   F  green         file
//   g  cyan          a deleted file's guess
//   ?  grey          unknown (its FAT sector could not be read)
//   .  light grey    free
//
// The band of regions before the data area has its own, a region each:
//
//   P  slate         the partition table's sector, before a partition
//   B  dark cyan     the reserved region: boot sector, FSInfo, exFAT's boot region
//   F  orange        FAT1, FAT3, ...
//   f  brown         FAT2, ...: a FAT beside another shows apart from it
//   R  blue          the fixed root folder of FAT12 and FAT16
//   U  red           a region the mapfile marks unreadable or bad anywhere

// Indexed by ClusterState.
std::span<const PictureCellStyle> ClusterStyles();
// Indexed by RegionStyleOf.
std::span<const PictureCellStyle> RegionStyles();
std::uint8_t RegionStyleOf(const PictureRegion& region);

// "mapfile で読めない", "交差リンク", ..., "空き".
CString ClusterStateText(ClusterState state);
// The legend: each state with its letter, its colour's name and its count
// of clusters, three states a line.
CString LegendText(const std::array<std::uint64_t, kClusterStateCount>& counts);
// "予約領域", "FAT2", "ルートフォルダ", "パーティションテーブル".
CString RegionText(const VolumeRegion& region);
// An affected item's runs: "0x00012000 +4,096 - 読めない, ..." up to a few,
// then how many more.
CString AffectedRunsText(const AffectedList& list, const AffectedItem& item);

// The path of a row of the walk as the map window shows it: in about 160
// bytes, its first folder, "..." and its last names, the name always whole,
// control characters shown; for a folder 100,000 deep as for any other.
CString MapPathText(const CFileWalk& walk, std::uint32_t row);
