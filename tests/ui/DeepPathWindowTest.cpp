// A path of 255 characters, 60 folders deep, in the files window on FAT and
// on exFAT: far wider than the path's column and the owner line, it keeps
// its end in view in both, the file's name whole; so does the line that
// names a deleted file beside it as the likely owner of a free cluster.
#include <gtest/gtest.h>

#include <string>

#include "CTestDeviceLayer.h"
#include "DeepPathImages.h"
#include "ExFatImages.h"
#include "FileListDriver.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CFileListDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;
using namespace filelistdriver;

namespace {

class DeepPathInTheWindow : public ::testing::TestWithParam<deeppath::Volume> {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}) || !exfatimages::HaveTools())
            SKIP_OR_FAIL() << "dosfstools, mtools and exfatprogs are needed";
        ASSERT_TRUE(GetParam().make(m_dir.File("deep.img"))) << imagetools::LastFailure();
        m_devices.AddImage(0, m_dir.File("deep.img"));
    }

    imagetools::TempDir m_dir;
    CTestDeviceLayer m_devices;
};

TEST_P(DeepPathInTheWindow, KeepsItsEndInViewInTheListAndTheOwnerLine)
{
    const std::string end = std::string("/") + deeppath::kFileName;
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        EXPECT_GE(RowOf(*files, deeppath::FilePath()), 0) << "the cell does not hold the whole path";
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), deeppath::kFileName);
        ASSERT_EQ(AllRows(*files).size(), 1u);
        const std::string cell = wd::ShownListCell(List(*files), 0, 0);
        EXPECT_TRUE(cell.ends_with(end)) << cell;
        EXPECT_EQ(cell.rfind("f01/", 0), 0u) << cell;
        EXPECT_NE(cell.find("…"), std::string::npos) << cell;

        wd::ActivateListRow(List(*files), 0);
        CWnd& owner = *files->GetDlgItem(IDC_FILE_OWNER);
        const std::string line = wd::Text(owner);
        EXPECT_EQ(line.rfind("クラスタ ", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(end)) << line;
        EXPECT_TRUE(wd::ShowsWholeText(owner)) << line;

        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), deeppath::kDeletedName);
        ASSERT_EQ(AllRows(*files).size(), 1u);
        ASSERT_EQ(AllRows(*files)[0][5], "削除");
        wd::ActivateListRow(List(*files), 0);
        const std::string guess = wd::Text(owner);
        EXPECT_NE(guess.find("空き（削除された f01/"), std::string::npos) << guess;
        EXPECT_TRUE(guess.ends_with(std::string("/") + deeppath::kDeletedName + " のものかもしれません）")) << guess;
        EXPECT_TRUE(wd::ShowsWholeText(owner)) << guess;
    });
}

INSTANTIATE_TEST_SUITE_P(Volumes, DeepPathInTheWindow, ::testing::ValuesIn(deeppath::kVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
