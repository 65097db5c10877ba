// The files window on an exFAT volume made by mkfs.exfat and filled by the
// tests' writer with the walk's sample tree: every row as The Sleuth Kit
// sees it, the owner line and the chain keys along a fragmented file; and,
// on exFAT and FAT alike, the text for a drive without a volume and the
// text of a walk that was stopped halfway.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ExFatImages.h"
#include "FileListDriver.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "SleuthKit.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "tests/files/WalkImages.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;
using namespace filelistdriver;

namespace {

using namespace std::chrono_literals;

constexpr const char* kNoVolume = "FAT または exFAT のボリュームがありません";

// The walk's sample tree, made once per test program for each file system;
// empty when the recipe failed.
const std::string& SampleImage(bool exFat)
{
    static imagetools::TempDir dir;
    static const std::string fat = [] {
        const std::string image = dir.File("sample16.img");
        return walkimages::MakeFatSample(image, {"-F", "16", "-s", "1", "-r", "512", "-f", "2", "8192"}) ? image
                                                                                                       : std::string();
    }();
    static const std::string exfat = [] {
        const std::string image = dir.File("sample-exfat.img");
        return walkimages::MakeExFatSample(image, "4K") ? image : std::string();
    }();
    return exFat ? exfat : fat;
}

bool HaveTools(bool exFat)
{
    return sleuthkit::HaveTools() &&
           (exFat ? exfatimages::HaveTools() : imagetools::HaveTools({"mkfs.fat", "mcopy"}));
}

class ExFatFilesWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTools(true))
            SKIP_OR_FAIL() << "exfatprogs, sfdisk and sleuthkit (fls, istat, fsstat) are needed";
        ASSERT_FALSE(SampleImage(true).empty()) << "the exFAT sample failed: " << imagetools::LastFailure();
        ASSERT_TRUE(sleuthkit::ListFiles(SampleImage(true), m_fls)) << imagetools::LastFailure();
        m_devices.AddImage(0, SampleImage(true));
    }

    CTestDeviceLayer m_devices;
    std::map<std::string, sleuthkit::Listed> m_fls;
};

TEST_F(ExFatFilesWindow, ListsEveryRowAsTheSleuthKitSeesIt)
{
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        // fls lists the bitmap and the up-case table as files too; the root
        // is the window's own row.
        EXPECT_GE(RowOf(*files, "/"), 0);
        ExpectEveryListedRow(*files, m_fls, [](const std::string&, const sleuthkit::Listed& listed,
                                               const std::vector<std::string>& cells) {
            EXPECT_EQ(ShownNumber(cells[1]), listed.size);
            if (!listed.clusters.empty()) {
                EXPECT_EQ(cells[2], std::to_string(listed.clusters.front()));
            }
            EXPECT_EQ(cells[3], std::to_string(listed.clusters.size()));
            EXPECT_EQ(cells[4][4] == 'D', listed.directory) << cells[4];
            EXPECT_EQ(cells[5], listed.deleted ? "削除" : "正常");
        });
        const std::string progress = ProgressLine(*files);
        EXPECT_EQ(progress.rfind("完了", 0), 0u) << progress;
        EXPECT_NE(progress.find("読めないセクタ 0"), std::string::npos) << progress;
    });
}

TEST_F(ExFatFilesWindow, OwnerLineAndChainKeysFollowAFragmentedFile)
{
    const std::string path = "DCIM/100CANON/深い/IMG_0001.JPG";
    ASSERT_TRUE(m_fls.contains(path));
    const std::vector<std::uint32_t> clusters = m_fls.at(path).clusters;
    // The sample splits the file's three clusters around one that the next
    // file written took.
    ASSERT_EQ(clusters.size(), 3u);
    ASSERT_EQ(clusters[1], clusters[0] + 2);
    ASSERT_EQ(clusters[2], clusters[1] + 1);
    const auto between = std::find_if(m_fls.begin(), m_fls.end(), [&](const auto& file) {
        return file.second.clusters == std::vector<std::uint32_t>{clusters[0] + 1};
    });
    ASSERT_NE(between, m_fls.end()) << "no file holds the cluster in the gap";
    BeepCounter beeps;
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        const int row = RowOf(*files, path);
        ASSERT_GE(row, 0);
        wd::ActivateListRow(List(*files), row);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, clusters[0]));
        EXPECT_EQ(OwnerLine(*files), "クラスタ " + std::to_string(clusters[0]) + ": " + path);
        // Page by page into the gap: eight sectors of 512 bytes a cluster.
        wd::Activate(main);
        for (int i = 0; i < 8; ++i)
            wd::PressKey(main, VK_NEXT);
        EXPECT_EQ(OwnerLine(*files), "クラスタ " + std::to_string(clusters[0] + 1) + ": " + between->first);
        EXPECT_EQ(wd::SelectedListRow(List(*files)), RowOf(*files, between->first));
        // Back to the file's first cluster and along its chain over the gap.
        wd::ActivateListRow(List(*files), row);
        wd::Activate(main);
        wd::PressKey(main, VK_RIGHT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, clusters[1]));
        EXPECT_EQ(OwnerLine(*files), "クラスタ " + std::to_string(clusters[1]) + ": " + path);
        EXPECT_EQ(wd::SelectedListRow(List(*files)), row);
        wd::PressKey(main, VK_RIGHT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, clusters[2]));
        wd::PressKey(main, VK_LEFT, wd::kControl);
        wd::PressKey(main, VK_LEFT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, clusters[0]));
        EXPECT_EQ(beeps.Count(), 0);
        // Before the first cluster there is none.
        wd::PressKey(main, VK_LEFT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, clusters[0]));
        EXPECT_EQ(beeps.Count(), 1);
    });
}

// The same window texts on both file systems.
struct VolumeCase {
    const char* name;
    bool exFat;
};

void PrintTo(const VolumeCase& c, std::ostream* out)
{
    *out << c.name;
}

const VolumeCase kVolumes[] = {{"Fat16", false}, {"ExFat", true}};

class FilesWindowTexts : public ::testing::TestWithParam<VolumeCase> {
protected:
    void SetUp() override
    {
        if (!HaveTools(GetParam().exFat))
            SKIP_OR_FAIL() << "mkfs.fat and mtools, or exfatprogs, and sleuthkit are needed";
        ASSERT_FALSE(SampleImage(GetParam().exFat).empty()) << "the sample failed: " << imagetools::LastFailure();
        std::map<std::string, sleuthkit::Listed> fls;
        ASSERT_TRUE(sleuthkit::ListFiles(SampleImage(GetParam().exFat), fls)) << imagetools::LastFailure();
        m_rows = fls.size() + 1;
        m_devices.AddImage(0, SampleImage(GetParam().exFat));
    }

    CTestDeviceLayer m_devices;
    std::size_t m_rows = 0;
};

TEST_P(FilesWindowTexts, ADriveWithoutAVolumeSaysSoAndListsNothing)
{
    // Bytes without a boot record: drive 1, which the program shows first.
    m_devices.AddBytes(1, std::vector<std::uint8_t>(1 << 20));
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(ProgressLine(*files), kNoVolume);
        EXPECT_TRUE(AllRows(*files).empty());
        wd::Activate(main);
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 0);
        EXPECT_EQ(ProgressLine(*files).rfind("完了", 0), 0u) << ProgressLine(*files);
        EXPECT_EQ(AllRows(*files).size(), m_rows);
        // And back: the volume's rows and owner go with it.
        wd::ChooseListEntry(*main.GetDlgItem(IDC_DRIVE), 1);
        EXPECT_EQ(ProgressLine(*files), kNoVolume);
        EXPECT_TRUE(AllRows(*files).empty());
        EXPECT_EQ(OwnerLine(*files), "");
    });
}

TEST_P(FilesWindowTexts, AWalkClosedHalfwaySaysStoppedAndCtrlLWalksAfresh)
{
    RunProgram([&](CWnd& main) {
        auto& keldra = static_cast<CKeldraDlg&>(main);
        // The walk's first read waits until the window is closed.
        m_devices.Block(CTestDeviceLayer::CallKind::Read, 0);
        CFileListDlg* closed = nullptr;
        std::string during;
        const auto until = std::chrono::steady_clock::now() + 1min;
        std::function<void()> closeWhileItWaits = [&] {
            if (!m_devices.WaitUntilBlocked(10ms) && std::chrono::steady_clock::now() < until) {
                wd::PostToLoop(closeWhileItWaits);
                return;
            }
            closed = keldra.GetFileListWindow();
            ASSERT_NE(closed, nullptr);
            during = ProgressLine(*closed);
            wd::PressKey(*closed, VK_ESCAPE);
        };
        wd::PostToLoop(closeWhileItWaits);
        wd::PressKey(main, 'L', wd::kControl);
        wd::ProcessEvents();
        ASSERT_NE(closed, nullptr);
        EXPECT_EQ(keldra.GetFileListWindow(), nullptr);
        EXPECT_EQ(during.rfind("読み込み中", 0), 0u) << during;
        // The closed window's last word, until the next Ctrl+L replaces it.
        EXPECT_EQ(ProgressLine(*closed).rfind("中断", 0), 0u) << ProgressLine(*closed);

        m_devices.Unblock();
        CDeviceWorker::WaitForGivenUpCalls();
        wd::Activate(main);
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(ProgressLine(*files).rfind("完了", 0), 0u) << ProgressLine(*files);
        EXPECT_NE(ProgressLine(*files).find("読めないセクタ 0"), std::string::npos) << ProgressLine(*files);
        EXPECT_EQ(AllRows(*files).size(), m_rows);
    });
}

INSTANTIATE_TEST_SUITE_P(Samples, FilesWindowTexts, ::testing::ValuesIn(kVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
