// The check window over a loop device on the tests' FUSE file system whose
// read of a folder hangs: 中止 gives the read up at once, the sector it
// waited for is not listed as unreadable, and once the medium answers
// 再検査 checks the whole volume and finds it clean.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "FailingMedia.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CCheckDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using namespace std::chrono_literals;

// FAR is an empty folder; the check reads it last, through the walk.
// Made once per test program; empty when the recipe failed.
const std::string& FarFolderImage()
{
    static imagetools::TempDir dir;
    static const std::string path = [] {
        const std::string image = dir.File("farcheck.img");
        return FailingMedia::MakeFarFolderImage(image, "FARCHECK", "mmd -i \"$img\" ::/FAR\n") ? image : std::string();
    }();
    return path;
}

class CheckOnFailingMedia : public FailingMedia {};

TEST_F(CheckOnFailingMedia, StopGivesUpTheHeldReadWithoutCallingItUnreadable)
{
    if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}))
        SKIP_OR_FAIL() << "mkfs.fat and mtools are needed";
    ASSERT_FALSE(FarFolderImage().empty()) << "the recipe failed: " << imagetools::LastFailure();
    const auto image = imagetools::ReadFile(FarFolderImage());
    ASSERT_EQ(std::string(image.begin() + kFarSector * 512, image.begin() + kFarSector * 512 + 11), ".          ")
        << "FAR's first sector starts with its \".\" entry";

    const HeldSector held(m_dir, kFarSector);
    AttachHeld(FarFolderImage(), held);
    if (IsSkipped() || HasFatalFailure())
        return;

    RunProgram([&](CWnd& main) {
        auto& keldra = static_cast<CKeldraDlg&>(main);
        bool stopped = false;
        WhileHeld(held, [&] {
            CCheckDlg* check = keldra.GetCheckWindow();
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(Shown(*check, IDCANCEL), "中止");
            wd::Click(*check->GetDlgItem(IDCANCEL));
            stopped = true;
        });
        {
            const ReleaseAsLastResort lastResort(held, 60s);
            wd::PressKey(main, 'K', wd::kControl);
            wd::ProcessEvents();
            EXPECT_FALSE(lastResort.Fired()) << "the check went on waiting for the folder";
        }
        ASSERT_TRUE(stopped);
        CCheckDlg* check = keldra.GetCheckWindow();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(Shown(*check, IDC_CHECK_SUMMARY).rfind("中止しました。ここまでに問題は見つかりませんでした", 0), 0u)
            << Shown(*check, IDC_CHECK_SUMMARY);
        EXPECT_EQ(wd::ListRows(*check->GetDlgItem(IDC_CHECK_ROWS), wd::ListRange::All),
                  std::vector<std::vector<std::string>>{});

        // The medium answers; until the call that was given up returns, it
        // holds the drive's lock: wait for it.
        held.Release();
        CDeviceWorker::WaitForGivenUpCalls();
        Press(*check, IDC_CHECK_AGAIN);
        EXPECT_EQ(Shown(*check, IDC_CHECK_SUMMARY).rfind("問題は見つかりませんでした", 0), 0u)
            << Shown(*check, IDC_CHECK_SUMMARY);
        EXPECT_EQ(Shown(*check, IDC_CHECK_PROGRESS_TEXT).rfind("完了: ", 0), 0u)
            << Shown(*check, IDC_CHECK_PROGRESS_TEXT);
    });
}

}  // namespace
