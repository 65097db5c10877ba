/*
 * Mounts an image file as a test drive, runs the volume check over it and turns the findings into
 * text and verdicts a test can compare. CheckImage probes the disk, hands its facts and a sector
 * source to the check, steps it and copies out the results. The other functions work on those
 * results alone: ListFault tests the list's rules and shows the offending findings through Dump,
 * which takes its severity words from SeverityName.
 */
#include "CheckedImage.h"

#include <cstdio>

#include "check/CVolumeCheck.h"
#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "platform/devices/DeviceWorker.h"
#include "tests/support/CTestDeviceLayer.h"

// A failed probe, an invalid layout or a refused start returns early with the fields set so far,
// so `probed` can be true while `done` is still false.
CheckedImage CheckImage(const std::string& path, std::uint32_t sectorSize)
{
    CheckedImage checked;
    // Locals are destroyed in reverse order, so this object and the device layer outlive the disk
    // that is probed through them.
    CInlineDeviceCalls inlineCalls;
    CTestDeviceLayer devices;
    devices.AddImage(0, path).bytesPerSector = sectorSize;
    CFatDisk disk;
    if (!disk.Probe("PHYSICALDRIVE0"))
        return checked;
    const VolumeFacts facts = disk.GetVolumeFacts();
    checked.probed = facts.layout.valid;
    if (!checked.probed)
        return checked;
    CDiskWalkSource source(disk);
    checked.driveBytes = source.GetDriveBytes();
    CVolumeCheck check;
    if (!check.Start(source, facts))
        return checked;
    // Far more steps than any of the tests' cards needs: a check that never
    // ends fails here instead of hanging.
    for (int steps = 0; check.Step() && steps < 1000000; ++steps) {
    }
    // Copied even when the step limit ended the loop, so a failing test can still show what was
    // found.
    const CheckProgress progress = check.GetProgress();
    checked.done = progress.done;
    checked.complete = progress.complete;
    checked.findings = check.GetFindings();
    return checked;
}

const char* SeverityName(CheckSeverity severity)
{
    switch (severity) {
    case CheckSeverity::kError:
        return "error";
    case CheckSeverity::kWarning:
        return "warning";
    case CheckSeverity::kInfo:
        return "info";
    }
    return "?";
}

std::string Dump(const std::vector<CheckFinding>& findings)
{
    std::string text;
    for (const CheckFinding& f : findings) {
        char address[64];
        // Address in hex, length in decimal: 32 bytes at 6656 print as 1a00+32.
        std::snprintf(address, sizeof address, "%llx+%lld", static_cast<unsigned long long>(f.address),
                      static_cast<long long>(f.length));
        text += std::string(SeverityName(f.severity)) + '\t' + address + '\t' + f.kind + '\t' +
                (f.hasCluster ? std::to_string(f.cluster) : std::string("-")) + '\t' + (f.hasPath ? f.path : "-") + '\t' +
                f.message + '\n';
    }
    return text.empty() ? "(no findings)\n" : text;
}

std::vector<CheckFinding> WarningsAndErrors(const std::vector<CheckFinding>& findings)
{
    std::vector<CheckFinding> above;
    for (const CheckFinding& f : findings)
        if (f.severity != CheckSeverity::kInfo)
            above.push_back(f);
    return above;
}

std::string ListFault(const CheckedImage& checked)
{
    const std::vector<CheckFinding>& f = checked.findings;
    for (std::size_t i = 0; i < f.size(); ++i) {
        // A finding may end exactly at the drive's end: on 1474560 bytes, address 1474528 with
        // length 32 passes.
        if (f[i].address < 0 || f[i].length < 0 || f[i].address + f[i].length > checked.driveBytes)
            return "outside the drive of " + std::to_string(checked.driveBytes) + " bytes: " + Dump({f[i]});
        if (f[i].kind.empty() || f[i].message.empty())
            return "without a kind or a message: " + Dump({f[i]});
        if (i > 0 && f[i].address < f[i - 1].address)
            return "out of address order: " + Dump({f[i - 1], f[i]});
        // Findings of one address may have others between them, so comparing neighbours would not
        // be enough.
        for (std::size_t j = 0; j < i; ++j)
            if (f[j].kind == f[i].kind && f[j].address == f[i].address && f[j].length == f[i].length)
                return "twice: " + Dump({f[j], f[i]});
    }
    return {};
}
