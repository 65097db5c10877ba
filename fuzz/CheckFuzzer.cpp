// The check engine over the drive that a fuzz input describes, stepped to
// its end or stopped part way. Besides never crashing, hanging or reading
// out of bounds:
//   - every finding lies inside the drive, its address and its end;
//   - the findings are sorted by address, and none is reported twice (the
//     same kind at the same bytes);
//   - every finding has a kind and a message;
//   - the check's memory stays linear in the drive: a few times its bytes,
//     whatever the volume claims, and the walk it ran is there for the
//     paths;
//   - a fresh volume that mkfs.fat or mkfs.exfat made (one of the seeds
//     whose fingerprints are below, unchanged) gives nothing above
//     information.
//
// Eleven header bytes follow the drive byte, numbers little-endian:
//   0     bits 0-6: stop the check after that many steps (0: run to the end);
//         with bit 7 set, they name the drive's one bad sector instead and
//         the check runs to its end (below)
//   1-2   the drive's length in KiB: the disk is filled with zeros up to it
//   3-6   a run of zeros, its first KiB and its length in KiB, and
//   7-10  a second one after it: the disk holds zeros there, and the input's
//         bytes around them
// so that a seed of a whole volume needs only the sectors that are not zeros:
// a fresh FAT32 volume is two FATs of zeros but for their first entries.
// Runs that overlap, or lie beyond the drive's length, are left out.
//
// The bad sector of header bit 7 lies bits 0-4 sectors past the start of
// what bits 5-6 pick: the volume, FAT1, FAT2 or the data area (on FAT12 and
// FAT16 the root folder lies before that, past FAT2, within reach of FAT2's
// start on a small card). A read of it fails, and so does a read of several
// sectors that holds it, as one command to a card does; every other sector
// reads. The fuzz drive's own failures start at one offset and take every
// sector after it, so without this the check never meets a run that fails
// while its sectors, read one by one, mostly do not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CFuzzDisk.h"
#include "check/CVolumeCheck.h"
#include "disk/bytes/LittleEndian.h"
#include "files/CDiskWalkSource.h"
#include "files/CWalkSource.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr std::size_t kHeaderSize = 11;
constexpr int kMostSteps = 1 << 20;
// Enough for a fresh FAT32 volume of 65525 clusters of one 512-byte sector.
constexpr std::size_t kLargestDrive = std::size_t{40} << 20;
// The bound on the check's memory: a row of the walk for each 32-byte entry
// the drive can hold, and its cluster map, are well within it.
constexpr std::size_t kMemoryPerDriveByte = 16;
constexpr std::size_t kMemoryBeyondTheDrive = std::size_t{16} << 20;

// The fresh seeds of fuzz/make-check-seeds.py, by the FNV-1a hash of the
// whole input; the script prints them and checks that they are here.
constexpr std::uint64_t kFreshSeeds[] = {
    // FRESH-SEEDS-BEGIN
    0x2bac227061b236ecULL,
    0x100e5e92ca1c7867ULL,
    0x9a6b34f3507d2ef2ULL,
    0x41e68f4924c3592dULL,
    0xdfc491f18b1caaa7ULL,
    0x0401678bd73c91a1ULL,
    0xc038b53da88dd22cULL,
    // FRESH-SEEDS-END
};

std::uint64_t Fingerprint(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 0x100000001b3ULL;
    return hash;
}

bool IsFreshSeed(const std::uint8_t* data, std::size_t size)
{
    const std::uint64_t hash = Fingerprint(data, size);
    for (const std::uint64_t fresh : kFreshSeeds)
        if (hash == fresh)
            return true;
    return false;
}

// The volume's source with one sector that cannot be read.
class CBadSectorSource final : public CWalkSource {
public:
    CBadSectorSource(CWalkSource& source, std::int64_t badOffset) : m_source(source), m_badOffset(badOffset) {}

    std::uint32_t GetBytesPerSector() const override { return m_source.GetBytesPerSector(); }
    std::int64_t GetDriveBytes() const override { return m_source.GetDriveBytes(); }
    bool ReadSector(std::int64_t offset, std::uint8_t* destination) override
    {
        return offset != m_badOffset && m_source.ReadSector(offset, destination);
    }
    bool ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination) override
    {
        const std::int64_t end = offset + std::int64_t{count} * GetBytesPerSector();
        return (m_badOffset < offset || m_badOffset >= end) && m_source.ReadSectors(offset, count, destination);
    }
    bool IsStopping() const override { return m_source.IsStopping(); }

private:
    CWalkSource& m_source;
    std::int64_t m_badOffset;
};

std::size_t KiB(const std::uint8_t* field)
{
    return std::size_t{ReadLe16(field)} << 10;
}

// The input with the runs of zeros and the zeros to the drive's length that
// its header asks for; the drive byte and the header stay in front, as
// CFuzzDisk reads them.
std::vector<std::uint8_t> ExpandInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* header = data + 1;
    const std::uint8_t* body = data + 1 + kHeaderSize;
    const std::size_t bodySize = size - 1 - kHeaderSize;
    std::size_t holes[2][2] = {{KiB(header + 3), KiB(header + 5)}, {KiB(header + 7), KiB(header + 9)}};
    const std::size_t driveLength = KiB(header + 1);
    const bool ordered = holes[0][0] + holes[0][1] <= holes[1][0];
    const bool inside = holes[1][0] + holes[1][1] <= std::max(driveLength, bodySize + holes[0][1] + holes[1][1]);
    if (!ordered || !inside || bodySize + holes[0][1] + holes[1][1] > kLargestDrive)
        holes[0][1] = holes[1][1] = 0;
    std::vector<std::uint8_t> input(data, data + 1 + kHeaderSize);
    input.reserve(1 + kHeaderSize + std::min(kLargestDrive, std::max(driveLength, bodySize + holes[0][1] + holes[1][1])));
    std::size_t taken = 0;
    for (const auto& hole : holes) {
        if (hole[1] == 0)
            continue;
        // The input's bytes up to the run, then the run.
        const std::size_t before = std::min(bodySize - taken, hole[0] - std::min(hole[0], input.size() - 1 - kHeaderSize));
        input.insert(input.end(), body + taken, body + taken + before);
        taken += before;
        input.resize(input.size() + hole[1], 0);
    }
    input.insert(input.end(), body + taken, body + bodySize);
    if (driveLength > input.size() - 1 - kHeaderSize && driveLength <= kLargestDrive)
        input.resize(1 + kHeaderSize + driveLength, 0);
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 + kHeaderSize)
        return 0;
    const bool badSector = (data[1] & 0x80) != 0;
    const int stopAfter = badSector ? 0 : data[1] & 0x7F;
    const std::vector<std::uint8_t> input = ExpandInput(data, size);
    CFuzzDisk fuzz;
    if (!fuzz.Load(input.data(), input.size(), kHeaderSize) || !fuzz.Probe())
        return 0;
    CFatDisk& disk = fuzz.Disk();
    // A volume without a layout goes to the check too: refusing it is the
    // engine's own work.
    const VolumeFacts facts = disk.GetVolumeFacts();
    CDiskWalkSource diskSource(disk);
    const std::int64_t anchors[] = {facts.start.valid ? facts.start.offset : 0, facts.layout.fat1Start,
                                    facts.layout.fat2Start, facts.layout.dataStart};
    const std::int64_t badOffset =
        anchors[(data[1] >> 5) & 3] + std::int64_t{data[1] & 0x1F} * diskSource.GetBytesPerSector();
    CBadSectorSource badSource(diskSource, badOffset);
    CWalkSource& source = badSector ? static_cast<CWalkSource&>(badSource) : diskSource;
    const std::int64_t driveBytes = source.GetDriveBytes();
    CVolumeCheck check;
    if (!check.Start(source, facts)) {
        // A check that could not start is over and holds nothing.
        check.Stop();
        Require(!check.Step());
        Require(check.GetProgress().done && check.GetFindings().empty() && check.GetWalk() == nullptr &&
                check.GetMemoryBytes() == 0);
        return 0;
    }
    int steps = 0;
    while (check.Step()) {
        ++steps;
        Require(steps < kMostSteps);
        // What the window's progress bar shows between steps.
        const CheckProgress during = check.GetProgress();
        Require(!during.done && !during.complete && during.sectorsRead <= during.sectorsTotal);
        if (steps == stopAfter)
            check.Stop();
    }
    const CheckProgress progress = check.GetProgress();
    Require(progress.done && progress.complete == (stopAfter == 0 || steps < stopAfter));
    // 中止 after the end changes nothing.
    check.Stop();
    const CheckProgress stoppedLate = check.GetProgress();
    Require(stoppedLate.done && stoppedLate.complete == progress.complete && stoppedLate.findings == progress.findings);
    Require(check.GetWalk() != nullptr);
    Require(check.GetMemoryBytes() <= kMemoryPerDriveByte * static_cast<std::size_t>(driveBytes) + kMemoryBeyondTheDrive);
    const std::vector<CheckFinding>& findings = check.GetFindings();
    Require(progress.findings == findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const CheckFinding& f = findings[i];
        Require(f.address >= 0 && f.length >= 0 && f.address <= driveBytes && f.length <= driveBytes - f.address);
        Require(!f.kind.empty() && !f.message.empty());
        Require(i == 0 || findings[i - 1].address <= f.address);
        for (std::size_t j = i; j-- > 0 && findings[j].address == f.address;)
            Require(findings[j].kind != f.kind || findings[j].length != f.length);
    }
    if (stopAfter == 0 && IsFreshSeed(data, size))
        for (const CheckFinding& f : findings)
            Require(f.severity == CheckSeverity::kInfo);
    return 0;
}
