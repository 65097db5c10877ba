// A deleted FAT32 file whose high cluster word deletion cleared: its first
// cluster is one of low word + k x 65,536, and the candidates are ranked by
// being free in the FAT, then by what the name's extension expects its first
// bytes to be, then by the longest free run. FAT12 and FAT16 have no high
// word: what lies in its place is no cluster number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecoverImages.h"
#include "tests/support/ExFatEntrySet.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace recoverimages;
using walkimages::ImageWalk;

// An 80 MiB FAT32 volume of 512-byte clusters: clusters 2 to 161287, so that
// a low word below 30,216 has three candidates.
constexpr std::uint32_t kPhotoLow = 5000;     // LIVE.JPG holds it
constexpr std::uint32_t kPhoto = kPhotoLow + 2 * 65536;  // PHOTO.JPG was here
constexpr std::uint32_t kDataLow = 6000;      // free, but LIVE2.TXT holds the cluster after it
constexpr std::uint32_t kData = kDataLow + 65536;        // DATA.BIN was here
constexpr std::uint32_t kKept = 80000;        // KEPT.TXT was here; its high word stays
constexpr std::int64_t kCluster = 512;

std::vector<std::uint8_t> Jpeg(std::size_t size, std::uint8_t fill)
{
    std::vector<std::uint8_t> bytes(size, fill);
    const std::uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    return bytes;
}

const std::vector<std::uint8_t> kPhotoBytes = Jpeg(1500, 'p');
const std::vector<std::uint8_t> kDataBytes = Filled(1200, 'd');
const std::vector<std::uint8_t> kKeptBytes = Filled(700, 'k');

class HighWord : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new imagetools::TempDir;
        s_image = s_dir->File("fat32.img");
        s_made = MakeImage(*s_dir, s_image);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // mtools takes the next free cluster after the information sector's hint.
    static bool CopyAt(const imagetools::TempDir& dir, const std::string& image, const std::string& name,
                       const std::vector<std::uint8_t>& bytes, std::uint32_t cluster)
    {
        std::vector<std::uint8_t> hint(4);
        exfatimages::PutLe(hint, 0, cluster - 1, 4);
        imagetools::PatchFile(image, 512 + 492, hint);
        imagetools::WriteFile(dir.File(name), bytes);
        return imagetools::Run({"mcopy", "-i", image, dir.File(name), "::/"});
    }

    static bool ClearHighWord(const std::string& image, std::int64_t root, const std::string& name11)
    {
        const std::int64_t entry = FindShortEntry(image, root, root + kCluster, name11);
        if (entry < 0)
            return false;
        imagetools::PatchFile(image, entry + 20, {0, 0});
        return true;
    }

    static bool MakeImage(const imagetools::TempDir& dir, const std::string& image)
    {
        ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
        if (!imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "32", "-s", "1", image, "81920"}))
            return false;
        if (!CopyAt(dir, image, "LIVE.JPG", Jpeg(400, 'l'), kPhotoLow) ||
            !CopyAt(dir, image, "PHOTO.JPG", kPhotoBytes, kPhoto) ||
            !CopyAt(dir, image, "LIVE2.TXT", Filled(10, '2'), kDataLow + 1) ||
            !CopyAt(dir, image, "DATA.BIN", kDataBytes, kData) ||
            !CopyAt(dir, image, "LIVE3.TXT", Filled(10, '3'), kDataLow + 2 * 65536 + 1) ||
            !CopyAt(dir, image, "KEPT.TXT", kKeptBytes, kKept))
            return false;
        if (!imagetools::Run({"mdel", "-i", image, "::/PHOTO.JPG", "::/DATA.BIN", "::/KEPT.TXT"}))
            return false;
        ImageWalk walked(image);
        if (!walked.Walked())
            return false;
        const VolumeGeometry& g = walked.Walk().GetGeometry();
        const std::int64_t root = g.ClusterAddress(g.rootCluster);
        // KEPT.TXT keeps the high word that mtools left; the others lose it.
        const std::int64_t kept = FindShortEntry(image, root, root + kCluster, "\xE5" "EPT    TXT");
        if (kept < 0)
            return false;
        std::vector<std::uint8_t> high(2);
        exfatimages::PutLe(high, 0, kKept >> 16, 2);
        imagetools::PatchFile(image, kept + 20, high);
        return ClearHighWord(image, root, "\xE5" "HOTO   JPG") && ClearHighWord(image, root, "\xE5" "ATA    BIN");
    }

    static imagetools::TempDir* s_dir;
    static std::string s_image;
    static bool s_made;
};

imagetools::TempDir* HighWord::s_dir = nullptr;
std::string HighWord::s_image;
bool HighWord::s_made = false;

const HighWordCandidate* FindCandidate(const FilePlan& plan, std::uint32_t cluster)
{
    for (const HighWordCandidate& c : plan.candidates)
        if (c.firstCluster == cluster)
            return &c;
    return nullptr;
}

TEST_F(HighWord, FreeAndSignatureRankAboveTheLowWordAlone)
{
    ASSERT_TRUE(s_made) << "could not make the FAT32 image: " << imagetools::LastFailure();
    ImageWalk walked(s_image);
    ASSERT_TRUE(walked.Walked());
    const SavedRow saved = SaveRow(walked, walkimages::FindRow(walked.Walk(), "_HOTO.JPG"));
    ASSERT_TRUE(saved.planned);
    ASSERT_EQ(saved.plan.candidates.size(), 3U) << "low word + 0, 1 and 2 x 65,536 lie inside the volume";
    // LIVE.JPG holds the low word itself and starts as a JPEG does; the next
    // candidate is free but holds zeros; the last is free and a JPEG.
    const HighWordCandidate* held = FindCandidate(saved.plan, kPhotoLow);
    const HighWordCandidate* zeros = FindCandidate(saved.plan, kPhotoLow + 65536);
    const HighWordCandidate* photo = FindCandidate(saved.plan, kPhoto);
    ASSERT_TRUE(held != nullptr && zeros != nullptr && photo != nullptr);
    EXPECT_FALSE(held->free);
    EXPECT_TRUE(held->signatureMatches);
    EXPECT_TRUE(zeros->free);
    EXPECT_FALSE(zeros->signatureMatches);
    EXPECT_TRUE(photo->free);
    EXPECT_TRUE(photo->signatureMatches);
    ASSERT_LT(saved.plan.chosenCandidate, saved.plan.candidates.size());
    EXPECT_EQ(saved.plan.candidates[saved.plan.chosenCandidate].firstCluster, kPhoto);
    EXPECT_EQ(saved.plan.candidates.front().firstCluster, kPhoto) << "candidates are listed best first";
    EXPECT_EQ(saved.plan.way, RecoverWay::kSkipAllocated);
    EXPECT_TRUE(saved.plan.guessed);
    ASSERT_FALSE(saved.plan.runs.empty());
    EXPECT_EQ(saved.plan.runs.front().address, walked.Walk().GetGeometry().ClusterAddress(kPhoto));
    EXPECT_TRUE(saved.bytes == kPhotoBytes) << "not PHOTO.JPG's bytes";
}

TEST_F(HighWord, AmongFreeCandidatesWithoutSignatureTheLongestRunWins)
{
    ASSERT_TRUE(s_made) << "could not make the FAT32 image: " << imagetools::LastFailure();
    ImageWalk walked(s_image);
    ASSERT_TRUE(walked.Walked());
    const SavedRow saved = SaveRow(walked, walkimages::FindRow(walked.Walk(), "_ATA.BIN"));
    ASSERT_TRUE(saved.planned);
    ASSERT_EQ(saved.plan.candidates.size(), 3U);
    for (const HighWordCandidate& c : saved.plan.candidates) {
        SCOPED_TRACE(c.firstCluster);
        EXPECT_TRUE(c.free);
        EXPECT_FALSE(c.signatureMatches) << ".BIN promises no first bytes";
    }
    // Cut after one cluster by LIVE2.TXT and LIVE3.TXT; DATA.BIN's own run has
    // the three clusters its size needs.
    EXPECT_EQ(FindCandidate(saved.plan, kDataLow)->freeRun, 1U);
    EXPECT_EQ(FindCandidate(saved.plan, kData)->freeRun, 3U);
    EXPECT_EQ(FindCandidate(saved.plan, kDataLow + 2 * 65536)->freeRun, 1U);
    EXPECT_EQ(saved.plan.candidates[saved.plan.chosenCandidate].firstCluster, kData);
    EXPECT_TRUE(saved.bytes == kDataBytes) << "not DATA.BIN's bytes";
}

TEST_F(HighWord, AnotherCandidateCanBeChosen)
{
    ASSERT_TRUE(s_made) << "could not make the FAT32 image: " << imagetools::LastFailure();
    ImageWalk walked(s_image);
    ASSERT_TRUE(walked.Walked());
    const long row = walkimages::FindRow(walked.Walk(), "_HOTO.JPG");
    const SavedRow best = SaveRow(walked, row);
    ASSERT_TRUE(best.planned);
    std::size_t other = best.plan.candidates.size();
    for (std::size_t i = 0; i < best.plan.candidates.size(); ++i)
        if (best.plan.candidates[i].firstCluster == kPhotoLow + 65536)
            other = i;
    ASSERT_LT(other, best.plan.candidates.size());
    const SavedRow chosen = SaveRow(walked, row, other);
    ASSERT_TRUE(chosen.planned);
    EXPECT_EQ(chosen.plan.chosenCandidate, other);
    ASSERT_FALSE(chosen.plan.runs.empty());
    EXPECT_EQ(chosen.plan.runs.front().address, walked.Walk().GetGeometry().ClusterAddress(kPhotoLow + 65536));
    EXPECT_TRUE(chosen.plan.guessed);
    EXPECT_TRUE(chosen.bytes == Filled(kPhotoBytes.size(), 0)) << "the zeros of the chosen candidate";
}

TEST_F(HighWord, AHighWordLeftByTheDeletionIsUsedAsItStands)
{
    ASSERT_TRUE(s_made) << "could not make the FAT32 image: " << imagetools::LastFailure();
    ImageWalk walked(s_image);
    ASSERT_TRUE(walked.Walked());
    const SavedRow saved = SaveRow(walked, walkimages::FindRow(walked.Walk(), "_EPT.TXT"));
    ASSERT_TRUE(saved.planned);
    EXPECT_TRUE(saved.plan.candidates.empty());
    ASSERT_FALSE(saved.plan.runs.empty());
    EXPECT_EQ(saved.plan.runs.front().address, walked.Walk().GetGeometry().ClusterAddress(kKept));
    EXPECT_TRUE(saved.bytes == kKeptBytes);
}

// On FAT16 the high word's bytes hold other things (OS/2 kept the handle
// of a file's extended attributes there): a live file and a deleted one with
// nonzero bytes there still come from their low word alone.
TEST(Fat16HighWord, IsNoClusterNumber)
{
    ASSERT_TRUE(imagetools::HaveTools({"mcopy", "mdel", "mkfs.fat"}));
    imagetools::TempDir dir;
    const std::string image = dir.File("fat16.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "16", "-s", "2", "-r", "512", "16384"}))
        << imagetools::LastFailure();
    std::int64_t readme = -1;
    std::int64_t old = -1;
    {
        ImageWalk walked(image);
        ASSERT_TRUE(walked.Walked());
        const VolumeGeometry& g = walked.Walk().GetGeometry();
        readme = FindShortEntry(image, g.rootStart, g.rootStart + g.rootSize, "README  TXT");
        old = FindShortEntry(image, g.rootStart, g.rootStart + g.rootSize, "\xE5" "LD     BAK");
    }
    ASSERT_GE(readme, 0);
    ASSERT_GE(old, 0);
    imagetools::PatchFile(image, readme + 20, {0x01, 0x00});
    imagetools::PatchFile(image, old + 20, {0x02, 0x00});
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const SavedRow live = SaveRow(walked, walkimages::FindRow(walked.Walk(), "README.TXT"));
    ASSERT_TRUE(live.planned);
    EXPECT_TRUE(live.bytes == Bytes("hello\r\n"));
    EXPECT_TRUE(live.saved.complete);
    const SavedRow deleted = SaveRow(walked, walkimages::FindRow(walked.Walk(), "_LD.BAK"));
    ASSERT_TRUE(deleted.planned);
    EXPECT_TRUE(deleted.plan.candidates.empty());
    EXPECT_TRUE(deleted.bytes == Bytes("bye\r\n"));
}

}  // namespace
