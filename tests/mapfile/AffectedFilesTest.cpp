// The files that bad blocks hit, against a naive intersection: every sector
// of every region and every row's chain looked up one by one in the
// mapfile's blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "SampleVolumes.h"
#include "mapfile/AffectedFiles.h"
#include "mapfile/CMapfile.h"
#include "tests/files/WalkImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using S = MapfileStatus;
constexpr std::int64_t kSector = 512;

// A sector (or the part of it that a file's size reaches) and its status.
using Piece = std::tuple<std::int64_t, std::int64_t, S>;

// Blocks are half-open, so a position equal to End() belongs to the next one. A position outside
// all blocks counts as not tried, which makes bytes the mapfile leaves out count as affected.
S NaiveStatus(const CMapfile& mapfile, std::int64_t pos)
{
    for (const MapfileBlock& block : mapfile.GetBlocks())
        if (pos >= block.pos && pos < block.End())
            return block.status;
    return S::kNonTried;
}

void AddNaive(const CMapfile& mapfile, std::int64_t pos, std::int64_t length, std::vector<Piece>& pieces)
{
    // The status at the first byte stands for the whole piece, so blocks have to begin and end on
    // sector boundaries. Whatever is not finished is kept, including sectors not yet tried.
    const S status = NaiveStatus(mapfile, pos);
    if (status != S::kFinished)
        pieces.emplace_back(pos, length, status);
}

// The naive owners: the regions from the layout's own fields, then every
// row's clusters one by one in chain order, a file's cut at its size.
struct NaiveOwner {
    bool isRegion;
    // Has meaning for a region alone; a row carries kReserved as a filler.
    RegionKind kind;
    std::uint32_t index;  // FAT number or row
    std::vector<Piece> pieces;
};

// The order of the owners is part of the result, since the test pairs them with the list by index:
// partition table, reserved area, FATs, fixed root, then rows in walk order.
std::vector<NaiveOwner> NaiveAffected(CFileWalk& walk, const VolumeFacts& facts, const CMapfile& mapfile)
{
    std::vector<NaiveOwner> owners;
    const FatLayout& l = facts.layout;
    // Collects the affected sectors of [from, to) and drops a region that has none, so the owners
    // left are those that were hit.
    auto region = [&](RegionKind kind, std::uint32_t index, std::int64_t from, std::int64_t to) {
        NaiveOwner owner{true, kind, index, {}};
        for (std::int64_t s = from; s < to; s += kSector)
            AddNaive(mapfile, s, kSector, owner.pieces);
        if (!owner.pieces.empty())
            owners.push_back(owner);
    };
    // A volume that starts at offset 0 has no partition table in front of it.
    if (facts.start.offset > 0)
        region(RegionKind::kPartitionTable, 0, 0, kSector);
    region(RegionKind::kReserved, 0, facts.start.offset, l.fat1Start);
    // The number of FATs follows from the layout. With fat1Start 16384, fatSize 8192 and fatEnd
    // 32768, rounds 0 and 1 pass and round 2 starts at the end, so there are two, numbered from 1.
    for (std::int64_t fat = 0; l.fat1Start + fat * l.fatSize < l.fatEnd; ++fat)
        region(RegionKind::kFat, static_cast<std::uint32_t>(fat + 1), l.fat1Start + fat * l.fatSize,
               l.fat1Start + (fat + 1) * l.fatSize);
    // FAT32 and exFAT keep the root directory in data clusters, so just FAT12 and FAT16 have a
    // fixed area for it.
    if (l.fatType != kFatType32 && l.fatType != kFatTypeExFat)
        region(RegionKind::kFixedRoot, 0, l.rootStart, l.rootStart + l.rootSize);
    for (std::size_t row = 0; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        NaiveOwner owner{false, RegionKind::kReserved, static_cast<std::uint32_t>(row), {}};
        // A directory counts with its whole clusters, so its limit is set out of reach. A file of
        // 700 bytes gives pieces of 512 and 188, and then left is 0 and the rest of its cluster is
        // slack that does not count.
        std::uint64_t left = r.IsDirectory() ? UINT64_MAX : r.size;
        for (const std::uint32_t cluster : walkimages::ClustersOf(walk, row)) {
            // Cluster numbers start at 2: with clusters of 2048 bytes, cluster 5 lies 6144 bytes
            // into the data area. The widening to 64 bits comes before the multiplication, so
            // large volumes do not overflow.
            const std::int64_t at = l.dataStart + std::int64_t{cluster - 2} * l.clusterSize;
            for (std::int64_t s = at; s < at + l.clusterSize && left > 0; s += kSector) {
                const auto length = static_cast<std::int64_t>(std::min<std::uint64_t>(kSector, left));
                AddNaive(mapfile, s, length, owner.pieces);
                left -= static_cast<std::uint64_t>(length);
            }
        }
        if (!owner.pieces.empty())
            owners.push_back(owner);
    }
    return owners;
}

// Our runs cut into the naive pieces: sectors, a file's last one short.
std::vector<Piece> PiecesOf(const AffectedList& list, const AffectedItem& item)
{
    std::vector<Piece> pieces;
    // A run of 1300 bytes becomes 512, 512 and 276. Cutting also makes the comparison blind to
    // merging: two adjoining runs of one status give the same pieces as a single long one.
    for (const AffectedRun& run : list.GetRuns(item))
        for (std::int64_t s = run.pos; s < run.pos + run.size; s += kSector)
            pieces.emplace_back(s, std::min(kSector, run.pos + run.size - s), run.status);
    return pieces;
}

// Blocks of 1 to 64 sectors over the drive, most of them rescued; some
// mapfiles begin after the drive's start or end before its end, leaving
// bytes outside.
CMapfile RandomMapfile(unsigned seed, std::int64_t driveBytes)
{
    // The standard fixes this generator's sequence, and plain remainders are taken from it, so a
    // seed named in a failure rebuilds the same mapfile.
    std::mt19937 random(seed);
    // Finished fills three of the seven slots, so it comes up more often than any other single
    // status.
    const S statuses[] = {S::kFinished, S::kFinished, S::kFinished, S::kNonTried,
                          S::kNonTrimmed, S::kNonScraped, S::kBadSector};
    CMapfile mapfile;
    MapfileFault fault = MapfileFault::kNone;
    // Odd seeds leave 1 to 8 sectors before the first block.
    std::int64_t pos = seed % 2 == 0 ? 0 : kSector * (1 + random() % 8);
    // Seeds divisible by 3 stop an eighth short of the end. Of the seeds 1 to 6, 2 and 4 cover the
    // drive, 1 and 5 begin late, 6 ends early and 3 does both.
    const std::int64_t end = seed % 3 == 0 ? driveBytes - driveBytes / 8 : driveBytes;
    while (pos < end) {
        // The last block is cut to what remains, so pos lands exactly on end and the loop stops.
        const std::int64_t size = std::min<std::int64_t>(kSector * (1 + random() % 64), end - pos);
        // EXPECT, because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(mapfile.Append({pos, size, statuses[random() % std::size(statuses)]}, fault));
        pos += size;
    }
    return mapfile;
}

// Makes and walks one sample image per test, and takes the volume's facts from the same walked
// disk, so the naive lookup and AffectedFiles work from the same numbers.
class AffectedOnSample : public testing::TestWithParam<samplevolumes::Sample> {
protected:
    void SetUp() override
    {
        if (!samplevolumes::HaveTools())
            SKIP_OR_FAIL() << "mkfs.fat, mkfs.exfat, mtools and sfdisk are needed";
        m_image = m_dir.File("sample.img");
        ASSERT_TRUE(samplevolumes::Make(GetParam(), m_image)) << imagetools::LastFailure();
        m_walked = std::make_unique<walkimages::ImageWalk>(m_image);
        ASSERT_TRUE(m_walked->Walked());
        m_facts = m_walked->Disk().GetVolumeFacts();
        ASSERT_TRUE(m_facts.layout.valid && m_facts.start.valid && m_facts.drive.valid);
        // The partition table region depends on this offset, so a sample must be laid out as its
        // parameters say before the tests rely on it.
        ASSERT_EQ(m_facts.start.offset > 0, GetParam().partitioned);
    }

    // Declared first and so destroyed last, after the walk that uses the image inside it.
    imagetools::TempDir m_dir;
    std::string m_image;
    std::unique_ptr<walkimages::ImageWalk> m_walked;
    VolumeFacts m_facts;
};

TEST_P(AffectedOnSample, EveryOwnerWithItsBadBytesAsTheNaiveIntersection)
{
    CFileWalk& walk = m_walked->Walk();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const CMapfile mapfile = RandomMapfile(seed, m_facts.drive.diskSize);
        AffectedList list;
        ASSERT_TRUE(AffectedFiles(walk, m_facts, mapfile, list));
        const std::vector<NaiveOwner> naive = NaiveAffected(walk, m_facts, mapfile);
        // Stops here on a mismatch, since the loop below reads both lists at the same index.
        ASSERT_EQ(list.items.size(), naive.size());
        for (std::size_t i = 0; i < naive.size(); ++i) {
            const AffectedItem& item = list.items[i];
            SCOPED_TRACE("item " + std::to_string(i));
            ASSERT_EQ(item.isRegion, naive[i].isRegion);
            if (item.isRegion) {
                EXPECT_EQ(item.region.kind, naive[i].kind);
                EXPECT_EQ(item.region.index, naive[i].kind == RegionKind::kFat ? naive[i].index : 0U);
                EXPECT_TRUE(item.metadata);
            } else {
                ASSERT_EQ(item.row, naive[i].index);
                const FileRow& r = walk.GetRow(item.row);
                // A live directory or a system row is metadata; a deleted directory is not, unless
                // it has the system flag.
                EXPECT_EQ(item.metadata, (r.IsDirectory() && !r.IsDeleted()) || (r.flags & kRowSystem) != 0);
            }
            const std::vector<Piece> pieces = PiecesOf(list, item);
            // Compares order as well as content, so a fragmented file's runs have to follow its
            // chain and not their place on the disk.
            EXPECT_EQ(pieces, naive[i].pieces);
            // The total adds up the piece lengths over all unfinished statuses, so a short last
            // sector counts with its real length.
            std::int64_t bytes = 0;
            for (const Piece& piece : naive[i].pieces)
                bytes += std::get<1>(piece);
            EXPECT_EQ(item.bytes, bytes);
        }
    }
}

// One bad sector at a time, where each kind of metadata lies: the item
// that names it.
TEST_P(AffectedOnSample, NamesTheMetadataThatABadSectorHits)
{
    CFileWalk& walk = m_walked->Walk();
    const FatLayout& l = m_facts.layout;
    // One place to damage and the item expected for it. For a row, kind is a filler and index is
    // the row number; for a FAT, index is its number from 1.
    struct Probe {
        const char* what;
        std::int64_t pos;
        bool isRegion;
        RegionKind kind;
        std::uint32_t index;
    };
    // FAT1 is probed at its last sector, where an end computed one sector off would name a
    // neighbour or nothing.
    std::vector<Probe> probes = {
        {"the boot sector", m_facts.start.offset, true, RegionKind::kReserved, 0},
        {"the last sector of FAT1", l.fat1Start + l.fatSize - kSector, true, RegionKind::kFat, 1},
    };
    if (m_facts.start.offset > 0)
        probes.push_back({"the partition table", 0, true, RegionKind::kPartitionTable, 0});
    // True just when the layout leaves room for a second FAT after the first.
    if (l.fatEnd > l.fat2Start)
        probes.push_back({"FAT2", l.fat2Start, true, RegionKind::kFat, 2});
    if (l.fatType == kFatType12 || l.fatType == kFatType16)
        probes.push_back({"the fixed root", l.rootStart + l.rootSize - kSector, true, RegionKind::kFixedRoot, 0});
    for (const char* path : {"DCIM/100CANON", "$ALLOC_BITMAP", "$UPCASE_TABLE"}) {
        const long row = walkimages::FindRow(walk, path);
        // A path that the sample lacks is passed over, as the two exFAT system files are on a FAT
        // volume.
        if (row < 0)
            continue;
        // The front run holds the start of the chain, so the probe hits the first sector of the
        // file or folder, which lies within its size.
        const ClusterRun run = walk.GetRuns(static_cast<std::size_t>(row)).front();
        probes.push_back({path, l.dataStart + std::int64_t{run.first - 2} * l.clusterSize, false, RegionKind::kReserved,
                          static_cast<std::uint32_t>(row)});
    }
    // Guards against lookups that quietly find nothing. The boot sector, FAT1, the folder and the
    // two system files make five on exFAT; on FAT the boot sector, FAT1, FAT2 and the folder make
    // four.
    ASSERT_GE(probes.size(), GetParam().exFat ? 5U : 4U);
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        CMapfile mapfile;
        MapfileFault fault = MapfileFault::kNone;
        // A probe at position 0 has nothing before it, so the block is empty and its result is not
        // held against the test.
        ASSERT_TRUE(mapfile.AppendMerged({0, probe.pos, S::kFinished}, fault) || probe.pos == 0);
        ASSERT_TRUE(mapfile.AppendMerged({probe.pos, kSector, S::kBadSector}, fault));
        // Together the blocks cover the drive to its end. A gap would count as not tried and bring
        // in further items.
        ASSERT_TRUE(mapfile.AppendMerged(
            {probe.pos + kSector, m_facts.drive.diskSize - probe.pos - kSector, S::kFinished}, fault));
        AffectedList list;
        ASSERT_TRUE(AffectedFiles(walk, m_facts, mapfile, list));
        ASSERT_EQ(list.items.size(), 1U);
        const AffectedItem& item = list.items[0];
        EXPECT_TRUE(item.metadata);
        EXPECT_EQ(item.isRegion, probe.isRegion);
        if (probe.isRegion) {
            EXPECT_EQ(item.region.kind, probe.kind);
            EXPECT_EQ(item.region.index, probe.index);
        } else {
            EXPECT_EQ(item.row, probe.index);
        }
        // exFAT's bitmap and up-case table count only the bytes of their size.
        const std::int64_t bytes =
            probe.isRegion || walk.GetRow(probe.index).IsDirectory()
                ? kSector
                : std::min<std::int64_t>(kSector, static_cast<std::int64_t>(walk.GetRow(probe.index).size));
        // A bitmap of 100 bytes counts 100 here, a table of 5000 bytes the full 512, and a region
        // or directory always the whole sector.
        EXPECT_EQ(item.bytes, bytes);
        ASSERT_EQ(list.GetRuns(item).size(), 1U);
        EXPECT_EQ(list.GetRuns(item)[0].pos, probe.pos);
        EXPECT_EQ(list.GetRuns(item)[0].status, S::kBadSector);
    }
}

// The sample's name becomes the test's suffix, so names must be unique and made of letters, digits
// and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Samples, AffectedOnSample, testing::ValuesIn(samplevolumes::All()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AffectedFiles, RefusesFactsWithoutALayout)
{
    CFileWalk walk;
    CMapfile mapfile;
    AffectedList list;
    // Filled beforehand, so the emptiness checked below proves that a refusal clears the caller's
    // old results.
    list.items.resize(3);
    EXPECT_FALSE(AffectedFiles(walk, VolumeFacts{}, mapfile, list));
    EXPECT_TRUE(list.items.empty());
}

}  // namespace
