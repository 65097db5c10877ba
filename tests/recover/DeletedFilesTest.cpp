// Deleted files saved from real images: FAT's skip-allocated guess against
// icat, which follows the same rule; exFAT's exact ways (NoFatChain and a
// chain that survived the deletion) against the bytes that were written,
// where icat saves too little; and ValidDataLength's zeros.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RecoverImages.h"
#include "recover/CMemoryDestination.h"
#include "tests/support/ExFatEntrySet.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SleuthKit.h"

namespace {

using namespace recoverimages;
using walkimages::ImageWalk;

struct FatSample {
    const char* name;
    std::vector<std::string> mkfsArgs;
    bool fat32;
};

const FatSample kFatSamples[] = {
    {"Fat12Floppy", {"-F", "12", "-s", "1", "-r", "224", "1440"}, false},
    {"Fat16", {"-F", "16", "-s", "2", "-r", "512", "16384"}, false},
    {"Fat32", {"-F", "32", "-s", "1", "34000"}, true},
};

class DeletedFat : public testing::TestWithParam<FatSample> {};

// FRAG.TXT filled the clusters that GAP.TXT freed and went on behind
// AFTER.TXT: once it is deleted too, taking the free clusters from its first
// and stepping over AFTER.TXT's gives it back whole, where a plain run of
// clusters would hold AFTER.TXT's bytes.
TEST_P(DeletedFat, SkipAllocatedAgreesWithIcat)
{
    ASSERT_TRUE(sleuthkit::HaveTools() && imagetools::HaveTools({"icat", "mcopy", "mdel", "mkfs.fat"}))
        << "sleuthkit, mtools and dosfstools are needed";
    imagetools::TempDir dir;
    const std::string image = dir.File("sample.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, GetParam().mkfsArgs)) << imagetools::LastFailure();
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    ASSERT_TRUE(imagetools::Run({"mdel", "-i", image, "::/FRAG.TXT"})) << imagetools::LastFailure();
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());

    const std::map<std::string, std::vector<std::uint8_t>> written = {
        // A deleted short name lost its first letter, as fls shows it.
        {"_RAG.TXT", Seq(3000)},
        {"_LD.BAK", Bytes("bye\r\n")},
    };
    for (const auto& [path, bytes] : written) {
        SCOPED_TRACE(path);
        const long row = walkimages::FindRow(walked.Walk(), path);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(walked.Walk().GetRow(static_cast<std::size_t>(row)).IsDeleted());
        SavedRow saved = SaveRow(walked, row);
        ASSERT_TRUE(saved.planned);
        if (GetParam().fat32) {
            // Deletion may have cleared the high word, so a FAT32 volume of
            // more than 65,536 clusters offers low word + 65,536 besides; the
            // peers take the entry's cluster as it stands, and so does the
            // user who chooses that candidate.
            const std::uint32_t stated = walked.Walk().GetRow(static_cast<std::size_t>(row)).firstCluster;
            std::size_t index = saved.plan.candidates.size();
            for (std::size_t i = 0; i < saved.plan.candidates.size(); ++i)
                if (saved.plan.candidates[i].firstCluster == stated)
                    index = i;
            ASSERT_LT(index, saved.plan.candidates.size()) << "the stated cluster is no candidate";
            saved = SaveRow(walked, row, index);
            ASSERT_TRUE(saved.planned);
        } else {
            EXPECT_TRUE(saved.plan.candidates.empty()) << "the high word is no question on " << GetParam().name;
        }
        EXPECT_EQ(saved.plan.way, RecoverWay::kSkipAllocated);
        EXPECT_TRUE(saved.plan.guessed);
        EXPECT_TRUE(saved.saved.guessed);
        EXPECT_TRUE(saved.bytes == bytes) << "not the bytes that were written";

        const auto listed = fls.find(path);
        ASSERT_NE(listed, fls.end()) << "fls does not list it";
        bool ok = false;
        const std::vector<std::uint8_t> icat = Icat(image, listed->second.inode, ok);
        ASSERT_TRUE(ok) << imagetools::LastFailure();
        EXPECT_TRUE(saved.bytes == icat) << "icat saves " << icat.size() << " other bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, DeletedFat, testing::ValuesIn(kFatSamples),
                         [](const testing::TestParamInfo<FatSample>& info) { return std::string(info.param.name); });

// One exFAT volume of 4 KiB clusters, each file's clusters filled with a
// letter of their own (a cluster that is not the file's holds 'G'):
//   LIVE.TXT   live, 100 bytes
//   VDL.BIN    live, 10000 bytes, of which ValidDataLength says 5000 were written
//   GONE.BIN   deleted, NoFatChain, 10000 bytes; its first cluster in use again
//   CHAIN.BIN  deleted, 10000 bytes fragmented around a free cluster, its FAT
//              chain left as it was (as Windows leaves it)
//   LOST.BIN   deleted, chained, 6000 bytes, its FAT chain gone
//   LOOP.BIN   deleted, 10000 bytes, its FAT chain running back into itself
//   LONG.BIN   deleted, 6000 bytes, its FAT chain a cluster longer than that
//   USED.BIN   deleted, 6000 bytes, its FAT chain into LIVE.TXT's cluster
// Only an intact chain of the right length, without a loop and free in the
// bitmap, survived; the others are guessed from the free clusters.
constexpr std::int64_t kCluster = 4096;

struct ExFatCase {
    const char* name;
    std::u16string file;
    RecoverWay way;
    bool guessed;
    std::vector<std::uint8_t> bytes;
    // The write time saved, seconds since 1970 UTC; 0: not checked.
    std::int64_t writeTime = 0;
};

// The writer's times, 2011/04/07 23:59:58, in the zone the entry states:
// LIVE.TXT's at UTC+09:00, VDL.BIN's at UTC-05:00.
constexpr std::int64_t kWrittenAsUtc = 1302220798;
constexpr std::int64_t kHour = 3600;

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

const ExFatCase kExFatCases[] = {
    {"NoFatChainExactThoughItsFirstClusterIsInUse", u"GONE.BIN", RecoverWay::kContiguous, false,
     Join({Filled(4096, 'A'), Filled(4096, 'B'), Filled(10000 - 8192, 'C')})},
    {"IntactChainSkipsTheFreeClusterBetween", u"CHAIN.BIN", RecoverWay::kSurvivingChain, false,
     Join({Filled(4096, 'D'), Filled(4096, 'E'), Filled(10000 - 8192, 'F')})},
    {"ChainGoneIsGuessedFromFreeClusters", u"LOST.BIN", RecoverWay::kSkipAllocated, true,
     Join({Filled(4096, 'H'), Filled(6000 - 4096, 'I')})},
    {"PastValidDataLengthZeros", u"VDL.BIN", RecoverWay::kChain, false,
     Join({Filled(5000, 'V'), Filled(5000, 0)}), kWrittenAsUtc + 5 * kHour},
    {"ChainThatLoopsIsNoSurvivor", u"LOOP.BIN", RecoverWay::kSkipAllocated, true,
     Join({Filled(4096, 'J'), Filled(4096, 'K'), Filled(10000 - 8192, 'M')})},
    {"ChainTooLongIsNoSurvivor", u"LONG.BIN", RecoverWay::kSkipAllocated, true,
     Join({Filled(4096, 'N'), Filled(6000 - 4096, 'O')})},
    {"ChainThroughAClusterInUseIsNoSurvivor", u"USED.BIN", RecoverWay::kSkipAllocated, true,
     Join({Filled(4096, 'P'), Filled(6000 - 4096, 'Q')})},
    {"LiveFile", u"LIVE.TXT", RecoverWay::kChain, false, Filled(100, 'L'), kWrittenAsUtc - 9 * kHour},
};

class DeletedExFat : public testing::TestWithParam<ExFatCase> {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new imagetools::TempDir;
        s_image = s_dir->File("exfat.img");
        s_made = MakeImage(s_image);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static bool MakeImage(const std::string& image);

    static imagetools::TempDir* s_dir;
    static std::string s_image;
    static bool s_made;
};

imagetools::TempDir* DeletedExFat::s_dir = nullptr;
std::string DeletedExFat::s_image;
bool DeletedExFat::s_made = false;

void FillCluster(const std::string& image, const VolumeGeometry& g, std::uint32_t cluster, std::uint8_t letter)
{
    imagetools::PatchFile(image, g.ClusterAddress(cluster), Filled(kCluster, letter));
}

bool DeletedExFat::MakeImage(const std::string& image)
{
    if (!exfatimages::MakeSuperfloppy(image, 8, "4K"))
        return false;
    using exfatimages::TreeItem;
    // Deleted files come last: the writer hands their clusters to no later file.
    if (!exfatimages::AddTree(image, 0,
                              {
                                  {u"LIVE.TXT", false, 100, true, false, false},
                                  {u"VDL.BIN", false, 10000, true, false, false},
                                  {u"GONE.BIN", false, 10000, false, false, true},
                                  {u"LOST.BIN", false, 6000, true, false, true},
                                  {u"LOOP.BIN", false, 10000, true, false, true},
                                  {u"LONG.BIN", false, 6000, true, false, true},
                                  {u"USED.BIN", false, 6000, true, false, true},
                                  {u"CHAIN.BIN", false, 10000, true, true, true},
                              }))
        return false;
    ImageWalk walked(image);
    if (!walked.Walked())
        return false;
    CFileWalk& walk = walked.Walk();
    const VolumeGeometry& g = walk.GetGeometry();
    auto first = [&](const char* path) {
        const long row = walkimages::FindRow(walk, path);
        return row < 0 ? 0U : walk.GetRow(static_cast<std::size_t>(row)).firstCluster;
    };
    const std::uint32_t live = first("LIVE.TXT");
    const std::uint32_t vdl = first("VDL.BIN");
    const std::uint32_t gone = first("GONE.BIN");
    const std::uint32_t lost = first("LOST.BIN");
    const std::uint32_t chain = first("CHAIN.BIN");
    const std::uint32_t loop = first("LOOP.BIN");
    const std::uint32_t tooLong = first("LONG.BIN");
    const std::uint32_t used = first("USED.BIN");
    if (live == 0 || vdl == 0 || gone == 0 || lost == 0 || chain == 0 || loop == 0 || tooLong == 0 || used == 0)
        return false;
    FillCluster(image, g, loop, 'J');
    FillCluster(image, g, loop + 1, 'K');
    FillCluster(image, g, loop + 2, 'M');
    SetExFatFat(image, loop, loop + 1);
    SetExFatFat(image, loop + 1, loop);
    FillCluster(image, g, tooLong, 'N');
    FillCluster(image, g, tooLong + 1, 'O');
    SetExFatFat(image, tooLong, tooLong + 1);
    // On to the volume's last cluster, free and far from the others.
    const auto last = static_cast<std::uint32_t>(g.LastCluster());
    SetExFatFat(image, tooLong + 1, last);
    SetExFatFat(image, last, 0xFFFFFFFF);
    FillCluster(image, g, used, 'P');
    FillCluster(image, g, used + 1, 'Q');
    SetExFatFat(image, used, live);
    FillCluster(image, g, live, 'L');
    for (std::uint32_t c = vdl; c < vdl + 3; ++c)
        FillCluster(image, g, c, 'V');
    FillCluster(image, g, gone, 'A');
    FillCluster(image, g, gone + 1, 'B');
    FillCluster(image, g, gone + 2, 'C');
    // GONE.BIN's first cluster is in use again (as far as the bitmap says):
    // NoFatChain still places every cluster of the file.
    SetExFatBitmap(image, gone, true);
    FillCluster(image, g, lost, 'H');
    FillCluster(image, g, lost + 1, 'I');
    // CHAIN.BIN: its first cluster, a free one between, and two more,
    // chained in the FAT as they were before the deletion.
    FillCluster(image, g, chain, 'D');
    FillCluster(image, g, chain + 1, 'G');
    FillCluster(image, g, chain + 2, 'E');
    FillCluster(image, g, chain + 3, 'F');
    SetExFatFat(image, chain, chain + 2);
    SetExFatFat(image, chain + 2, chain + 3);
    SetExFatFat(image, chain + 3, 0xFFFFFFFF);
    // VDL.BIN: only the first 5000 bytes written; the rest of its clusters
    // holds stale bytes that must not be saved.
    const std::int64_t root = g.ClusterAddress(g.rootCluster);
    int entries = 0;
    const std::int64_t set = FindExFatSet(image, root, root + kCluster, u"VDL.BIN", entries);
    if (set < 0)
        return false;
    std::vector<std::uint8_t> field(8);
    exfatimages::PutLe(field, 0, 5000, 8);
    imagetools::PatchFile(image, set + 32 + 8, field);
    // LastModifiedUtcOffset: bit 7 says it holds, the low 7 bits are signed
    // steps of 15 minutes (-20: UTC-05:00).
    imagetools::PatchFile(image, set + 23, {static_cast<std::uint8_t>(0x80 | (128 - 20))});
    FixExFatSetChecksum(image, set, entries);
    int liveEntries = 0;
    const std::int64_t liveSet = FindExFatSet(image, root, root + kCluster, u"LIVE.TXT", liveEntries);
    if (liveSet < 0)
        return false;
    imagetools::PatchFile(image, liveSet + 23, {0x80 | 36});  // UTC+09:00
    FixExFatSetChecksum(image, liveSet, liveEntries);
    return true;
}

TEST_P(DeletedExFat, SavedAsWritten)
{
    const ExFatCase& c = GetParam();
    ASSERT_TRUE(s_made) << "could not make the exFAT image: " << imagetools::LastFailure();
    ImageWalk walked(s_image);
    ASSERT_TRUE(walked.Walked());
    std::string path;
    for (const char16_t unit : c.file)
        path.push_back(static_cast<char>(unit));
    const long row = walkimages::FindRow(walked.Walk(), path);
    ASSERT_GE(row, 0);
    const SavedRow saved = SaveRow(walked, row);
    ASSERT_TRUE(saved.planned);
    EXPECT_STREQ(RecoverWayName(saved.plan.way), RecoverWayName(c.way));
    EXPECT_EQ(saved.plan.guessed, c.guessed);
    EXPECT_EQ(saved.saved.guessed, c.guessed);
    EXPECT_TRUE(saved.saved.complete);
    EXPECT_EQ(saved.bytes.size(), c.bytes.size());
    EXPECT_TRUE(saved.bytes == c.bytes) << "not the bytes the file held";
    std::int64_t sum = 0;
    for (const DriveRun& run : saved.plan.runs)
        sum += run.length;
    EXPECT_EQ(sum, static_cast<std::int64_t>(c.bytes.size()));
    if (c.writeTime != 0) {
        EXPECT_TRUE(saved.hasWriteTime);
        EXPECT_EQ(saved.writeTime, c.writeTime) << "the entry's UTC offset applied";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DeletedExFat, testing::ValuesIn(kExFatCases),
                         [](const testing::TestParamInfo<ExFatCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A deleted folder saved with --deleted comes with the deleted files it held,
// in their place below it.
TEST(DeletedFolder, ComesWithWhatItHeld)
{
    ASSERT_TRUE(exfatimages::HaveTools());
    imagetools::TempDir dir;
    const std::string image = dir.File("exfat.img");
    ASSERT_TRUE(exfatimages::MakeSuperfloppy(image, 8, "4K"));
    using exfatimages::TreeItem;
    ASSERT_TRUE(exfatimages::AddTree(image, 0,
                                     {
                                         {u"KEEP.TXT", false, 10, true, false, false},
                                         {u"OLD", true, 0, false, false, true},
                                         {u"OLD/PHOTO.JPG", false, 6000, false, false, true},
                                     }));
    std::uint32_t photo = 0;
    {
        ImageWalk walked(image);
        ASSERT_TRUE(walked.Walked());
        const long row = walkimages::FindRow(walked.Walk(), "OLD/PHOTO.JPG");
        ASSERT_GE(row, 0) << "the walk does not list what a deleted folder held";
        photo = walked.Walk().GetRow(static_cast<std::size_t>(row)).firstCluster;
        FillCluster(image, walked.Walk().GetGeometry(), photo, 'X');
        FillCluster(image, walked.Walk().GetGeometry(), photo + 1, 'Y');
    }
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const long folder = walkimages::FindRow(walked.Walk(), "OLD");
    ASSERT_GE(folder, 0);
    CMemoryDestination destination;
    ASSERT_TRUE(SaveTree(walked, folder, true, destination));
    EXPECT_EQ(destination.GetFolders().count("OLD"), 1U);
    const auto file = destination.GetFiles().find("OLD/PHOTO.JPG");
    ASSERT_NE(file, destination.GetFiles().end());
    EXPECT_TRUE(file->second.bytes == Join({Filled(4096, 'X'), Filled(6000 - 4096, 'Y')}));
    EXPECT_EQ(destination.GetFiles().count("KEEP.TXT"), 0U) << "only the folder was asked for";
}

}  // namespace

namespace {

// The same on FAT, where fls lists what a folder that mdeltree deleted held
// and icat gives its bytes.
TEST(DeletedFolder, ComesWithWhatItHeldAsFlsListsIt)
{
    ASSERT_TRUE(sleuthkit::HaveTools() && imagetools::HaveTools({"icat", "mcopy", "mdeltree", "mkfs.fat"}));
    imagetools::TempDir dir;
    const std::string image = dir.File("fat12.img");
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "12", image, "1440"}));
    ASSERT_TRUE(imagetools::RunScript("d='" + dir.Path() + "'; mkdir \"$d/OLD\"; seq 1 500 >\"$d/OLD/NUMS.TXT\"; "
                                      "mcopy -s -i '" + image + "' \"$d/OLD\" ::/ && mdeltree -i '" + image + "' ::/OLD"))
        << imagetools::LastFailure();
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();
    const auto listed = fls.find("_LD/_UMS.TXT");
    ASSERT_NE(listed, fls.end()) << "fls lists what the deleted folder held";
    bool ok = false;
    const std::vector<std::uint8_t> icat = Icat(image, listed->second.inode, ok);
    ASSERT_TRUE(ok && icat == Seq(500));

    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const long folder = walkimages::FindRow(walked.Walk(), "_LD");
    ASSERT_GE(folder, 0);
    CMemoryDestination destination;
    ASSERT_TRUE(SaveTree(walked, folder, true, destination));
    const auto file = destination.GetFiles().find("_LD/_UMS.TXT");
    ASSERT_NE(file, destination.GetFiles().end()) << "the deleted folder came without what it held";
    EXPECT_TRUE(file->second.bytes == icat);
}

}  // namespace
