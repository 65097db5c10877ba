/*
 * Saves files or one byte range from an image without a window. The image is probed and the
 * destination checked and opened; then a list of plans is built, either one for the range or those
 * the planner makes from a walk of the volume. A single job carries out the whole list, whichever
 * way it was built. Its results become the lines on standard output, the report and the exit
 * status. Disk, source, walk and destination are shared by reference, so they must outlive the
 * steps that use them.
 */
#include "ExportCommand.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramDevices.h"
#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/text/CodePage.h"
#include "platform/text/ControlCharacters.h"
#include "recover/CRecoverJob.h"
#include "recover/CRecoverPlanner.h"
#include "recover/JsonText.h"
#include "recover/RecoverPlan.h"
#include "recover/SafeDestination.h"
#include "recover/UserRights.h"

namespace {

constexpr int kClean = 0;
// Set while the results are gone through, and returned only when no later step ends in kCannot.
constexpr int kFindings = 1;
constexpr int kCannot = 2;

int Cannot(const std::string& reason)
{
    PutShownLine(stderr, "morvane: " + reason);
    return kCannot;
}

// Shown first, so that a name from the card reaches no terminal as an escape.
std::string JsonString(std::string_view text)
{
    return JsonQuoted(ShowControlCharacters(text));
}

// Builds one line without its line end, which the caller adds. In JSON the two elided keys appear
// only when true, while the other keys are present for every file.
std::string FileLine(const SavedFile& saved, bool json)
{
    if (json)
        return "{\"path\":" + JsonString(saved.path) + (saved.pathElided ? ",\"path_elided\":true" : "") +
               ",\"target\":" + JsonString(saved.target) + (saved.targetElided ? ",\"target_elided\":true" : "") + ",\"way\":\"" +
               RecoverWayName(saved.way) + "\",\"guessed\":" + (saved.guessed ? "true" : "false") + ",\"size\":" +
               std::to_string(saved.size) + ",\"unreadable_bytes\":" + std::to_string(saved.unreadableBytes) +
               ",\"sha256\":" + JsonString(saved.sha256) + ",\"complete\":" + (saved.complete ? "true" : "false") +
               ",\"stopped\":" + (saved.stopped ? "true" : "false") + ",\"name_change\":" + JsonString(saved.nameChange) +
               ",\"error\":" + JsonString(saved.error) + "}";
    // An empty hash becomes "-", so that the last of the five columns is never blank. The path has
    // its control characters shown, so a tab in a name cannot pass for a column break.
    return ShowControlCharacters(saved.path) + '\t' + RecoverWayName(saved.way) + '\t' + std::to_string(saved.size) +
           '\t' + std::to_string(saved.unreadableBytes) + '\t' + (saved.sha256.empty() ? "-" : saved.sha256);
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // FAT names are found without regard to the case of A-Z.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The row of a path given on the command line (UTF-8, '/' between names);
// a live row before a deleted one of the same name.
bool FindRow(const CFileWalk& walk, const std::string& path, std::uint32_t& found)
{
    // Row names are compared as multibyte text, so the path is converted once, before it is split.
    const std::string wanted = Utf8ToMultiByte(path);
    // Row 0 is the root. Each name found moves `at` one level down, so a path without names, such
    // as "/", gives the root itself.
    std::uint32_t at = 0;
    std::size_t start = 0;
    while (start < wanted.size()) {
        // The min turns "not found" into the end of the text. For "DCIM/A.JPG" the first slash is
        // at 4 and the next name starts at 5; the second search gives 10, start becomes 11 and the
        // loop ends.
        const std::size_t slash = std::min(wanted.find('/', start), wanted.size());
        const std::string_view name = std::string_view(wanted).substr(start, slash - start);
        start = slash + 1;
        // Leading, doubled and trailing slashes give empty names, which are passed over.
        if (name.empty())
            continue;
        bool have = false;
        std::uint32_t best = 0;
        for (std::size_t r = 1; r < walk.GetRowCount(); ++r) {
            if (walk.GetParent(r) != at || !SameName(walk.GetName(r), name))
                continue;
            // A later row replaces the best only when it is live and the best is deleted; among
            // equals the first one stays.
            if (!have || (walk.GetRow(best).IsDeleted() && !walk.GetRow(r).IsDeleted()))
                best = static_cast<std::uint32_t>(r);
            have = true;
        }
        if (!have)
            return false;
        at = best;
    }
    found = at;
    return true;
}

}  // namespace

int RunExportCommand(const CommandLine& commandLine)
{
    if (commandLine.files.empty() || commandLine.to.empty())
        return Cannot("--export needs an IMAGE and --to");
    const std::string& image = commandLine.files[0];
    const CInlineDeviceCalls inlineCalls;
    CFatDisk disk;
    DriveInfo drive;
    std::string reason;
    if (!ProbeImage(image, commandLine.sectorSize, disk, drive, reason))
        return Cannot(reason);

    std::string why;
    // Checked before the destination is opened, because opening may already make the folder.
    if (!CheckDestination(commandLine.to, image, why))
        return Cannot("will not save there: " + why);
    // A range goes into a file of its own name; files into a folder.
    std::string folder = commandLine.to;
    std::string rangeName;
    if (commandLine.hasRange) {
        const std::filesystem::path to(commandLine.to);
        // "/a/b.bin" gives the folder "/a" and the name "b.bin"; a bare "b.bin" gives the folder
        // ".". A path ending in a slash has no file name and is refused.
        rangeName = to.filename().string();
        folder = to.has_parent_path() ? to.parent_path().string() : ".";
        if (rangeName.empty() || rangeName == "." || rangeName == "..")
            return Cannot("--to " + commandLine.to + ": a file name is needed for a range");
    }
    std::string error;
    // DIR is made when it does not exist, as the user who started the program.
    std::unique_ptr<IRecoverDestination> destination = OpenUserDestination(folder, !commandLine.hasRange, error);
    if (!destination)
        return Cannot(error);

    const VolumeFacts facts = disk.GetVolumeFacts();
    CDiskWalkSource source(disk);
    std::vector<FilePlan> plans;
    auto walk = std::make_unique<CFileWalk>();
    if (commandLine.hasRange) {
        FilePlan plan;
        // The length is compared with what is left after the start, as start plus length could
        // overflow. On a drive of 1000 bytes, start 900 leaves 100, so a length of 200 is refused.
        // The start is tested first, which keeps the subtraction from wrapping.
        if (commandLine.rangeLength == 0 || commandLine.rangeStart >= static_cast<std::uint64_t>(drive.diskSize) ||
            commandLine.rangeLength > static_cast<std::uint64_t>(drive.diskSize) - commandLine.rangeStart ||
            !PlanRange(static_cast<std::int64_t>(commandLine.rangeStart), static_cast<std::int64_t>(commandLine.rangeLength), plan))
            return Cannot("the range does not lie inside " + image + " (" + std::to_string(drive.diskSize) + " bytes)");
        plan.target = rangeName;
        plans.push_back(std::move(plan));
    } else {
        if (!facts.layout.valid || !walk->Start(source, facts.layout))
            return Cannot(image + ": no FAT or exFAT volume whose files can be read");
        // The planner works from the finished walk, so it is stepped to its end first.
        while (walk->Step()) {
        }
        CRecoverPlanner planner(*walk, source, facts);
        // The image is the first entry, so a size of 1 means that no PATH was given and the whole
        // tree is planned from the root.
        if (commandLine.files.size() == 1) {
            planner.PlanTree(0, commandLine.deleted, plans);
        } else {
            for (std::size_t i = 1; i < commandLine.files.size(); ++i) {
                std::uint32_t row = 0;
                if (!FindRow(*walk, commandLine.files[i], row))
                    return Cannot(commandLine.files[i] + ": no such path on the volume");
                // A file named outright is planned even when it is deleted; the deleted option is
                // passed on only for trees.
                if (!walk->GetRow(row).IsDirectory()) {
                    FilePlan plan;
                    if (planner.PlanRow(row, plan))
                        plans.push_back(std::move(plan));
                    continue;
                }
                // A folder with everything below it, at its place in the tree.
                std::vector<FilePlan> below;
                planner.PlanTree(row, commandLine.deleted, below);
                FilePlan self;
                // The parent's plan serves only for its target, which becomes the prefix. For
                // DCIM/100A, a target "100A/x" becomes "DCIM/100A/x". A folder right under the
                // root needs no prefix, and neither does the root.
                const std::uint32_t parent = row == 0 ? 0 : walk->GetParent(row);
                std::string above;
                if (parent != 0 && planner.PlanRow(parent, self))
                    above = self.target + '/';
                // The tree's plans name their folder's plan by its index.
                const std::size_t offset = plans.size();
                // With 3 plans already in the list, parent index 0 of this tree becomes 3.
                // kNoParentPlan is left alone, since adding to it would make it look like an
                // index.
                for (FilePlan& plan : below) {
                    if (plan.parent != kNoParentPlan)
                        plan.parent += offset;
                    if (!plan.target.empty())
                        plan.target.insert(0, above);
                    plans.push_back(std::move(plan));
                }
            }
        }
    }

    CRecoverJob job;
    // There is no window to ask in, so a name that exists already is answered with keeping both.
    job.onConflict = [](const std::string&) { return IRecoverDestination::Conflict::kKeepBoth; };
    job.Start(source, std::move(plans), *destination, nullptr);
    while (job.Step()) {
    }
    int status = kClean;
    bool anySaved = false;
    bool anyFailed = false;
    std::string out;
    // Folders get no line and do not affect the status. A file with an error is named on standard
    // error and still gets its line on standard output.
    for (const SavedFile& saved : job.GetSaved()) {
        if (saved.directory)
            continue;
        if (!saved.error.empty()) {
            anyFailed = true;
            PutShownLine(stderr, "morvane: " + saved.path + ": " + saved.error);
        } else {
            anySaved = true;
        }
        if (!saved.complete || saved.guessed)
            status = kFindings;
        out += FileLine(saved, commandLine.json);
        out += '\n';
    }
    // The flush makes an error in buffered output, such as a full disk, show up here while the
    // status can still tell of it.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return Cannot("the lines could not be written to standard output");
    // The report takes the volume's offset on the drive, or 0 when no volume start is known, as
    // can happen when saving a range.
    VolumeStart start;
    disk.GetVolumeStart(start);
    if (!job.WriteReport(*destination, DescribeSource(image, drive.diskSize, start.valid ? start.offset : 0), error))
        return Cannot("the report could not be written: " + error);
    // Two failed files and one saved keep the status from the loop; three failed and none saved
    // give kCannot. An empty list of results is not a failure.
    if (anyFailed && !anySaved)
        return Cannot("nothing could be saved");
    return status;
}
