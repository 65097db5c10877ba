/*
 * The image is opened and walked, the walk is turned into a map of the bytes to rescue, and the
 * map is written out as text. The first step that fails ends the run with its reason on standard
 * error. No later step runs then, so a failure before the write leaves no output.
 */
#include "DomainMapfileCommand.h"

#include <cstdio>
#include <string>

#include "UserFile.h"
#include "WalkedImage.h"
#include "mapfile/DomainMapfile.h"
#include "mapfile/MapfileWriter.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/text/ControlCharacters.h"

namespace {

constexpr int kWritten = 0;
constexpr int kIncomplete = 1;
constexpr int kCannot = 2;

int Cannot(const std::string& reason)
{
    PutShownLine(stderr, "morvane: " + reason);
    return kCannot;
}

}  // namespace

int RunDomainMapfileCommand(const CommandLine& commandLine)
{
    // At least one file must have been given: the first entry is read without a check.
    const std::string& image = commandLine.files[0];
    const bool used = commandLine.stage == CommandLine::Stage::Used;
    // No window waits on the device worker: its calls run right here.
    const CInlineDeviceCalls inlineCalls;
    CWalkedImage walked;
    std::string reason;
    if (!walked.Open(image, commandLine.sectorSize, reason))
        return Cannot(reason);
    CMapfile domain;
    if (!DomainMapfile(walked.GetWalk(), walked.GetFacts(), used ? DomainStage::kUsed : DomainStage::kMetadata, domain))
        return Cannot(image + ": holds no FAT or exFAT volume");
    // The writer turns control characters of the note into '?', so the
    // image's name cannot end the comment line.
    const std::string note = std::string("Domain mapfile of ") + image + ", stage " + (used ? "used" : "metadata") +
                             ": ddrescue -m rescues its '+' blocks";
    const std::string text = WriteMapfile(domain, note);
    if (!WriteUserFile(commandLine.to, text, image, reason))
        return Cannot(commandLine.to + ": " + reason);
    // Asked only after the write, so that a volume read in part still gets its mapfile; the status
    // and the count on standard error tell that it may fall short.
    if (!walked.IsComplete()) {
        PutShownLine(stderr, "morvane: " + image + ": " + std::to_string(walked.GetUnreadableSectors()) +
                                 " sectors of its folders or FATs could not be read: the domain may miss what they hold");
        return kIncomplete;
    }
    return kWritten;
}
