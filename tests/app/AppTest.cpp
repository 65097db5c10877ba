// The application object: its start-up runs the main dialog to its end, and
// its message filter turns the page keys into the dialog's commands.
#include <gtest/gtest.h>

#include "CTestDeviceLayer.h"
#include "FatImages.h"
#include "ImageTools.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

class Application : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fatimages::HaveTools() || !fatimages::MakeFloppy12(m_image))
            GTEST_SKIP() << "mkfs.fat missing";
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

}  // namespace
