// The picture of a volume against what the walk, FAT1 and exFAT's bitmap
// say of each cluster one by one (the walk's own owner query and FAT
// reader, not the picture's bulk decoder), on images made at test time with
// a bad mark and a lost cluster written into FAT1; and the grid cut from
// it against a naive maximum over each cell's clusters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "SampleVolumes.h"
#include "disk/bytes/LittleEndian.h"
#include "files/CFatTable.h"
#include "files/CVolumeReader.h"
#include "mapfile/CClusterPicture.h"
#include "tests/files/WalkImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using S = ClusterState;
constexpr std::int64_t kSector = 512;

bool Failed(MapfileStatus status)
{
    return status == MapfileStatus::kBadSector || status == MapfileStatus::kNonTrimmed ||
           status == MapfileStatus::kNonScraped;
}

// Any sector of the cluster in a failed block, looked up sector by sector.
bool NaiveMapfileBad(const CMapfile& mapfile, const VolumeGeometry& g, std::uint32_t cluster)
{
    const std::int64_t at = g.ClusterAddress(cluster);
    for (std::int64_t s = at; s < at + g.clusterSize; s += kSector)
        if (Failed(mapfile.GetStatusAt(s)))
            return true;
    return false;
}

S Reference(CFileWalk& walk, CFatTable& fat, const CMapfile& mapfile, std::uint32_t cluster)
{
    if (NaiveMapfileBad(mapfile, walk.GetGeometry(), cluster))
        return S::kMapfileBad;
    const ClusterOwner owner = walk.GetOwner(cluster);
    const bool fatBad = fat.Get(cluster).kind == FatEntry::kBad;
    switch (owner.kind) {
    case ClusterOwner::kFile: {
        const FileRow& row = walk.GetRow(owner.row);
        const S held = row.state == FileState::kCrossLinked ? S::kCrossLinked
                       : row.IsDirectory()                  ? S::kFolder
                                                            : S::kFile;
        return fatBad ? std::max(held, S::kFatBad) : held;
    }
    case ClusterOwner::kBad: return S::kFatBad;
    case ClusterOwner::kLost: return S::kLost;
    case ClusterOwner::kFree: return owner.hasGuess ? S::kGuess : S::kFree;
    default: return owner.hasGuess ? S::kGuess : S::kUnknown;
    }
}

// Writes FAT1's entry of `cluster` in the image: the value's low bits, as
// wide as the FAT's entries.
bool WriteFatEntry(const std::string& image, const VolumeGeometry& g, std::uint32_t cluster, std::uint32_t value)
{
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    std::uint8_t bytes[4] = {};
    std::int64_t at = 0;
    std::size_t width = 4;
    switch (g.fatType) {
    case kFatType12: at = cluster * 3 / 2; width = 2; break;
    case kFatType16: at = cluster * 2; width = 2; break;
    default: at = std::int64_t{cluster} * 4; break;
    }
    file.seekg(g.fat1Start + at);
    file.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(width));
    if (g.fatType == kFatType12) {
        // AB CD EF -> [D AB] [E FC]: an odd entry keeps the low nibble of its
        // first byte, an even one the high nibble of its second.
        std::uint32_t word = ReadLe16(bytes);
        word = (cluster & 1) != 0 ? (word & 0x000F) | (value & 0xFFF) << 4 : (word & 0xF000) | (value & 0xFFF);
        bytes[0] = static_cast<std::uint8_t>(word);
        bytes[1] = static_cast<std::uint8_t>(word >> 8);
    } else {
        for (std::size_t i = 0; i < width; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    file.seekp(g.fat1Start + at);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(width));
    return static_cast<bool>(file);
}

// Sets exFAT's allocation bitmap bit of `cluster`, whose FAT entry stays free.
bool SetBitmapBit(const std::string& image, CFileWalk& walk, std::uint32_t cluster)
{
    const long bitmap = walkimages::FindRow(walk, "$ALLOC_BITMAP");
    if (bitmap < 0)
        return false;
    const VolumeGeometry& g = walk.GetGeometry();
    const std::int64_t at = g.ClusterAddress(walk.GetRuns(static_cast<std::size_t>(bitmap)).front().first) + (cluster - 2) / 8;
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    char byte = 0;
    file.seekg(at);
    file.read(&byte, 1);
    byte = static_cast<char>(byte | 1 << ((cluster - 2) % 8));
    file.seekp(at);
    file.write(&byte, 1);
    return static_cast<bool>(file);
}

std::uint32_t BadMark(FatType type)
{
    return type == kFatType12 ? 0xFF7 : type == kFatType16 ? 0xFFF7 : type == kFatType32 ? 0x0FFFFFF7 : 0xFFFFFFF7;
}

class PictureOnSample : public testing::TestWithParam<samplevolumes::Sample> {
protected:
    void SetUp() override
    {
        if (!samplevolumes::HaveTools())
            SKIP_OR_FAIL() << "mkfs.fat, mkfs.exfat, mtools and sfdisk are needed";
        m_image = m_dir.File("sample.img");
        ASSERT_TRUE(samplevolumes::Make(GetParam(), m_image)) << imagetools::LastFailure();
        // Two neighbouring free clusters, one odd and one even (FAT12 packs
        // them differently), become a bad one and a lost one; on exFAT a
        // third is lost by its bitmap bit alone.
        std::vector<std::uint32_t> free;
        {
            walkimages::ImageWalk first(m_image);
            ASSERT_TRUE(first.Walked());
            const VolumeGeometry& g = first.Walk().GetGeometry();
            for (std::uint32_t c = 2; c <= g.LastCluster() && free.size() < 3; ++c) {
                const ClusterOwner owner = first.Walk().GetOwner(c);
                if (owner.kind == ClusterOwner::kFree && !owner.hasGuess)
                    free.push_back(c);
                else
                    free.clear();
            }
            ASSERT_EQ(free.size(), 3U);
            ASSERT_TRUE(WriteFatEntry(m_image, g, free[0], BadMark(g.fatType)));
            ASSERT_TRUE(WriteFatEntry(m_image, g, free[1], 0xFFFFFFFF));
            if (g.IsExFat()) {
                ASSERT_TRUE(SetBitmapBit(m_image, first.Walk(), free[2]));
            }
        }
        m_bad = free[0];
        m_lost = free[1];
        m_bitmapLost = GetParam().exFat ? free[2] : 0;
        m_walked = std::make_unique<walkimages::ImageWalk>(m_image);
        ASSERT_TRUE(m_walked->Walked());
        m_facts = m_walked->Disk().GetVolumeFacts();
    }

    imagetools::TempDir m_dir;
    std::string m_image;
    std::uint32_t m_bad = 0;
    std::uint32_t m_lost = 0;
    std::uint32_t m_bitmapLost = 0;
    std::unique_ptr<walkimages::ImageWalk> m_walked;
    VolumeFacts m_facts;
};

TEST_P(PictureOnSample, EveryClusterAndEveryCountAsTheWalkAndTheFatSayOneByOne)
{
    CFileWalk& walk = m_walked->Walk();
    const VolumeGeometry& g = walk.GetGeometry();
    // The live file of the most clusters (on FAT the one fragmented round a
    // freed cluster).
    long file = -1;
    for (std::size_t row = 1; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        if (!r.IsDirectory() && !r.IsDeleted() && r.runCount > 0 && (r.flags & kRowSystem) == 0 &&
            (file < 0 || r.clusterCount > walk.GetRow(static_cast<std::size_t>(file)).clusterCount))
            file = static_cast<long>(row);
    }
    ASSERT_GE(file, 0);
    // A sector of a file's second fragment bad, one of FAT1 not yet
    // scraped, and a stretch not tried (which is not known to be bad).
    const std::int64_t fileSector = g.ClusterAddress(walk.GetRuns(static_cast<std::size_t>(file)).back().first) + kSector;
    const std::int64_t fatSector = g.fat1Start + kSector;
    CMapfile mapfile;
    MapfileFault fault = MapfileFault::kNone;
    ASSERT_TRUE(mapfile.AppendMerged({0, fatSector, MapfileStatus::kFinished}, fault));
    ASSERT_TRUE(mapfile.AppendMerged({fatSector, kSector, MapfileStatus::kNonScraped}, fault));
    ASSERT_TRUE(mapfile.AppendMerged({fatSector + kSector, fileSector - fatSector - kSector, MapfileStatus::kFinished}, fault));
    ASSERT_TRUE(mapfile.AppendMerged({fileSector, kSector, MapfileStatus::kBadSector}, fault));
    ASSERT_TRUE(mapfile.AppendMerged({fileSector + kSector, 4 * kSector, MapfileStatus::kNonTried}, fault));

    CVolumeReader reader(m_walked->Source());
    CClusterPicture picture;
    ASSERT_TRUE(picture.Build(walk, m_facts, &reader, &mapfile));
    ASSERT_EQ(picture.GetClusterCount(), g.clusterCount);

    CVolumeReader fatReader(m_walked->Source());
    CFatTable fat(fatReader, g);
    std::array<std::uint64_t, kClusterStateCount> counts{};
    for (std::uint32_t c = 2; c <= g.LastCluster(); ++c) {
        const S expected = Reference(walk, fat, mapfile, c);
        ASSERT_EQ(picture.GetState(c), expected) << "cluster " << c;
        ++counts[IndexOf(expected)];
    }
    EXPECT_EQ(picture.GetCounts(), counts);
    // The faults laid in show where they were laid.
    EXPECT_EQ(picture.GetState(m_bad), S::kFatBad);
    EXPECT_EQ(picture.GetState(m_lost), S::kLost);
    if (m_bitmapLost != 0) {
        EXPECT_EQ(picture.GetState(m_bitmapLost), S::kLost);
    }
    std::uint32_t hit = 0;
    ASSERT_TRUE(picture.ClusterOfAddress(fileSector, hit));
    EXPECT_EQ(picture.GetState(hit), S::kMapfileBad);
    for (const S shown : {S::kFree, S::kGuess, S::kFile, S::kFolder})
        EXPECT_GT(counts[IndexOf(shown)], 0U) << "state " << static_cast<int>(shown);

    // The band: only FAT1 holds the failed sector among the regions.
    ASSERT_FALSE(picture.GetBand().empty());
    for (const PictureRegion& region : picture.GetBand())
        EXPECT_EQ(region.unreadable, region.region.kind == RegionKind::kFat && region.region.index == 1)
            << static_cast<int>(region.region.kind) << " " << region.region.index;
}

// Without the FAT the picture knows only the files: every other cluster is
// unknown, never free.
TEST_P(PictureOnSample, WithoutTheFatWhatNoFileHoldsIsUnknown)
{
    CFileWalk& walk = m_walked->Walk();
    CClusterPicture picture;
    ASSERT_TRUE(picture.Build(walk, m_facts, nullptr, nullptr));
    EXPECT_EQ(picture.GetCounts()[IndexOf(S::kFree)], 0U);
    EXPECT_EQ(picture.GetState(m_lost), S::kUnknown);
    EXPECT_GT(picture.GetCounts()[IndexOf(S::kUnknown)], 0U);
}

INSTANTIATE_TEST_SUITE_P(Samples, PictureOnSample, testing::ValuesIn(samplevolumes::All()),
                         [](const testing::TestParamInfo<samplevolumes::Sample>& info) { return info.param.name; });

struct GridCase {
    std::uint32_t clusters;
    int columns;
    int rows;
};

// Fewer clusters than cells, exactly as many, one more (two a cell, the
// last cell short), and a card of millions on a terminal's grid.
constexpr GridCase kGrids[] = {
    {7, 10, 10}, {100, 10, 10}, {101, 10, 10}, {1, 1, 1}, {4099, 79, 17}, {4194304, 118, 50},
};

class PictureFit : public testing::TestWithParam<GridCase> {};

TEST_P(PictureFit, EachCellShowsTheHighestStateOfItsClustersAndCoversThemOnce)
{
    const GridCase& c = GetParam();
    std::mt19937 random(c.clusters);
    std::vector<S> states(c.clusters);
    // Mostly free and file, with rare states where a maximum shows them.
    for (S& state : states) {
        const unsigned roll = random() % 1000;
        state = roll < 600 ? S::kFree : roll < 990 ? S::kFile : static_cast<S>(random() % kClusterStateCount);
    }
    CClusterPicture picture;
    picture.SetStates(states);
    const PictureGrid grid = picture.Fit(c.columns, c.rows);
    ASSERT_LE(grid.cells.size(), static_cast<std::size_t>(c.columns) * static_cast<std::size_t>(c.rows));
    ASSERT_LE(grid.rows, c.rows);
    std::uint64_t covered = 0;
    for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
        const ClusterRun run = grid.ClustersOf(static_cast<int>(cell));
        ASSERT_GT(run.count, 0U);
        ASSERT_EQ(run.first, 2 + covered);
        S highest = S::kFree;
        for (std::uint32_t i = 0; i < run.count; ++i)
            highest = std::max(highest, states[run.first - 2 + i]);
        ASSERT_EQ(grid.cells[cell], highest) << "cell " << cell;
        ASSERT_EQ(grid.CellOf(run.first), static_cast<int>(cell));
        ASSERT_EQ(grid.CellOf(run.first + run.count - 1), static_cast<int>(cell));
        covered += run.count;
    }
    EXPECT_EQ(covered, c.clusters);
    EXPECT_EQ(grid.CellOf(1), -1);
    EXPECT_EQ(grid.CellOf(c.clusters + 2), -1);
    std::uint64_t total = 0;
    for (const std::uint64_t count : picture.GetCounts())
        total += count;
    EXPECT_EQ(total, c.clusters);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureFit, testing::ValuesIn(kGrids));

// A chain of fragments marks every cell it touches and no other, each once.
TEST(PictureMarks, AChainMarksTheCellsOfEachOfItsFragments)
{
    CClusterPicture picture;
    picture.SetStates(std::vector<S>(1000, S::kFree));
    const PictureGrid grid = picture.Fit(10, 10);  // ten clusters a cell
    ASSERT_EQ(grid.clustersPerCell, 10U);
    const ClusterRun chain[] = {{2, 3}, {55, 20}, {11, 1}, {999, 5}, {0, 4}};
    EXPECT_EQ(grid.CellsOf(chain), (std::vector<int>{0, 5, 6, 7, 99}));
}

}  // namespace
