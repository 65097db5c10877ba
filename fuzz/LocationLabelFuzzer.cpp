// The location label of sectors around every region start of a drive that a
// fuzz input describes. The header after the drive byte is a signed step in
// sectors from each region start. Besides never crashing, the label keeps to
// its regions, consecutive FAT sectors have adjoining entry ranges, and
// consecutive data sectors count on through the clusters.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CFuzzDisk.h"
#include "render/LocationLabel.h"
#include "render/Navigation.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::int64_t WrappingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

struct Label {
    enum Kind { Empty, Hide, Bpb, Fat1, Fat2, Root, Cluster, FreeSpace, Other } kind = Other;
    std::int64_t first = 0;  // entry or cluster number
    std::int64_t second = 0; // last entry or sector in the cluster
};

Label Parse(const CString& text)
{
    const std::string s(text.View());
    Label label;
    char tail = 0;
    if (s.empty())
        label.kind = Label::Empty;
    else if (s == "HIDE")
        label.kind = Label::Hide;
    else if (s == "BPB")
        label.kind = Label::Bpb;
    else if (s == "ROOT DIRECTORY")
        label.kind = Label::Root;
    else if (s == "Free Space")
        label.kind = Label::FreeSpace;
    else if (std::sscanf(s.c_str(), "FAT1 %" SCNd64 "-%" SCNd64 "%c", &label.first, &label.second, &tail) == 2)
        label.kind = Label::Fat1;
    else if (std::sscanf(s.c_str(), "FAT2 %" SCNd64 "-%" SCNd64 "%c", &label.first, &label.second, &tail) == 2)
        label.kind = Label::Fat2;
    else if (std::sscanf(s.c_str(), "Clst:%" SCNd64 " Sect:%" SCNd64 "%c", &label.first, &label.second, &tail) == 2)
        label.kind = Label::Cluster;
    return label;
}

// An exFAT volume places its FATs and its cluster heap where its boot sector
// says, with a gap between them that has no label; where that order holds,
// the label names the region that holds the address.
void CheckExFatRegion(const Label& label, std::int64_t address, const VolumeStart& start, const FatLayout& layout)
{
    const bool ordered = start.offset < layout.fat1Start && layout.fat1Start <= layout.fatEnd &&
                         layout.fatEnd <= layout.dataStart && layout.dataSize >= 0 &&
                         layout.dataStart <= INT64_MAX - layout.dataSize;
    if (!ordered)
        return;
    if (address < layout.fat1Start)
        Require(label.kind == Label::Empty);
    else if (address < layout.fatEnd && address < layout.fat2Start)
        Require(label.kind == Label::Fat1 && label.first <= label.second + 1);
    else if (address < layout.fatEnd)
        Require(label.kind == Label::Fat2 && label.first <= label.second + 1);
    else if (address < layout.dataStart)
        Require(label.kind == Label::Empty);
    else if (address < layout.dataStart + layout.dataSize)
        Require(label.kind == Label::Cluster && label.first >= 2 && label.second >= 0 &&
                label.second < layout.clusterSize);
    else
        Require(label.kind == Label::FreeSpace);
}

// The regions a sane volume keeps apart; with them the label must name the
// region that holds the address.
void CheckRegion(const Label& label, std::int64_t address, const VolumeStart& start, const FatLayout& layout)
{
    if (address < start.offset) {
        Require(label.kind == Label::Hide);
        return;
    }
    if (address == start.offset) {
        Require(label.kind == Label::Bpb);
        return;
    }
    if (!layout.valid) {
        Require(label.kind == Label::Empty);
        return;
    }
    if (layout.fatType == kFatTypeExFat) {
        CheckExFatRegion(label, address, start, layout);
        return;
    }
    const bool ordered = start.offset < layout.fat1Start && layout.fat1Start <= layout.fat2Start &&
                         layout.fat2Start <= layout.rootStart && layout.rootStart <= layout.dataStart &&
                         layout.dataSize >= 0 && layout.dataStart <= INT64_MAX - layout.dataSize;
    if (!ordered)
        return;
    if (address < layout.fat1Start)
        Require(label.kind == Label::Empty);
    else if (address < layout.fat2Start)
        Require(label.kind == Label::Fat1 && label.first <= label.second + 1);
    else if (address < layout.rootStart)
        Require(label.kind == Label::Fat2 && label.first <= label.second + 1);
    else if (address < layout.dataStart)
        Require(label.kind == Label::Root);
    else if (address < layout.dataStart + layout.dataSize)
        Require(label.kind == Label::Cluster && label.first >= 2 && label.second >= 0 &&
                label.second < layout.clusterSize);
    else
        Require(label.kind == Label::FreeSpace);
}

// Two sectors in a row: the second FAT range begins where the first ended;
// the second data sector is the next one of the cluster or the first of the
// next cluster, when clusters and the data area keep to whole sectors.
void CheckNeighbours(const Label& a, const Label& b, std::int64_t address, std::uint32_t bytesPerSector,
                     const FatLayout& layout)
{
    constexpr std::int64_t kFar = std::int64_t{1} << 60;
    if ((a.kind == Label::Fat1 || a.kind == Label::Fat2) && a.kind == b.kind && a.second < kFar)
        Require(b.first == a.second + 1);
    if (a.kind == Label::Cluster && b.kind == Label::Cluster && layout.clusterSize % bytesPerSector == 0 &&
        (static_cast<std::uint64_t>(address) - static_cast<std::uint64_t>(layout.dataStart)) % bytesPerSector == 0 &&
        a.first < kFar) {
        const std::int64_t sectorsPerCluster = layout.clusterSize / bytesPerSector;
        if (a.second + 1 < sectorsPerCluster)
            Require(b.first == a.first && b.second == a.second + 1);
        else
            Require(b.first == a.first + 1 && b.second == 0);
    }
}

// The FAT and cluster parts, which the dialog also calls on their own, give
// the whole label's text where it names their region, and leave the label
// alone where the address lies before their region.
void CheckParts(const CString& text, const Label& label, std::int64_t address, const CFatDisk& disk)
{
    CString fat("untouched");
    const bool isFat = FormatFatLocation(address, disk.GetVolumeFacts(), fat);
    Require(isFat ? !(fat == "untouched") : fat == "untouched");
    if (label.kind == Label::Fat1 || label.kind == Label::Fat2)
        Require(isFat && fat == text);
    CString cluster("untouched");
    const bool isCluster = FormatClusterLocation(address, disk.GetVolumeFacts(), cluster);
    Require(isCluster ? !(cluster == "untouched") : cluster == "untouched");
    if (label.kind == Label::Cluster)
        Require(isCluster && cluster == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzDisk fuzz;
    if (!fuzz.Load(data, size, 1))
        return 0;
    const auto step = static_cast<std::int8_t>(fuzz.Header()[0]);
    CFatDisk& disk = fuzz.Disk();
    if (!fuzz.Probe()) {
        CString untouched("untouched");
        Require(FormatLocation(0, disk.GetVolumeFacts()).IsEmpty());
        Require(!FormatFatLocation(0, disk.GetVolumeFacts(), untouched) && !FormatClusterLocation(0, disk.GetVolumeFacts(), untouched));
        Require(untouched == "untouched");
        return 0;
    }
    DriveInfo info;
    VolumeStart start;
    FatLayout layout;
    Require(disk.GetDriveInfo(info) && disk.GetVolumeStart(start));
    disk.GetLayout(layout);
    const std::uint32_t b = info.bytesPerSector;
    const std::int64_t starts[] = {0,
                                   start.offset,
                                   layout.fat1Start,
                                   layout.fat2Start,
                                   layout.rootStart,
                                   layout.dataStart,
                                   WrappingAdd(layout.dataStart, layout.dataSize),
                                   INT64_MAX};
    for (const std::int64_t regionStart : starts) {
        const std::int64_t address = AlignToSector(WrappingAdd(regionStart, step * std::int64_t{b}), b);
        const std::int64_t next = WrappingAdd(address, b);
        const CString text = FormatLocation(address, disk.GetVolumeFacts());
        const Label here = Parse(text);
        Require(here.kind != Label::Other);
        CheckParts(text, here, address, disk);
        CheckRegion(here, address, start, layout);
        if (next > address) {
            const Label after = Parse(FormatLocation(next, disk.GetVolumeFacts()));
            CheckRegion(after, next, start, layout);
            CheckNeighbours(here, after, address, b, layout);
        }
        if (!layout.valid)
            Require(here.kind == Label::Hide || here.kind == Label::Bpb || here.kind == Label::Empty);
    }
    return 0;
}
