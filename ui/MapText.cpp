/*
 * Holds the map window's style and name tables and builds its texts from them. The tables are
 * constant and indexed by cluster state or region style, so the letter in a cluster's style is
 * also the one the legend prints. RegionStyleOf picks the index into what RegionStyles returns,
 * and the text functions take number, status and path formatting from the other text helpers.
 */
#include "MapText.h"

#include "FileRowText.h"
#include "Formatting.h"
#include "files/CFileWalk.h"
#include "files/PathRows.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// The order must follow the values of ClusterState, as must kStateNames and kColourNames:
// LegendText reads all three at one index, so a state moved in only one table would pair its
// letter with another state's word.
constexpr PictureCellStyle kClusterStyles[kClusterStateCount] = {
    {RGB(229, 229, 229), '.'},  // free
    {RGB(127, 127, 127), '?'},  // unknown
    {RGB(0, 205, 205), 'g'},    // guess
    {RGB(0, 205, 0), 'F'},      // file
    {RGB(92, 92, 255), 'D'},    // folder
    {RGB(255, 255, 0), 'L'},    // lost
    {RGB(205, 0, 0), 'B'},      // bad in the FAT
    {RGB(255, 0, 255), 'X'},    // cross-linked
    {RGB(255, 0, 0), 'U'},      // unreadable in the mapfile
};

// Each value is an index into kRegionStyles, so the two orders change together: kOddFat is 2, the
// orange 'F'.
enum RegionStyle : std::uint8_t { kPartitionTable, kReserved, kOddFat, kEvenFat, kFixedRoot, kUnreadable };

constexpr PictureCellStyle kRegionStyles[] = {
    {RGB(112, 128, 144), 'P'}, {RGB(0, 128, 128), 'B'}, {RGB(255, 140, 0), 'F'},
    {RGB(160, 82, 45), 'f'},   {RGB(0, 0, 238), 'R'},   {RGB(255, 0, 0), 'U'},
};

constexpr const char* kStateNames[kClusterStateCount] = {
    "空き", "不明", "削除の推定", "ファイル", "フォルダ", "失われた", "FAT で不良", "交差リンク", "mapfile で読めない",
};

constexpr const char* kColourNames[kClusterStateCount] = {
    "薄灰", "灰", "水色", "緑", "青", "黄", "暗赤", "紫", "赤",
};

// The legend's order: what matters most first.
constexpr ClusterState kLegendOrder[] = {
    ClusterState::kMapfileBad, ClusterState::kCrossLinked, ClusterState::kFatBad,
    ClusterState::kLost,       ClusterState::kFolder,      ClusterState::kFile,
    ClusterState::kGuess,      ClusterState::kUnknown,     ClusterState::kFree,
};

// Runs named before the rest are counted.
constexpr std::size_t kRunsNamed = 3;

}  // namespace

std::span<const PictureCellStyle> ClusterStyles()
{
    return kClusterStyles;
}

std::span<const PictureCellStyle> RegionStyles()
{
    return kRegionStyles;
}

std::uint8_t RegionStyleOf(const PictureRegion& region)
{
    // Unreadable outranks the kind, so a damaged FAT gets 'U' and not 'F' or 'f'.
    if (region.unreadable)
        return kUnreadable;
    switch (region.region.kind) {
    case RegionKind::kPartitionTable: return kPartitionTable;
    case RegionKind::kReserved: return kReserved;
    // The index is the number RegionText prints, so FAT1 and FAT3 are odd and FAT2 is even.
    case RegionKind::kFat: return region.region.index % 2 == 1 ? kOddFat : kEvenFat;
    case RegionKind::kFixedRoot: return kFixedRoot;
    }
    return kReserved;
}

CString ClusterStateText(ClusterState state)
{
    // A value past the last state would read beyond kStateNames, so it gives an empty text
    // instead.
    return IndexOf(state) < kClusterStateCount ? ResourceText(kStateNames[IndexOf(state)]) : CString();
}

CString LegendText(const std::array<std::uint64_t, kClusterStateCount>& counts)
{
    CString text;
    for (std::size_t i = 0; i < std::size(kLegendOrder); ++i) {
        // The counts are ordered by state, not by place in the legend, so the place is translated
        // before any table is read.
        const std::size_t state = IndexOf(kLegendOrder[i]);
        // Entries 3 and 6 begin a new line and the others follow after spaces, so the nine states
        // make three lines of three.
        if (i > 0)
            text += i % 3 == 0 ? "\n" : "   ";
        text += CString::Format("%c ", kClusterStyles[state].letter);
        text += ResourceText(kColourNames[state]);
        text += " ";
        text += ResourceText(kStateNames[state]);
        text += " ";
        text += FormatGroupedUnsigned(counts[state]);
    }
    return text;
}

CString RegionText(const VolumeRegion& region)
{
    switch (region.kind) {
    case RegionKind::kPartitionTable: return ResourceText("パーティションテーブル");
    case RegionKind::kReserved: return ResourceText("予約領域");
    case RegionKind::kFat: return CString::Format("FAT%u", region.index);
    case RegionKind::kFixedRoot: return ResourceText("ルートフォルダ");
    }
    return CString();
}

CString AffectedRunsText(const AffectedList& list, const AffectedItem& item)
{
    CString text;
    const std::span<const AffectedRun> runs = list.GetRuns(item);
    for (std::size_t i = 0; i < runs.size() && i < kRunsNamed; ++i) {
        if (i > 0)
            text += ", ";
        text += "0x";
        text += FormatAddress(runs[i].pos);
        text += " +";
        text += FormatGrouped(runs[i].size);
        text += " ";
        text += MapfileStatusText(runs[i].status);
    }
    // Of five runs the first three are written out and the tail counts 2; with exactly three there
    // is no tail.
    if (runs.size() > kRunsNamed) {
        text += ResourceText(" ほか ");
        text += FormatGroupedUnsigned(runs.size() - kRunsNamed);
    }
    return text;
}

CString MapPathText(const CFileWalk& walk, std::uint32_t row)
{
    // Three dots rather than "…", which a terminal of East Asian width
    // draws two cells wide.
    constexpr std::size_t kShownPathBytes = 160;
    // Control characters are expanded after the path is shortened, each from one byte to four, so
    // the text can outgrow kShownPathBytes.
    return ShowControls(PathText(walk, row, kShownPathBytes, "..."));
}
