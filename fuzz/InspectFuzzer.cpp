// The structure engine over the drive that a fuzz input describes, on a
// selection of its sectors: the first 48 (every partition structure of a
// small drive), the last two, the volume's boot regions, FATs, root and first
// 32 clusters, the first cluster of each run of the first files the walk
// found (a folder's last one too), and one more the header names. Besides never crashing or reading out of bounds:
//   - the first row is the structure, of no bytes;
//   - every row lies inside the sector, and rows of bytes never overlap;
//   - a structure that claims the whole sector has every byte in exactly
//     one row;
//   - a checksum or CRC that the target recomputes here, on its own, agrees
//     with what the row says: no problem when it matches, the stored and the
//     computed value when it does not (GPT's header and entry array CRCs,
//     exFAT's boot checksum and the SetChecksum of a set inside the sector).
//
// Three header bytes follow the drive byte:
//   0  bit 0: read the data area as directories; bit 1: walk the files first,
//      so that the owners of clusters are known
//   1-2 one more LBA to inspect, little-endian
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CFuzzDisk.h"
#include "disk/bytes/LittleEndian.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "inspect/CStructureInspector.h"
#include "inspect/CWalkOwners.h"
#include "platform/text/CodePage.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr std::size_t kHeaderSize = 3;
constexpr int kMostSteps = 1 << 20;
constexpr std::uint64_t kLargestArray = 1 << 20;
constexpr std::size_t kMostRows = 64;
constexpr int kFirstClusters = 32;

// Written out here apart from the program's own sums.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

std::uint32_t BootSum(const std::vector<std::uint8_t>& region)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < region.size(); ++i)
        if (i != 106 && i != 107 && i != 112)
            sum = (sum >> 1 | sum << 31) + region[i];
    return sum;
}

std::uint16_t SetSum(const std::uint8_t* set, std::size_t bytes, bool deleted)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        if (i != 2 && i != 3)
            sum = static_cast<std::uint16_t>((sum >> 1 | sum << 15) + (i % 32 == 0 && deleted ? set[i] | 0x80 : set[i]));
    return sum;
}

const StructureRow* Find(const StructureView& view, const char* name)
{
    for (const StructureRow& row : view.rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

// A problem that says what is stored and what was computed.
bool SaysStoredAndComputed(const StructureRow& row)
{
    return MultiByteToUtf8(row.problem.View()).starts_with("記録値 ");
}

// The sum agrees with the row: when it does not match, the problem gives
// both values; when it does, the problem says nothing of the sum (a backup's
// field may still be marked as unlike the original's).
void RequireAgrees(const StructureRow* row, bool matches)
{
    Require(row != nullptr);
    Require(SaysStoredAndComputed(*row) != matches);
}

bool ReadAt(CFatDisk& disk, std::int64_t address, std::size_t length, std::uint32_t size, std::vector<std::uint8_t>& bytes)
{
    if (address < 0 || address % size != 0)
        return false;
    bytes.assign((length + size - 1) / size * size, 0);
    for (std::size_t at = 0; at < bytes.size(); at += size)
        if (!disk.ReadSectorAt(address + static_cast<std::int64_t>(at), bytes.data() + at))
            return false;
    bytes.resize(length);
    return true;
}

void CheckRows(const StructureView& view, std::uint32_t size)
{
    Require(!view.rows.empty() && view.rows[0].name == "Structure" && view.rows[0].length == 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (const StructureRow& row : view.rows) {
        Require(row.offset <= size && row.length <= size - row.offset);
        Require(row.length > 0 || row.offset < size || size == 0);
        if (row.length > 0)
            spans.emplace_back(row.offset, row.length);
    }
    std::sort(spans.begin(), spans.end());
    std::uint64_t next = 0;
    for (const auto& [offset, length] : spans) {
        Require(offset >= next);
        Require(!view.coversSector || offset == next);
        next = std::uint64_t{offset} + length;
    }
    Require(!view.coversSector || next == size);
}

void CheckSums(CFatDisk& disk, const StructureView& view, std::int64_t address, const std::uint8_t* sector,
               std::uint32_t size)
{
    std::vector<std::uint8_t> bytes;
    if (view.kind == StructureKind::kGptHeader) {
        const std::uint32_t headerSize = ReadLe32(sector + 12);
        if (headerSize >= 92 && headerSize <= size) {
            std::vector<std::uint8_t> header(sector, sector + headerSize);
            std::fill(header.begin() + 16, header.begin() + 20, 0);
            RequireAgrees(Find(view, "HeaderCRC32"), Crc32(header.data(), header.size()) == ReadLe32(sector + 16));
        }
        const std::uint64_t arrayBytes = std::uint64_t{ReadLe32(sector + 80)} * ReadLe32(sector + 84);
        const std::uint64_t lba = ReadLe64(sector + 72);
        const StructureRow* row = Find(view, "PartitionEntryArrayCRC32");
        Require(row != nullptr);
        if (!row->problem.IsEmpty() && !SaysStoredAndComputed(*row))
            return;  // not computed: the array's size or place is wrong
        if (arrayBytes <= kLargestArray && lba < (std::uint64_t{1} << 40) &&
            ReadAt(disk, static_cast<std::int64_t>(lba * size), static_cast<std::size_t>(arrayBytes), size, bytes))
            RequireAgrees(row, Crc32(bytes.data(), bytes.size()) == ReadLe32(sector + 88));
    }
    if (view.kind == StructureKind::kExFatBootChecksum && address >= 11 * std::int64_t{size} &&
        ReadAt(disk, address - 11 * std::int64_t{size}, std::size_t{11} * size, size, bytes))
        RequireAgrees(Find(view, "BootChecksum"), BootSum(bytes) == ReadLe32(sector));
    if (view.kind == StructureKind::kExFatDirectory) {
        // Sets whose entries all lie in the sector, as entries of 32 bytes
        // from its start (as every sector size that is a multiple of 32 has).
        if (size % 32 != 0)
            return;
        std::size_t checked = 0;
        for (const StructureRow& row : view.rows) {
            if (row.name != "SetChecksum")
                continue;
            const std::size_t at = row.offset - 2;
            const std::size_t count = sector[at + 1];
            const bool deleted = (sector[at] & 0x80) == 0;
            bool whole = at + 32 * (count + 1) <= size;
            for (std::size_t m = 1; whole && m <= count; ++m) {
                const std::uint8_t type = sector[at + 32 * m];
                whole = type != 0 && ((type | 0x80) & 0x40) != 0 && ((type & 0x80) == 0) == deleted;
            }
            if (whole) {
                RequireAgrees(&row, SetSum(sector + at, 32 * (count + 1), deleted) == ReadLe16(sector + at + 2));
                ++checked;
            }
        }
        (void)checked;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzDisk fuzz;
    if (!fuzz.Load(data, size, kHeaderSize) || !fuzz.Probe())
        return 0;
    CFatDisk& disk = fuzz.Disk();
    const std::uint8_t flags = fuzz.Header()[0];
    const std::uint64_t extra = ReadLe16(fuzz.Header() + 1);
    DriveInfo drive;
    if (!disk.GetDriveInfo(drive) || drive.bytesPerSector == 0)
        return 0;
    const std::uint32_t b = drive.bytesPerSector;
    DrivePartitions partitions;
    disk.GetPartitions(partitions);
    const VolumeFacts facts = disk.GetVolumeFacts();
    CDiskWalkSource source(disk);
    CFileWalk walk;
    std::unique_ptr<CWalkOwners> owners;
    if ((flags & 2) != 0 && facts.layout.valid && walk.Start(source, facts.layout)) {
        int steps = 0;
        while (walk.Step() && ++steps < kMostSteps) {
        }
        if (walk.GetProgress().complete)
            owners = std::make_unique<CWalkOwners>(walk);
    }
    CStructureInspector inspector(source, facts, partitions.table, owners.get());

    const std::uint64_t sectors = drive.diskSize > 0 ? static_cast<std::uint64_t>(drive.diskSize) / b : 0;
    std::set<std::uint64_t> lbas = {extra};
    for (std::uint64_t lba = 0; lba < 48; ++lba)
        lbas.insert(lba);
    if (sectors > 0) {
        lbas.insert(sectors - 1);
        lbas.insert(sectors - 2);
    }
    const auto add = [&lbas, b](std::int64_t address, int count) {
        for (int i = 0; address >= 0 && i < count; ++i)
            lbas.insert(static_cast<std::uint64_t>(address) / b + static_cast<std::uint64_t>(i));
    };
    for (const PartitionRow& row : partitions.table.rows)
        add(row.start, 1);
    if (facts.start.valid)
        add(facts.start.offset, facts.layout.fatType == kFatTypeExFat ? 24 : 10);
    if (facts.layout.valid) {
        add(facts.layout.fat1Start, 3);
        add(facts.layout.fat2Start, 1);
        add(facts.layout.rootStart, 3);
        for (int cluster = 0; cluster < kFirstClusters; ++cluster)
            add(facts.layout.dataStart + cluster * facts.layout.clusterSize, 1);
    }
    if (owners) {
        const VolumeGeometry& g = walk.GetGeometry();
        for (std::size_t row = 0; row < walk.GetRowCount() && row < kMostRows; ++row) {
            for (const ClusterRun& run : walk.GetRuns(row)) {
                add(g.ClusterAddress(run.first), 1);
                if (walk.GetRow(row).IsDirectory())
                    add(g.ClusterAddress(run.first + run.count - 1), 1);
            }
        }
    }
    std::vector<std::uint8_t> sector(b);
    for (const std::uint64_t lba : lbas) {
        if (lba >= sectors || lba > (std::uint64_t{1} << 40))
            continue;
        const auto address = static_cast<std::int64_t>(lba * b);
        if (!disk.ReadSectorAt(address, sector.data()))
            continue;
        // An address inside the sector names the whole sector.
        const StructureView view = inspector.Inspect(address + static_cast<std::int64_t>(lba % b), sector.data(), (flags & 1) != 0);
        CheckRows(view, b);
        CheckSums(disk, view, address, sector.data(), b);
    }
    return 0;
}
