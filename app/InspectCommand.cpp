#include "InspectCommand.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramDevices.h"
#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "inspect/CStructureInspector.h"
#include "inspect/CWalkOwners.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/text/CodePage.h"
#include "platform/text/ControlCharacters.h"

namespace {

constexpr int kCannot = 2;

int Cannot(const std::string& reason)
{
    PutShownLine(stderr, "morvane: " + reason);
    return kCannot;
}

// A hexadecimal byte address, as the address box takes one: digits only, an
// optional 0x before them.
bool ParseAddress(std::string_view text, std::uint64_t& address)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 16)
        return false;
    address = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return false;
        address = address << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

// A text of the rows, code page 932, as UTF-8 with its control characters shown.
std::string Shown(const CString& text)
{
    return ShowControlCharacters(MultiByteToUtf8(text.View()));
}

std::string JsonString(const CString& text)
{
    // Shown first, so that no control character is left; then only the
    // quote and the backslash need escaping.
    std::string out = "\"";
    for (const char c : Shown(text)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string RowLine(const StructureRow& row, bool json)
{
    if (json)
        return "{\"offset\":" + std::to_string(row.offset) + ",\"length\":" + std::to_string(row.length) +
               ",\"name\":" + JsonString(row.name) + ",\"bytes\":" + JsonString(row.bytes) + ",\"value\":" +
               JsonString(row.value) + ",\"meaning\":" + JsonString(row.meaning) + ",\"problem\":" +
               JsonString(row.problem) + "}";
    // Each field is shown on its own, so that a tab inside one cannot pass
    // for the tab between two.
    return std::string(CString::Format("%x", row.offset).View()) + '\t' + std::to_string(row.length) + '\t' +
           Shown(row.name) + '\t' + Shown(row.bytes) + '\t' + Shown(row.value) + '\t' + Shown(row.meaning) + '\t' +
           Shown(row.problem);
}

// The partition that holds `address`, when it holds a volume and is not the
// one the probe found: a firmware's second partition is inspected in its
// own volume, as the partition window would show it.
void BindVolumeHolding(CFatDisk& disk, std::int64_t address, const DrivePartitions& partitions)
{
    VolumeStart start;
    if (!disk.GetVolumeStart(start) || !partitions.valid)
        return;
    for (std::size_t i = 0; i < partitions.table.rows.size(); ++i) {
        const PartitionRow& row = partitions.table.rows[i];
        if (row.extended || address < row.start || address - row.start >= row.size)
            continue;
        if (partitions.fileSystems[i] != 0 && row.start != start.offset)
            disk.BindVolumeAt(row.start);
        return;
    }
}

}  // namespace

int RunInspectCommand(const CommandLine& commandLine)
{
    const std::string& image = commandLine.files[0];
    const std::string& addressText = commandLine.files[1];
    // No window waits on the device worker: its calls run right here.
    const CInlineDeviceCalls inlineCalls;
    CFatDisk disk;
    DriveInfo drive;
    std::string reason;
    if (!ProbeImage(image, commandLine.sectorSize, disk, drive, reason))
        return Cannot(reason);
    std::uint64_t address = 0;
    if (!ParseAddress(addressText, address) || drive.diskSize <= 0 || address >= static_cast<std::uint64_t>(drive.diskSize))
        return Cannot("'" + addressText + "' is not a hexadecimal address inside " + image + " (" +
                      std::to_string(drive.diskSize) + " bytes)");
    const auto at = static_cast<std::int64_t>(address);
    const std::int64_t sectorAddress = at - at % drive.bytesPerSector;
    DrivePartitions partitions;
    disk.GetPartitions(partitions);
    BindVolumeHolding(disk, at, partitions);
    std::vector<std::uint8_t> sector(drive.bytesPerSector);
    if (!disk.ReadSectorAt(sectorAddress, sector.data()))
        return Cannot(image + ": the sector at " + std::string(CString::Format("%I64x", sectorAddress).View()) +
                      " cannot be read");

    const VolumeFacts facts = disk.GetVolumeFacts();
    CDiskWalkSource source(disk);
    // The owners of clusters need the whole walk; only a sector at or past
    // FAT1 can ask for them.
    auto walk = std::make_unique<CFileWalk>();
    std::unique_ptr<CWalkOwners> owners;
    if (facts.layout.valid && sectorAddress >= facts.layout.fat1Start && walk->Start(source, facts.layout)) {
        while (walk->Step()) {
        }
        if (walk->GetProgress().complete)
            owners = std::make_unique<CWalkOwners>(*walk);
    }
    CStructureInspector inspector(source, facts, partitions.table, owners.get());
    const StructureView view = inspector.Inspect(sectorAddress, sector.data(), false);
    std::string out;
    for (const StructureRow& row : view.rows) {
        out += RowLine(row, commandLine.json);
        out += '\n';
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return Cannot("the rows could not be written to standard output");
    return 0;
}
