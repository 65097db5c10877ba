/*
 * Runs the application with a test script posted to its message loop, and gives such scripts
 * helpers that read and drive a dialog's controls. The dump is read through Shown as one text,
 * from which DumpRow cuts a single row.
 */
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

BOOL RunProgram(const std::function<void(CWnd& dialog)>& script, const std::vector<std::string>& imageFiles,
                std::optional<StartupTiming> startup)
{
    AfxSetResourceHandle(&MorvaneResources());
    CKeldraApp app;
    app.SetImageFiles(imageFiles);
    if (startup)
        app.SetStartupBudget(startup->budget, startup->grace);
    bool ran = false;
    // Posted before InitInstance, which does not return until the modal dialog closes, so the
    // script has to run from inside that loop.
    wd::PostToLoop([&] {
        CWnd* dialog = app.m_pMainWnd;
        if (dialog == nullptr)
            return;
        ran = true;
        EXPECT_TRUE(wd::Activate(*dialog));
        script(*dialog);
        // Looked up again, as the script may have closed the dialog. A failed ASSERT leaves only
        // the script, so the dialog is still cancelled here.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const BOOL result = app.InitInstance();
    EXPECT_TRUE(ran) << "the main dialog never ran";
    return result;
}

std::string Shown(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control != nullptr ? wd::Text(*control) : "<no control>";
}

std::string DumpRow(CWnd& dialog, int index)
{
    std::istringstream lines(Shown(dialog, IDC_DUMP));
    std::string line;
    // Index 1 reads two lines and keeps the second; too few lines give an empty string.
    for (int i = 0; i <= index; ++i) {
        if (!std::getline(lines, line))
            return {};
    }
    // getline splits at the line feed only, so a CR LF ending leaves its carriage return.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string FirstDumpRow(CWnd& dialog)
{
    return DumpRow(dialog, 0);
}

void Press(CWnd& dialog, int id)
{
    wd::Click(*dialog.GetDlgItem(id));
}

void Type(CWnd& dialog, int id, const char* text)
{
    wd::TypeText(*dialog.GetDlgItem(id), text);
}
