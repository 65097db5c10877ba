/*
 * Lists the regions, files and folders of a disk image that are hit by areas a ddrescue mapfile
 * does not mark finished. The mapfile is read, the image is opened and walked, AffectedFiles joins
 * the two into a list, and ItemLine turns each item into one tab-separated or JSON line. The lines
 * gather in one string that is written in a single call at the end. Complaints go to standard
 * error, so standard output holds item lines alone.
 */
#include "AffectedCommand.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "WalkedImage.h"
#include "mapfile/AffectedFiles.h"
#include "mapfile/MapfileFile.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/text/CodePage.h"
#include "platform/text/ControlCharacters.h"

namespace {

constexpr int kNothingHit = 0;
constexpr int kFindings = 1;
constexpr int kCannot = 2;

// Prints the reason and hands back status 2 in one step, so that a failing check can end the
// command with a single return.
int Cannot(const std::string& reason)
{
    PutShownLine(stderr, "morvane: " + reason);
    return kCannot;
}

// Stable words for the regions, the same in both forms of output.
const char* RegionName(const VolumeRegion& region)
{
    switch (region.kind) {
    case RegionKind::kPartitionTable:
        return "partition_table";
    case RegionKind::kReserved:
        return "boot_region";
    case RegionKind::kFat:
        return nullptr;  // "fat" and its number
    case RegionKind::kFixedRoot:
        return "fixed_root";
    }
    // Reached only for a kind the switch does not name, so the result is null for a FAT and for
    // nothing else.
    return "region";
}

std::string RegionText(const VolumeRegion& region)
{
    const char* name = RegionName(region);
    // The null test must come first, because a std::string cannot be built from a null pointer. A
    // FAT with index 1 becomes "fat1".
    return name != nullptr ? std::string(name) : "fat" + std::to_string(region.index);
}

// The row's path from the root, code page 932 as UTF-8, control characters
// shown: a name on a card is data and never reaches the terminal raw.
std::string PathText(const CFileWalk& walk, std::size_t row)
{
    const CString path = walk.GetPath(row);
    const std::string utf8 = MultiByteToUtf8(path.View());
    // Row 0 keeps its path as it is. Another row gets a leading slash unless it has one, so
    // "DCIM/A.JPG" becomes "/DCIM/A.JPG".
    return ShowControlCharacters(row == 0 || utf8.starts_with('/') ? utf8 : "/" + utf8);
}

// A text already shown, so that only the quote and the backslash need
// escaping.
std::string JsonString(std::string_view shown)
{
    std::string out = "\"";
    for (const char c : shown) {
        // JSON forbids raw control characters in a string, and this loop does not look for them: a
        // caller must pass text that went through ShowControlCharacters.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

const char* KindText(const AffectedItem& item, const CFileWalk& walk)
{
    if (item.isRegion)
        return "region";
    return walk.GetRow(item.row).IsDirectory() ? "folder" : "file";
}

// Builds one item's line without its line end. The image name is used in the JSON form alone, and
// must come with its control characters already shown, as JsonString expects.
std::string ItemLine(const AffectedList& list, const AffectedItem& item, const CFileWalk& walk,
                     const std::string& shownImage, bool json)
{
    // The row is looked up only when the item is no region; a region therefore counts as live.
    const bool deleted = !item.isRegion && walk.GetRow(item.row).IsDeleted();
    const std::string name = item.isRegion ? RegionText(item.region) : PathText(walk, item.row);
    std::string line;
    char number[64];
    if (json) {
        line = "{\"image\":" + JsonString(shownImage) + ",\"kind\":\"" + KindText(item, walk) + "\",\"path\":" +
               (item.isRegion ? std::string("null") : JsonString(name)) + ",\"region\":" +
               (item.isRegion ? JsonString(name) : std::string("null")) +
               ",\"metadata\":" + (item.metadata ? "true" : "false") + ",\"deleted\":" + (deleted ? "true" : "false") +
               ",\"bytes\":" + std::to_string(item.bytes) + ",\"runs\":[";
        bool first = true;
        for (const AffectedRun& run : list.GetRuns(item)) {
            std::snprintf(number, sizeof number, "%s{\"pos\":%" PRId64 ",\"size\":%" PRId64 ",\"status\":\"%c\"}",
                          first ? "" : ",", run.pos, run.size, static_cast<char>(run.status));
            line += number;
            first = false;
        }
        return line + "]}";
    }
    line = std::string(KindText(item, walk)) + '\t' + name + '\t' + (item.metadata ? "metadata" : "data") + '\t' +
           (deleted ? "deleted" : "live") + '\t' + std::to_string(item.bytes) + '\t';
    bool first = true;
    for (const AffectedRun& run : list.GetRuns(item)) {
        // Positions and sizes are hexadecimal here but decimal in the JSON form: a run at 512 of
        // 1024 bytes with status '-' reads "200+400:-". A space goes before every run but the
        // first.
        std::snprintf(number, sizeof number, "%s%" PRIx64 "+%" PRIx64 ":%c", first ? "" : " ",
                      static_cast<std::uint64_t>(run.pos), static_cast<std::uint64_t>(run.size),
                      static_cast<char>(run.status));
        line += number;
        first = false;
    }
    return line;
}

}  // namespace

int RunAffectedCommand(const CommandLine& commandLine)
{
    // Both elements exist because ParseCommandLine refuses --affected unless exactly two files are
    // given; another caller must keep to that.
    const std::string& image = commandLine.files[0];
    const std::string& mapfilePath = commandLine.files[1];
    // Read first: a refused mapfile costs no walk of the card.
    CMapfile mapfile;
    MapfileError error;
    if (!ReadMapfileFile(mapfilePath, mapfile, error))
        return Cannot(mapfilePath + ": " + error.message);

    // No window waits on the device worker: its calls run right here.
    const CInlineDeviceCalls inlineCalls;
    CWalkedImage walked;
    std::string reason;
    if (!walked.Open(image, commandLine.sectorSize, reason))
        return Cannot(reason);
    AffectedList list;
    if (!AffectedFiles(walked.GetWalk(), walked.GetFacts(), mapfile, list))
        return Cannot(image + ": holds no FAT or exFAT volume");

    const std::string shownImage = ShowControlCharacters(image);
    std::string out;
    for (const AffectedItem& item : list.items) {
        out += ItemLine(list, item, walked.GetWalk(), shownImage, commandLine.json);
        out += '\n';
    }
    // The flush is checked too, since buffered output may fail only when it reaches a full disk or
    // a closed pipe.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return Cannot("the lines could not be written to standard output");
    // An incomplete walk gives status 1 even when the list is empty, because a hit file may lie in
    // a folder that could not be read. The lines found so far are already written by then.
    if (!walked.IsComplete()) {
        PutShownLine(stderr, "morvane: " + image + ": " + std::to_string(walked.GetUnreadableSectors()) +
                                 " sectors of its folders or FATs could not be read: files may be missing");
        return kFindings;
    }
    return list.items.empty() ? kNothingHit : kFindings;
}
