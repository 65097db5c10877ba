// The domain mapfile: its `+` bytes sector by sector against the regions and
// chains they stand for, and ddrescue -m run on it, with the rescued image's
// metadata equal to the source's and nothing else read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ddrescue.h"
#include "SampleVolumes.h"
#include "mapfile/DomainMapfile.h"
#include "mapfile/MapfileReader.h"
#include "mapfile/MapfileWriter.h"
#include "tests/files/WalkImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using S = MapfileStatus;
constexpr std::int64_t kSector = 512;

// Makes one sample image per test, walks it and keeps the facts of its volume and drive.
// NaiveDomain then works out the expected domain a second way, without DomainMapfile, so that the
// two can be held against each other.
class DomainOnSample : public testing::TestWithParam<samplevolumes::Sample> {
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
        // NaiveDomain sizes its table and places its ranges from these fields, so facts that are
        // not valid must end the test here. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(m_facts.layout.valid && m_facts.drive.valid);
    }

    // Each sector of the drive: whether the stage holds it, worked out from
    // the layout's fields and each row's clusters one by one.
    std::vector<bool> NaiveDomain(DomainStage stage)
    {
        CFileWalk& walk = m_walked->Walk();
        const FatLayout& l = m_facts.layout;
        std::vector<bool> held(static_cast<std::size_t>(m_facts.drive.diskSize / kSector));
        // Marks the half-open range from..to, so 0..1024 marks sectors 0 and 1. Ranges past the
        // end of the drive are clipped, and marking a sector twice does no harm.
        auto hold = [&held](std::int64_t from, std::int64_t to) {
            for (std::int64_t s = from; s < to && s / kSector < static_cast<std::int64_t>(held.size()); s += kSector)
                held[static_cast<std::size_t>(s / kSector)] = true;
        };
        // On a partitioned drive the first sector lies before the volume and is held on its own.
        // With offset 0 the next range covers it already.
        if (m_facts.start.offset > 0)
            hold(0, kSector);
        hold(m_facts.start.offset, l.fatEnd);  // the reserved region and every FAT
        // FAT12 and FAT16 keep the root directory in a fixed region outside the clusters, so no
        // row's chain would bring it in.
        if (l.fatType == kFatType12 || l.fatType == kFatType16)
            hold(l.rootStart, l.rootStart + l.rootSize);
        for (std::size_t row = 0; row < walk.GetRowCount(); ++row) {
            const FileRow& r = walk.GetRow(row);
            // A deleted directory does not count as metadata unless its row carries kRowSystem.
            // Its clusters are then held in the kUsed stage only, like those of a file.
            const bool metadata = (r.IsDirectory() && !r.IsDeleted()) || (r.flags & kRowSystem) != 0;
            if (!metadata && stage != DomainStage::kUsed)
                continue;
            for (const std::uint32_t cluster : walkimages::ClustersOf(walk, row)) {
                // Cluster numbers begin at 2, so cluster 2 lies at dataStart and cluster 5 of a
                // volume with 512-byte clusters 1536 bytes after it. Widening before the
                // multiplication keeps offsets past 4 GiB from wrapping.
                const std::int64_t at = l.dataStart + std::int64_t{cluster - 2} * l.clusterSize;
                hold(at, at + l.clusterSize);
            }
        }
        return held;
    }

    // Declared first and so destroyed last: the image that m_walked reads lies in this directory.
    imagetools::TempDir m_dir;
    std::string m_image;
    std::unique_ptr<walkimages::ImageWalk> m_walked;
    VolumeFacts m_facts;
};

TEST_P(DomainOnSample, HoldsTheStagesSectorsAndCoversTheDrive)
{
    for (const DomainStage stage : {DomainStage::kMetadata, DomainStage::kUsed}) {
        SCOPED_TRACE(stage == DomainStage::kMetadata ? "metadata" : "used");
        CMapfile domain;
        ASSERT_TRUE(DomainMapfile(m_walked->Walk(), m_facts, stage, domain));
        EXPECT_EQ(domain.GetBegin(), 0);
        EXPECT_EQ(domain.GetEnd(), m_facts.drive.diskSize);
        const auto& blocks = domain.GetBlocks();
        // Adjacent blocks must differ in status, which means that runs were merged as the domain
        // was built.
        for (std::size_t i = 1; i < blocks.size(); ++i)
            EXPECT_NE(blocks[i].status, blocks[i - 1].status) << "neighbours of one status stay apart at " << i;
        const std::vector<bool> held = NaiveDomain(stage);
        std::size_t mismatches = 0;
        for (std::size_t s = 0; s < held.size(); ++s) {
            const S status = domain.GetStatusAt(static_cast<std::int64_t>(s) * kSector);
            EXPECT_EQ(status, held[s] ? S::kFinished : S::kNonTried) << "sector " << s;
            // Gives up at the eleventh wrong sector, as one misplaced region could otherwise print
            // a failure for each of its sectors.
            if ((status == S::kFinished) != held[s] && ++mismatches > 10)
                FAIL() << "and more";
        }
    }
    // Files' clusters are what the second stage adds.
    CMapfile metadata, used;
    ASSERT_TRUE(DomainMapfile(m_walked->Walk(), m_facts, DomainStage::kMetadata, metadata));
    ASSERT_TRUE(DomainMapfile(m_walked->Walk(), m_facts, DomainStage::kUsed, used));
    // Strictly less: equal totals would mean that the second stage added no file's clusters.
    EXPECT_LT(metadata.GetTotal(S::kFinished).bytes, used.GetTotal(S::kFinished).bytes);
}

// Rescues the image with the metadata domain alone, then checks the result three ways: by the
// totals in ddrescue's own mapfile, by comparing bytes inside and outside the domain, and by
// walking the rescued image again.
TEST_P(DomainOnSample, DdrescueRescuesTheMetadataFirstAndNothingElse)
{
    if (!ddrescue::HaveTools())
        SKIP_OR_FAIL() << "ddrescue and ddrescuelog (Debian's gddrescue) are needed";
    CMapfile domain;
    ASSERT_TRUE(DomainMapfile(m_walked->Walk(), m_facts, DomainStage::kMetadata, domain));
    const std::string domainPath = m_dir.File("domain.map");
    const std::string text = WriteMapfile(domain, "Domain of the metadata");
    imagetools::WriteFile(domainPath, std::vector<std::uint8_t>(text.begin(), text.end()));
    const std::string rescued = m_dir.File("rescued.img");
    ASSERT_TRUE(imagetools::Run({"ddrescue", "-q", "-m", domainPath, m_image, rescued, m_dir.File("rescue.map")}))
        << imagetools::LastFailure();

    // ddrescue's own mapfile says that it rescued the domain's bytes and no others.
    CMapfile rescue;
    MapfileError error;
    ASSERT_TRUE(ReadMapfile(imagetools::ReadText(m_dir.File("rescue.map")), rescue, error)) << error.message;
    // Equal totals mean that the whole domain was read; a byte read outside it would raise the
    // rescue's total.
    EXPECT_EQ(rescue.GetTotal(S::kFinished).bytes, domain.GetTotal(S::kFinished).bytes);

    const std::vector<std::uint8_t> source = imagetools::ReadFile(m_image);
    std::vector<std::uint8_t> copy = imagetools::ReadFile(rescued);
    // ddrescue may leave the output shorter than the source when the domain ends early. Padding
    // with zeros keeps the iterators below in range and lets the part that was not written compare
    // as unread.
    copy.resize(source.size());
    // Outside the domain, only a block with some nonzero byte in the source can show that nothing
    // was copied; where the source is all zero, a copied block looks the same as a skipped one.
    // This flag records that at least one such block was met, so the check did not pass for want
    // of data.
    bool sawFileBytes = false;
    for (const MapfileBlock& block : domain.GetBlocks()) {
        const auto from = source.begin() + block.pos, to = from + block.size;
        const auto copied = copy.begin() + block.pos;
        if (block.status == S::kFinished)
            EXPECT_TRUE(std::equal(from, to, copied)) << "the metadata at 0x" << std::hex << block.pos;
        else if (std::any_of(from, to, [](std::uint8_t b) { return b != 0; })) {
            sawFileBytes = true;
            EXPECT_TRUE(std::all_of(copied, copied + block.size, [](std::uint8_t b) { return b == 0; }))
                << "read outside the domain at 0x" << std::hex << block.pos;
        }
    }
    // The exFAT writer of the tests leaves files' bytes zero; mcopy writes them.
    if (!GetParam().exFat) {
        EXPECT_TRUE(sawFileBytes) << "the sample's files should lie outside the metadata";
    }

    // The rescued image walks to the same tree: the same paths, sizes and chains.
    imagetools::WriteFile(rescued, copy);
    // Walks the padded copy, which has the source's length again, so that the volume does not seem
    // cut off.
    walkimages::ImageWalk again(rescued);
    ASSERT_TRUE(again.Walked());
    CFileWalk& walk = m_walked->Walk();
    // Must be fatal: the loop uses one row number for both walks.
    ASSERT_EQ(again.Walk().GetRowCount(), walk.GetRowCount());
    for (std::size_t row = 0; row < walk.GetRowCount(); ++row) {
        EXPECT_EQ(walkimages::Utf8Path(again.Walk(), row), walkimages::Utf8Path(walk, row));
        EXPECT_EQ(again.Walk().GetRow(row).size, walk.GetRow(row).size);
        EXPECT_EQ(walkimages::ClustersOf(again.Walk(), row), walkimages::ClustersOf(walk, row));
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, DomainOnSample, testing::ValuesIn(samplevolumes::All()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DomainMapfile, RefusesFactsWithoutALayout)
{
    CFileWalk walk;
    CMapfile domain;
    MapfileFault fault = MapfileFault::kNone;
    // Gives the output a block beforehand, so that IsEmpty below shows that a refused call clears
    // it and does not merely leave it alone.
    ASSERT_TRUE(domain.Append({0, 512, S::kFinished}, fault));
    EXPECT_FALSE(DomainMapfile(walk, VolumeFacts{}, DomainStage::kUsed, domain));
    EXPECT_TRUE(domain.IsEmpty());
}

}  // namespace
