// The application object: its start-up runs the main dialog to its end, and
// its message filter turns the page keys into the dialog's commands.
#include <gtest/gtest.h>

#include "CTestDeviceLayer.h"
#include "FatImages.h"
#include "ImageTools.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CKeldraDlg.h"
#include "ui/CVolumeFiles.h"
#include "ui/ResourceIds.h"
#include "SkipOrFail.h"

namespace wd = windowdriver;

namespace {

class Application : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fatimages::HaveTools())
            SKIP_OR_FAIL() << "mkfs.fat missing";
        ASSERT_TRUE(fatimages::MakeFloppy12(m_image)) << imagetools::LastFailure();
        m_devices.AddImage(0, m_image);
        AfxSetResourceHandle(&MorvaneResources());
    }

    imagetools::TempDir m_dir;
    std::string m_image = m_dir.File("floppy.img");
    CTestDeviceLayer m_devices;
};

TEST_F(Application, RunsTheMainDialogUntilCancelAndEnds)
{
    CKeldraApp app;
    bool wasMain = false;
    wd::PostToLoop([&] {
        ASSERT_NE(app.m_pMainWnd, nullptr);
        wasMain = dynamic_cast<CDialog*>(app.m_pMainWnd) != nullptr && app.m_pMainWnd->IsWindowVisible();
        wd::Activate(*app.m_pMainWnd);
        wd::PressKey(*app.m_pMainWnd, VK_ESCAPE);
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(wasMain);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(Application, PageKeysFromAnyControlOfTheDialogStepTheDump)
{
    CKeldraApp app;
    wd::PostToLoop([&] {
        CWnd& dialog = *app.m_pMainWnd;
        wd::Activate(dialog);
        for (int id : {IDC_DRIVE, IDC_ADDRESS, IDC_CLUSTER, IDC_SHOW_FAT, IDOK}) {
            wd::Focus(*dialog.GetDlgItem(id));
            wd::PressKey(dialog, VK_NEXT);
        }
        CString address;
        dialog.GetDlgItem(IDC_ADDRESS)->GetWindowText(address);
        // The first key shows sector 0; the other four step.
        EXPECT_EQ(address, "800");
        wd::PressKey(dialog, VK_ESCAPE);
    });
    app.InitInstance();
}

// --mapfile: a file that is no mapfile is refused before any window, with
// its line on standard error; a mapfile reaches the drive the window shows.
TEST_F(Application, MapfileAtStartIsRefusedWithItsLineOrLaidOverTheDrive)
{
    const std::string bad = m_dir.File("bad.map");
    imagetools::WriteFile(bad, {'0', ' ', '+', '\n', '0', ' ', '1', '0', ' ', 'x', '\n'});
    CKeldraApp refusing;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refusing.LoadMapfile(bad));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(bad + ": line 2: "), std::string::npos) << said;

    const std::string good = m_dir.File("good.map");
    const std::string text = "0 +\n0 0x200 +\n0x200 0x200 -\n";
    imagetools::WriteFile(good, std::vector<std::uint8_t>(text.begin(), text.end()));
    CKeldraApp app;
    ASSERT_TRUE(app.LoadMapfile(good));
    std::size_t blocks = 0;
    std::string name;
    wd::PostToLoop([&] {
        auto* dialog = dynamic_cast<CKeldraDlg*>(app.m_pMainWnd);
        ASSERT_NE(dialog, nullptr);
        if (const CMapfile* mapfile = dialog->GetVolumeFiles().GetMapfile())
            blocks = mapfile->GetBlocks().size();
        name = dialog->GetVolumeFiles().GetMapfileName();
        wd::PressKey(*app.m_pMainWnd, VK_ESCAPE);
    });
    app.InitInstance();
    EXPECT_EQ(blocks, 2u);
    EXPECT_EQ(name, good);
}

// The program's own start-up budget: five seconds from the start of the
// start-up, then fifty milliseconds for each call after it, and nothing once
// the start-up is over. Read from the budget in force, without waiting.
TEST(StartupBudget, FiveSecondsThenFiftyMillisecondsACall)
{
    using namespace std::chrono_literals;
    CKeldraApp app;
    const auto before = DeviceClock::now();
    app.BeginTopLevelInit();
    const auto after = DeviceClock::now();
    const auto end = CDeviceWorker::GiveUpTimeOfACallAt(before);
    EXPECT_GE(end, before + 5s);
    EXPECT_LE(end, after + 5s);
    EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(end + 1s), end + 1s + 50ms);
    app.EndTopLevelInit();
    EXPECT_EQ(CDeviceWorker::GiveUpTimeOfACallAt(before), DeviceClock::time_point::max());
}

}  // namespace
