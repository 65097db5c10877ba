// The save job itself: stopped between two steps it keeps what it wrote and
// marks the file in progress incomplete; given the bad areas of a mapfile,
// it reads none of them and saves zeros there, listed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "RecoverImages.h"
#include "recover/CMemoryDestination.h"
#include "recover/CRecoverJob.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace recoverimages;
using walkimages::ImageWalk;

// The walk's source, noting every byte range the job asks it for.
class CNotingSource final : public CWalkSource {
public:
    // The wrapped source is held by reference and not owned, so the walk it belongs to must
    // outlive this object.
    explicit CNotingSource(CWalkSource& inner) : m_inner(inner) {}
    std::uint32_t GetBytesPerSector() const override { return m_inner.GetBytesPerSector(); }
    std::int64_t GetDriveBytes() const override { return m_inner.GetDriveBytes(); }
    bool ReadSector(std::int64_t offset, std::uint8_t* destination) override
    {
        // The range is noted before the read is passed on, so a read that fails still counts as
        // asked for.
        m_reads.push_back({offset, GetBytesPerSector()});
        return m_inner.ReadSector(offset, destination);
    }
    bool ReadSectors(std::int64_t offset, std::uint32_t count, std::uint8_t* destination) override
    {
        // The count is widened to 64 bits before the multiplication, so a large request cannot
        // wrap in 32-bit arithmetic.
        m_reads.push_back({offset, std::int64_t{count} * GetBytesPerSector()});
        return m_inner.ReadSectors(offset, count, destination);
    }
    // Both ranges are half-open, so ranges that merely touch do not count: a read of 512 bytes at
    // 1000 ends at 1512 and does not meet a range starting at 1512, but does meet one starting at
    // 1511.
    bool ReadAnyOf(std::int64_t from, std::int64_t to) const
    {
        for (const auto& [offset, length] : m_reads)
            if (offset < to && offset + length > from)
                return true;
        return false;
    }

private:
    CWalkSource& m_inner;
    // Offset and length in bytes, in the order of the calls. Nothing clears the list, so a check
    // covers every read made through this object.
    std::vector<std::pair<std::int64_t, std::int64_t>> m_reads;
};

// The walk's FAT16 sample of 1 KiB clusters, whose FRAG.TXT of 3,000 bytes
// (`seq 1 3000`) lies in two pieces.
testing::AssertionResult MakeFragCard(const std::string& image)
{
    if (!imagetools::HaveTools({"mcopy", "mkfs.fat"}))
        return testing::AssertionFailure() << "mcopy or mkfs.fat is not installed";
    // Two sectors of 512 bytes give the 1 KiB cluster that the tests below use as a plain 1024 in
    // their arithmetic. Change -s here and those numbers must change too.
    if (!walkimages::MakeFatSample(image, {"-F", "16", "-s", "2", "-r", "512", "16384"}))
        return testing::AssertionFailure() << imagetools::LastFailure();
    return testing::AssertionSuccess();
}

// The first term alone repeats every 256 bytes, so all sectors would look alike; the second adds
// one every 4093 bytes. Byte 0 is 0, while byte 4096 is 0 + 1 = 1, so data shifted by 4 KiB no
// longer matches.
std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 4093) & 0xFF);
    return bytes;
}

TEST(RecoverJob, StoppedItKeepsWhatItWroteAndMarksTheFileIncomplete)
{
    ASSERT_TRUE(imagetools::HaveTools({"mcopy", "mkfs.fat"}));
    imagetools::TempDir dir;
    const std::string image = dir.File("fat32.img");
    // 34000 KiB are 68,000 sectors; with one sector to a cluster this leaves more than the 65,525
    // clusters FAT32 needs, and still has room for the 20 MiB file.
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "32", "-s", "1", "34000"})) << imagetools::LastFailure();
    // Far more than one step saves.
    const std::vector<std::uint8_t> big = Pattern(20 << 20);
    imagetools::WriteFile(dir.File("BIG.BIN"), big);
    ASSERT_TRUE(imagetools::Run({"mcopy", "-i", image, dir.File("BIG.BIN"), "::/"})) << imagetools::LastFailure();
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const VolumeFacts facts = walked.Disk().GetVolumeFacts();
    // The order matters: BIG.BIN comes first, so that the stop falls inside it and README.TXT is
    // still waiting.
    std::vector<FilePlan> plans(2);
    ASSERT_TRUE(PlanRow(walked.Walk(), static_cast<std::uint32_t>(walkimages::FindRow(walked.Walk(), "BIG.BIN")),
                        walked.Source(), facts, plans[0]));
    ASSERT_TRUE(PlanRow(walked.Walk(), static_cast<std::uint32_t>(walkimages::FindRow(walked.Walk(), "README.TXT")),
                        walked.Source(), facts, plans[1]));
    CMemoryDestination destination;
    CRecoverJob job;
    job.Start(walked.Source(), plans, destination, nullptr);
    ASSERT_TRUE(job.Step());
    const RecoverProgress during = job.GetProgress();
    // One step must land strictly between nothing and the whole file; otherwise the stop below
    // would not interrupt a file in progress.
    EXPECT_GT(during.bytesDone, 0U);
    EXPECT_LT(during.bytesDone, big.size());
    // The total counts both plans from the start, also the file not begun: 20,971,520 bytes and
    // the 7 of README.TXT ("hello\r\n").
    EXPECT_EQ(during.bytesTotal, big.size() + 7);
    // Stop comes between two steps, and the Step after it must report that no work is left. The
    // state of the file is looked at only after both calls.
    job.Stop();
    EXPECT_FALSE(job.Step());
    const RecoverProgress after = job.GetProgress();
    // A stopped job is also done: the first flag says that it has ended, the second that it ended
    // before its work was through.
    EXPECT_TRUE(after.done);
    EXPECT_TRUE(after.stopped);

    ASSERT_EQ(job.GetSaved().size(), 1U) << "README.TXT was never begun";
    const SavedFile& saved = job.GetSaved()[0];
    EXPECT_FALSE(saved.complete);
    const auto file = destination.GetFiles().find(saved.target);
    ASSERT_NE(file, destination.GetFiles().end());
    EXPECT_TRUE(file->second.closed);
    const std::vector<std::uint8_t>& kept = file->second.bytes;
    EXPECT_GT(kept.size(), 0U);
    EXPECT_LT(kept.size(), big.size());
    // The comparison takes its length from the kept bytes, so it asks for an unbroken beginning of
    // BIG.BIN, with no zeros put in place of what was not reached.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), big.begin())) << "what was written stays as it was read";
    EXPECT_EQ(destination.GetFiles().count("README.TXT"), 0U);
}

TEST(RecoverJob, BadAreasOfAMapfileAreNotReadButZerosListed)
{
    imagetools::TempDir dir;
    const std::string image = dir.File("fat16.img");
    ASSERT_TRUE(MakeFragCard(image));
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const long row = walkimages::FindRow(walked.Walk(), "FRAG.TXT");
    // Checked before the casts below, which would turn a negative row into a huge index.
    ASSERT_GE(row, 0);
    FilePlan plan;
    ASSERT_TRUE(PlanRow(walked.Walk(), static_cast<std::uint32_t>(row), walked.Source(),
                        walked.Disk().GetVolumeFacts(), plan));
    // The second cluster of FRAG.TXT's second piece is bad, and the
    // sector after it is not tried yet.
    const auto runs = walked.Walk().GetRuns(static_cast<std::size_t>(row));
    // The addresses below are counted from the second piece, so the test means nothing unless the
    // file really lies in two.
    ASSERT_EQ(runs.size(), 2U);
    const std::int64_t bad = walked.Walk().GetGeometry().ClusterAddress(runs[1].first + 1);
    const std::int64_t drive = walked.Source().GetDriveBytes();
    CMapfile map;
    MapfileFault fault;
    // The four areas follow one another without gap or overlap and cover the whole drive: bad +
    // 1024 + 512 + (drive - bad - 1536) = drive.
    ASSERT_TRUE(map.Append({0, bad, MapfileStatus::kFinished}, fault));
    ASSERT_TRUE(map.Append({bad, 1024, MapfileStatus::kBadSector}, fault));
    ASSERT_TRUE(map.Append({bad + 1024, 512, MapfileStatus::kNonTried}, fault));
    ASSERT_TRUE(map.Append({bad + 1536, drive - bad - 1536, MapfileStatus::kFinished}, fault));

    // Only the saving goes through the noting source. The walk and the plan read from the inner
    // one, so their reads cannot be mistaken for the job's.
    CNotingSource source(walked.Source());
    CMemoryDestination destination;
    const std::vector<SavedFile> all = SaveAll(source, {plan}, destination, &map);
    EXPECT_FALSE(source.ReadAnyOf(bad, bad + 1536)) << "a bad or untried area was read";
    ASSERT_EQ(all.size(), 1U);
    const SavedFile& saved = all[0];
    EXPECT_FALSE(saved.complete);
    // Untried bytes count as unreadable just like bad ones: 1024 + 512 = 1536.
    EXPECT_EQ(saved.unreadableBytes, 1536U);
    std::int64_t listed = 0;
    // How the job divides the area into runs is left open. Each run must lie inside it, and
    // together their lengths must make up the 1536 bytes.
    for (const DriveRun& run : saved.unreadable) {
        EXPECT_GE(run.address, bad);
        EXPECT_LE(run.address + run.length, bad + 1536);
        listed += run.length;
    }
    EXPECT_EQ(listed, 1536);
    std::vector<std::uint8_t> expected = Seq(3000);
    // The whole first piece comes before it, then one good cluster of the second. With a first
    // piece of 3 clusters this would be 3 * 1024 + 1024 = 4096.
    const std::int64_t into = runs[0].count * 1024 + 1024;  // FRAG.TXT's byte at the bad cluster
    std::fill_n(expected.begin() + into, 1536, 0);
    const auto file = destination.GetFiles().find(saved.target);
    ASSERT_NE(file, destination.GetFiles().end());
    EXPECT_TRUE(file->second.bytes == expected);
}

}  // namespace

namespace {

// The main window's chain from the cluster shown: the whole chain in whole
// clusters, or as many bytes as the user gives; and a range of the drive.
TEST(RecoverJob, ChainFromAClusterAndARangeOfTheDrive)
{
    imagetools::TempDir dir;
    const std::string image = dir.File("fat16.img");
    ASSERT_TRUE(MakeFragCard(image));
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const long row = walkimages::FindRow(walked.Walk(), "FRAG.TXT");
    ASSERT_GE(row, 0);
    const FileRow& frag = walked.Walk().GetRow(static_cast<std::size_t>(row));
    // The image starts at byte 0 of the drive, so a cluster's address serves directly as an index
    // into these bytes.
    const std::vector<std::uint8_t> drive = imagetools::ReadFile(image);
    const VolumeGeometry& g = walked.Walk().GetGeometry();
    // FRAG.TXT's clusters as the walk found them (fls agrees), whole.
    std::vector<std::uint8_t> clusters;
    // The pieces are joined in the order of the chain, which gives the expected bytes without
    // using the job.
    for (const ClusterRun& run : walked.Walk().GetRuns(static_cast<std::size_t>(row))) {
        const auto at = static_cast<std::size_t>(g.ClusterAddress(run.first));
        clusters.insert(clusters.end(), drive.begin() + static_cast<std::ptrdiff_t>(at),
                        drive.begin() + static_cast<std::ptrdiff_t>(at + run.count * 1024));
    }
    ASSERT_EQ(clusters.size(), std::size_t{frag.clusterCount} * 1024);

    struct Case {
        std::uint64_t size;
        std::size_t expected;
    };
    // Size 0 asks for the whole chain, slack of the last cluster included. 100 ends inside the
    // first cluster; 5000 is four clusters and 904 bytes, so it ends inside the fifth.
    for (const Case c : {Case{0, clusters.size()}, Case{100, 100}, Case{5000, 5000}}) {
        SCOPED_TRACE(c.size);
        FilePlan plan;
        ASSERT_TRUE(PlanChain(walked.Source(), walked.Disk().GetVolumeFacts(), frag.firstCluster, c.size, plan));
        EXPECT_EQ(plan.way, RecoverWay::kChain);
        EXPECT_EQ(plan.size, c.expected);
        // A new destination for each case, so that no file of an earlier case is in the way of the
        // name.
        CMemoryDestination destination;
        const std::vector<SavedFile> saved = SaveAll(walked.Source(), {plan}, destination);
        ASSERT_EQ(saved.size(), 1U);
        const auto file = destination.GetFiles().find(saved[0].target);
        ASSERT_NE(file, destination.GetFiles().end());
        EXPECT_TRUE(std::equal(file->second.bytes.begin(), file->second.bytes.end(), clusters.begin()));
        EXPECT_EQ(file->second.bytes.size(), c.expected);
    }
    FilePlan outside;
    // Data clusters are numbered from 2 to clusterCount + 1, so 1 lies just below the valid range
    // and clusterCount + 2 just above it.
    EXPECT_FALSE(PlanChain(walked.Source(), walked.Disk().GetVolumeFacts(), 1, 0, outside));
    EXPECT_FALSE(PlanChain(walked.Source(), walked.Disk().GetVolumeFacts(), g.clusterCount + 2, 0, outside));

    FilePlan range;
    // Start and length, neither a multiple of a sector: bytes 510 to 1537 take 2 bytes of the
    // first sector, two whole sectors and 2 bytes of a fourth, 1028 in all. Whole-sector reads
    // must be trimmed at both ends.
    ASSERT_TRUE(PlanRange(0x1fe, 0x404, range));
    EXPECT_EQ(range.way, RecoverWay::kRange);
    CMemoryDestination destination;
    const std::vector<SavedFile> saved = SaveAll(walked.Source(), {range}, destination);
    ASSERT_EQ(saved.size(), 1U);
    const auto file = destination.GetFiles().find(saved[0].target);
    ASSERT_NE(file, destination.GetFiles().end());
    EXPECT_TRUE(file->second.bytes == std::vector<std::uint8_t>(drive.begin() + 0x1fe, drive.begin() + 0x602));
    EXPECT_TRUE(saved[0].complete);
}

}  // namespace

namespace {

// A live file whose chain ends before its size (an end mark written too
// early): the clusters it has, then zeros, and the file incomplete, never
// reported as saved whole.
TEST(RecoverJob, AChainCutShortIsZerosAfterItsLastClusterAndIncomplete)
{
    imagetools::TempDir dir;
    const std::string image = dir.File("fat16.img");
    ASSERT_TRUE(MakeFragCard(image));
    // These two values are carried out of the block below; its walk is gone before the image is
    // patched.
    std::uint32_t end = 0;
    std::int64_t fat1 = 0;
    {
        ImageWalk walked(image);
        ASSERT_TRUE(walked.Walked());
        const long row = walkimages::FindRow(walked.Walk(), "FRAG.TXT");
        const auto runs = walked.Walk().GetRuns(static_cast<std::size_t>(row));
        ASSERT_EQ(runs.size(), 2U);
        // The last cluster of the first piece, whose table entry links to the second: a piece
        // starting at 10 with 3 clusters ends at 12.
        end = runs[0].first + runs[0].count - 1;
        fat1 = walked.Walk().GetGeometry().fat1Start;
    }
    // A FAT16 entry takes two bytes, so that of cluster 12 lies 24 bytes into the table. 0xFFFF
    // marks the end of a chain and cuts off the second piece, while the size in the directory
    // entry stays as it was.
    imagetools::PatchFile(image, fat1 + 2 * std::int64_t{end}, {0xFF, 0xFF});
    // Walked anew, because the rows of the first walk describe the chain before the patch.
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const long row = walkimages::FindRow(walked.Walk(), "FRAG.TXT");
    ASSERT_EQ(walked.Walk().GetRow(static_cast<std::size_t>(row)).state, FileState::kChainEndsEarly);
    // The row now counts only the clusters still reached, so this is where the file's own bytes
    // end and the zeros begin.
    const std::size_t kept = walked.Walk().GetRow(static_cast<std::size_t>(row)).clusterCount * std::size_t{1024};
    const SavedRow saved = SaveRow(walked, row);
    ASSERT_TRUE(saved.planned);
    EXPECT_EQ(saved.plan.way, RecoverWay::kChain);
    EXPECT_TRUE(saved.plan.cutShort);
    EXPECT_FALSE(saved.saved.complete);
    std::vector<std::uint8_t> expected = Seq(3000);
    // The second piece is still intact on the image, but no chain leads there; its bytes must not
    // turn up in the file as if they had been found.
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(kept), expected.end(), 0);
    EXPECT_EQ(saved.bytes.size(), expected.size());
    EXPECT_TRUE(saved.bytes == expected);
}

}  // namespace
