/*
 * Checks the FAT or exFAT volume in each given image and prints the findings. RunCheckCommand
 * registers all images as drives first, then takes them in order: CheckImage probes the drive,
 * runs the check to its end and appends one line per finding to a string, which is written before
 * the next image starts. An image that cannot be checked leaves a reason on standard error and
 * does not stop the others. The worst result of all images becomes the exit status.
 */
#include "CheckCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramDevices.h"
#include "check/CVolumeCheck.h"
#include "disk/CFatDisk.h"
#include "disk/CRawDisk.h"
#include "files/CDiskWalkSource.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/text/CodePage.h"
#include "platform/text/ControlCharacters.h"
#include "recover/JsonText.h"

namespace {

// The numeric order matters: RunCheckCommand joins the results with std::max, so a worse outcome
// needs a higher number.
constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kCannot = 2;

const char* SeverityName(CheckSeverity severity)
{
    switch (severity) {
    case CheckSeverity::kError:
        return "error";
    case CheckSeverity::kWarning:
        return "warning";
    case CheckSeverity::kInfo:
        break;
    }
    return "info";
}

// A text as shown: UTF-8 with its control characters made visible, so that
// a name from a card can never pass for a tab, a line or an escape.
std::string JsonString(const std::string& utf8)
{
    return JsonQuoted(ShowControlCharacters(utf8));
}

// The two forms differ in more than syntax: length and cluster appear in JSON alone, and the
// address is hexadecimal in the tabbed form but decimal in JSON, so 512 is "200" in one and 512 in
// the other.
std::string FindingLine(const std::string& image, const CheckFinding& f, bool json)
{
    // Without a path the string stays empty. The tabbed line then has an empty column and keeps
    // its five fields, while JSON says null.
    const std::string path = f.hasPath ? MultiByteToUtf8(f.path) : std::string();
    if (json)
        return "{\"image\":" + JsonString(image) + ",\"severity\":\"" +
               SeverityName(f.severity) + "\",\"kind\":" + JsonString(f.kind) + ",\"address\":" + std::to_string(f.address) +
               ",\"length\":" + std::to_string(f.length) +
               ",\"cluster\":" + (f.hasCluster ? std::to_string(f.cluster) : std::string("null")) +
               ",\"path\":" + (f.hasPath ? JsonString(path) : std::string("null")) + ",\"message\":" + JsonString(f.message) +
               "}";
    // A 64-bit address takes at most 16 hexadecimal digits and the terminator, which fits.
    char address[24];
    std::snprintf(address, sizeof address, "%llx", static_cast<unsigned long long>(f.address));
    return std::string(SeverityName(f.severity)) + '\t' + address + '\t' + ShowControlCharacters(f.kind) + '\t' +
           ShowControlCharacters(path) + '\t' + ShowControlCharacters(f.message);
}

int Cannot(const std::string& reason)
{
    PutShownLine(stderr, "morvane: " + reason);
    return kCannot;
}

// Each failure returns before anything is appended to out, so an image that gives status 2 adds no
// finding lines.
int CheckImage(const std::string& image, const RegisteredFile& registered, bool json, std::string& out)
{
    // An empty drive name marks an image that could not be registered; the reason comes with it.
    if (registered.driveName.IsEmpty())
        return Cannot(image + ": " + registered.reason);
    CFatDisk disk;
    if (!disk.Probe(registered.driveName))
        return Cannot(image + ": cannot be read");
    const VolumeFacts facts = disk.GetVolumeFacts();
    if (!facts.layout.valid)
        return Cannot(image + ": holds no FAT or exFAT volume");
    CDiskWalkSource source(disk);
    CVolumeCheck check;
    if (!check.Start(source, facts))
        return Cannot(image + ": holds no FAT or exFAT volume that can be checked");
    // The work happens in Step itself, called until it returns false. The findings are read only
    // after that.
    while (check.Step()) {
    }
    int status = kClean;
    for (const CheckFinding& f : check.GetFindings()) {
        // Findings of mere information are printed but leave the status alone, so an image with
        // nothing else still counts as 0.
        if (f.severity != CheckSeverity::kInfo)
            status = kFound;
        out += FindingLine(image, f, json);
        out += '\n';
    }
    return status;
}

}  // namespace

int RunCheckCommand(const CommandLine& commandLine)
{
    // No window waits on the device worker: its calls run right here.
    const CInlineDeviceCalls inlineCalls;
    // The sector size goes in before the images are registered; 0 means that the option was not
    // given.
    InstallProgramDevices().imageFiles.SetSectorSize(commandLine.sectorSize);
    const std::vector<RegisteredFile> registered = CRawDisk::AddImageFiles(commandLine.files);
    int status = kClean;
    for (std::size_t i = 0; i < commandLine.files.size(); ++i) {
        std::string out;
        // Results are matched to the images by position, and an image beyond the end of the
        // results is reported as one that cannot be opened.
        const int result = i < registered.size() ? CheckImage(commandLine.files[i], registered[i], commandLine.json, out)
                                                 : Cannot(commandLine.files[i] + ": cannot be opened");
        // Keeps the worst status: results of 2, 0 and 1 for three images give 2.
        status = std::max(status, result);
        // Failed output ends the whole command, and the images after this one are not checked.
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
            return Cannot("the findings could not be written to standard output");
    }
    return status;
}
