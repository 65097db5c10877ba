// Takes a picture of the real window on an image file, for the README:
//   morvane_screenshot IMAGE OUTPUT.png
// The window shows the image's root directory as directory entries, as a
// user who opens a card looks at it first. Runs on the toolkit's offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <cstdio>
#include <string>

#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "app/ProgramDevices.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: morvane_screenshot IMAGE OUTPUT.png\n");
        return 2;
    }
    const std::string image = argv[1];
    const std::string output = argv[2];
    int toolkitArgc = 1;
    if (!wd::Start(toolkitArgc, argv))
        return 1;
    AfxSetResourceHandle(&MorvaneResources());
    InstallProgramDevices();
    CKeldraApp app;
    app.SetImageFiles({image});
    bool saved = false;
    wd::PostToLoop([&] {
        CWnd* dialog = app.m_pMainWnd;
        if (dialog == nullptr || !wd::Activate(*dialog))
            return;
        wd::Click(*dialog->GetDlgItem(IDC_SHOW_DIRECTORY));
        wd::Click(*dialog->GetDlgItem(IDC_ROOT));
        wd::ProcessEvents();
        saved = wd::SaveWindowPicture(*dialog, output);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    app.InitInstance();
    wd::Stop();
    if (!saved) {
        std::fprintf(stderr, "morvane_screenshot: no picture of the window was saved\n");
        return 1;
    }
    return 0;
}
