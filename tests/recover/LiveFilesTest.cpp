// Every live file of real FAT12, FAT16, FAT32 and exFAT images saved as the
// files window saves it, byte for byte against what mcopy (mtools) and icat
// (The Sleuth Kit) copy out of the same image.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RecoverImages.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SleuthKit.h"

namespace {

using namespace recoverimages;
using walkimages::ImageWalk;

struct Sample {
    const char* name;
    bool exFat;
    std::vector<std::string> mkfsArgs;  // FAT: options and the size in KiB; exFAT: the cluster size
    bool big;                           // a file of 3 MiB besides the sample tree: many chunks of the job
};

const Sample kSamples[] = {
    {"Fat12Floppy", false, {"-F", "12", "-s", "1", "-r", "224", "1440"}, false},
    {"Fat16", false, {"-F", "16", "-s", "2", "-r", "512", "16384"}, true},
    {"Fat32", false, {"-F", "32", "-s", "1", "34000"}, true},
    {"ExFat4K", true, {"4K"}, false},
};

// Bytes that differ from cluster to cluster and within each, so that a
// cluster saved out of order or twice shows.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed * 2654435761U + 1;
    for (auto& b : bytes) {
        x = x * 1103515245U + 12345U;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

// The tests' exFAT writer leaves file bytes as they were (zeros): fill each
// live file's clusters with a pattern of its own, where the walk found them.
bool FillExFatFiles(const std::string& image)
{
    ImageWalk walked(image);
    if (!walked.Walked())
        return false;
    CFileWalk& walk = walked.Walk();
    const VolumeGeometry& g = walk.GetGeometry();
    for (std::size_t row = 1; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        if (r.IsDirectory() || r.IsDeleted() || (r.flags & kRowSystem) != 0)
            continue;
        std::uint32_t n = 0;
        for (const ClusterRun& run : walk.GetRuns(row))
            for (std::uint32_t c = run.first; c < run.first + run.count; ++c, ++n)
                imagetools::PatchFile(image, g.ClusterAddress(c),
                                      Pattern(static_cast<std::size_t>(g.clusterSize), static_cast<std::uint32_t>(row * 1000 + n)));
    }
    return true;
}

class LiveFiles : public testing::TestWithParam<Sample> {};

TEST_P(LiveFiles, MatchMcopyAndIcatByteForByte)
{
    const Sample& sample = GetParam();
    ASSERT_TRUE(sleuthkit::HaveTools() && imagetools::HaveTools({"icat", "mcopy", "mkfs.fat", "mkfs.exfat", "sha256sum"}))
        << "sleuthkit, mtools, dosfstools and exfatprogs are needed";
    imagetools::TempDir dir;
    const std::string image = dir.File("sample.img");
    if (sample.exFat) {
        ASSERT_TRUE(walkimages::MakeExFatSample(image, sample.mkfsArgs[0].c_str()));
        ASSERT_TRUE(FillExFatFiles(image));
    } else {
        ASSERT_TRUE(walkimages::MakeFatSample(image, sample.mkfsArgs)) << imagetools::LastFailure();
        if (sample.big) {
            imagetools::WriteFile(dir.File("BIG.BIN"), Pattern(3 << 20, 7));
            ASSERT_TRUE(imagetools::Run({"mcopy", "-i", image, dir.File("BIG.BIN"), "::/"})) << imagetools::LastFailure();
        }
    }
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    CFileWalk& walk = walked.Walk();

    int files = 0;
    for (std::size_t row = 1; row < walk.GetRowCount(); ++row) {
        const FileRow& r = walk.GetRow(row);
        if (r.IsDirectory() || r.IsDeleted() || (r.flags & kRowSystem) != 0)
            continue;
        const std::string path = walkimages::Utf8Path(walk, row);
        SCOPED_TRACE(path);
        ++files;
        const SavedRow saved = SaveRow(walked, static_cast<long>(row));
        ASSERT_TRUE(saved.planned);
        const RecoverWay expectedWay = (r.flags & kRowContiguous) != 0 ? RecoverWay::kContiguous : RecoverWay::kChain;
        EXPECT_EQ(saved.plan.way, expectedWay);
        EXPECT_FALSE(saved.plan.guessed);
        EXPECT_EQ(saved.plan.size, r.size);
        EXPECT_TRUE(saved.saved.complete);
        EXPECT_EQ(saved.saved.unreadableBytes, 0U);

        const auto listed = fls.find(path);
        ASSERT_NE(listed, fls.end()) << "fls does not list it";
        bool ok = false;
        const std::vector<std::uint8_t> icat = Icat(image, listed->second.inode, ok);
        ASSERT_TRUE(ok) << imagetools::LastFailure();
        EXPECT_EQ(saved.bytes.size(), icat.size());
        EXPECT_TRUE(saved.bytes == icat) << "the saved bytes differ from icat's";
        if (!sample.exFat) {
            const std::vector<std::uint8_t> mcopy = Mcopy(image, path, ok);
            ASSERT_TRUE(ok) << imagetools::LastFailure();
            EXPECT_TRUE(saved.bytes == mcopy) << "the saved bytes differ from mcopy's";
        }
        EXPECT_EQ(saved.saved.sha256, Sha256Sum(icat));
        // The write time of the entry, as istat reads it (FAT's local time
        // taken as UTC, as mtools wrote it under TZ=UTC).
        std::int64_t written = 0;
        ASSERT_TRUE(IstatWritten(image, listed->second.inode, written));
        EXPECT_TRUE(saved.hasWriteTime);
        EXPECT_EQ(saved.writeTime, written);
    }
    EXPECT_GE(files, 5);
}

INSTANTIATE_TEST_SUITE_P(Samples, LiveFiles, testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

}  // namespace
