// A path of 255 characters, 60 folders deep, walked on FAT and on exFAT:
// every folder's path and the file's as fls gives them, the file's clusters
// as istat gives them, and the path whole in the text a window is given.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "WalkImages.h"
#include "files/PathRows.h"
#include "tests/support/DeepPathImages.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"
#include "tests/support/SleuthKit.h"

namespace {

class DeepPath : public testing::TestWithParam<deeppath::Volume> {};

TEST_P(DeepPath, IsWalkedWholeAsFlsListsIt)
{
    if (!sleuthkit::HaveTools() || !imagetools::HaveTools({"mkfs.fat", "mcopy"}) || !exfatimages::HaveTools())
        SKIP_OR_FAIL() << "sleuthkit, dosfstools, mtools and exfatprogs are needed";
    imagetools::TempDir dir;
    const std::string image = dir.File("deep.img");
    ASSERT_TRUE(GetParam().make(image)) << imagetools::LastFailure();
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();
    ASSERT_TRUE(fls.contains(deeppath::FilePath())) << "fls does not reach the file";
    ASSERT_EQ(deeppath::FilePath().size(), 255u);

    walkimages::ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const CFileWalk& walk = walked.Walk();
    std::set<std::string> paths;
    for (std::size_t row = 1; row < walk.GetRowCount(); ++row)
        if ((walk.GetRow(row).flags & kRowSystem) == 0)
            paths.insert(walkimages::Utf8Path(walk, row));
    std::set<std::string> expected;
    for (int level = 1; level <= deeppath::kDepth; ++level)
        expected.insert(deeppath::FolderPath(level));
    expected.insert(deeppath::FilePath());
    expected.insert(deeppath::DeletedPath());
    EXPECT_EQ(paths, expected);
    ASSERT_TRUE(fls.contains(deeppath::DeletedPath()));
    EXPECT_TRUE(fls.at(deeppath::DeletedPath()).deleted);

    const long row = walkimages::FindRow(walk, deeppath::FilePath());
    ASSERT_GE(row, 0);
    const auto index = static_cast<std::size_t>(row);
    EXPECT_EQ(walkimages::ClustersOf(walk, index), fls.at(deeppath::FilePath()).clusters);
    EXPECT_EQ(walk.GetRow(index).state, FileState::kOk);
    // The window's cells and lines are made of PathText: 255 bytes of code
    // page 932 are far inside what it keeps whole.
    EXPECT_EQ(PathText(walk, index, 1024, "\x81\x63"), deeppath::FilePath());
}

INSTANTIATE_TEST_SUITE_P(Volumes, DeepPath, testing::ValuesIn(deeppath::kVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
