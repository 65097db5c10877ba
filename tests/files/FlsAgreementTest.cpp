// Every row of the walk against The Sleuth Kit on the same image: the same
// paths, deleted marks, first clusters, sizes and chains.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "WalkImages.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SleuthKit.h"

namespace {

using namespace walkimages;

// One image to make and compare; `exFat` picks the tool that makes it and which of the checks
// below apply.
struct SampleCase {
    const char* name;
    bool exFat;
    std::vector<std::string> mkfsArgs;  // FAT: options and the size in KiB; exFAT: the cluster size
};

// The sizes suit the cluster counts that tell the FAT types apart: below 4085 for FAT12, below
// 65525 for FAT16. 34000 KiB in clusters of one sector is 68000 sectors, which stays above that
// limit once the FATs are taken off.
const SampleCase kSamples[] = {
    {"Fat12Floppy", false, {"-F", "12", "-s", "1", "-r", "224", "1440"}},
    {"Fat12BigClusters", false, {"-F", "12", "-s", "4", "-r", "64", "4096"}},
    {"Fat16", false, {"-F", "16", "-s", "2", "-r", "512", "16384"}},
    {"Fat32", false, {"-F", "32", "-s", "1", "34000"}},
    {"Fat32Clusters4K", false, {"-F", "32", "-s", "8", "270000"}},
    {"ExFat4K", true, {"4K"}},
    {"ExFat1K", true, {"1K"}},
};

class FileWalkAgreesWithFls : public testing::TestWithParam<SampleCase> {};

TEST_P(FileWalkAgreesWithFls, RowByRow)
{
    const SampleCase& sample = GetParam();
    // Missing tools fail the test instead of skipping it.
    ASSERT_TRUE(sleuthkit::HaveTools() && imagetools::HaveTools({"mcopy", "mkfs.fat", "mkfs.exfat"}))
        << "fls, istat, fsstat (sleuthkit), mtools, dosfstools and exfatprogs are needed";
    imagetools::TempDir dir;
    const std::string image = dir.File("sample.img");
    ASSERT_TRUE(sample.exFat ? MakeExFatSample(image, sample.mkfsArgs[0].c_str()) : MakeFatSample(image, sample.mkfsArgs))
        << "could not make the " << sample.name << " image";
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    CFileWalk& walk = walked.Walk();
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();

    // Row 0 is left out, as fls has no line for it. Equal counts, with every row found in the map
    // below, mean that neither side lists a path the other lacks. EXPECT lets the loop go on to
    // name the row that differs.
    EXPECT_EQ(walk.GetRowCount() - 1, fls.size());
    for (std::size_t row = 1; row < walk.GetRowCount(); ++row) {
        const std::string path = Utf8Path(walk, row);
        SCOPED_TRACE(path);
        const auto it = fls.find(path);
        // Ends the test here, because `it` is dereferenced next.
        ASSERT_NE(it, fls.end()) << "fls does not list it";
        const sleuthkit::Listed& listed = it->second;
        const FileRow& r = walk.GetRow(row);
        EXPECT_EQ(r.IsDeleted(), listed.deleted);
        EXPECT_EQ(r.IsDirectory(), listed.directory);
        // istat's sectors as clusters by fsstat's geometry, not the walk's.
        const std::vector<std::uint32_t> clusters = ClustersOf(walk, row);
        EXPECT_EQ(clusters, listed.clusters);
        // A row without clusters, such as an empty file, has no front() to compare with.
        if (!clusters.empty()) {
            EXPECT_EQ(r.firstCluster, clusters.front());
        }
        // A FAT entry states size 0 for a folder, so folder sizes are compared on exFAT only,
        // where the entry holds a real length.
        if (!r.IsDirectory() || sample.exFat) {
            EXPECT_EQ(r.size, listed.size);
        }
        if (!r.IsDeleted()) {
            EXPECT_EQ(r.state, FileState::kOk);
        }
    }
    // The sample's own marks: the Japanese name, the fragmented file and the deleted one.
    EXPECT_GE(FindRow(walk, "DCIM/100CANON/日本語のファイル.txt"), 0);
    EXPECT_GE(FindRow(walk, "Long folder name/A file with a long name.txt"), 0);
    // The exFAT sample has no FRAG.TXT. On FAT the freed GAP.TXT had 1092 bytes: with clusters of
    // 512, three of FRAG.TXT's 28 go into the gap and 25 behind AFTER.TXT. With 4 KiB it is one
    // and three, so there are two runs either way.
    if (!sample.exFat) {
        const long frag = FindRow(walk, "FRAG.TXT");
        ASSERT_GE(frag, 0);
        EXPECT_EQ(walk.GetRuns(static_cast<std::size_t>(frag)).size(), 2U) << "FRAG.TXT should be in two pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, FileWalkAgreesWithFls, testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
