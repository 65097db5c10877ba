/*
 * Runs the dialog program inside a test and makes the disk images such tests read. A test's script
 * is queued on the window loop before the application starts, so it runs once the loop is pumping,
 * and the caller gets control back when InitInstance returns. The helpers look controls up by id
 * and read or operate them through the window driver. The images are built at the first request
 * and shared for the rest of the process.
 */
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "FatImages.h"
#include "ImageTools.h"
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
    // Queued first because InitInstance stays in the modal dialog until it ends. The captures by
    // reference stay valid, as the loop runs inside this function's own call.
    wd::PostToLoop([&] {
        CWnd* dialog = app.m_pMainWnd;
        if (dialog == nullptr)
            return;
        ran = true;
        EXPECT_TRUE(wd::Activate(*dialog));
        script(*dialog);
        // The pointer is read again because the script may have closed the dialog. Without this
        // cancel, a dialog left open would keep InitInstance from returning.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const BOOL result = app.InitInstance();
    // Without this check, a script that was never called would let its test pass with nothing
    // tested.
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
    // Reads index + 1 lines and keeps the last: index 2 takes three reads. Too few rows give an
    // empty string.
    for (int i = 0; i <= index; ++i) {
        if (!std::getline(lines, line))
            return {};
    }
    // getline drops only the '\n', so a row ended by "\r\n" still carries its '\r'.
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

namespace {

// A floppy whose root holds files with Japanese long names, written with
// mtools so that the names are stored as the system's own tools store them.
bool MakeJapaneseNames(const imagetools::TempDir& dir, const std::string& path)
{
    if (!fatimages::MakeFloppy12(path))
        return false;
    // The fixed time set by touch and kept by mcopy -m gives the files the same modification time
    // on each run. The UTF-8 locale lets mcopy read the Japanese name.
    const std::string script =
        "export LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1300000000\n"
        "cd '" + dir.Path() + "'\n"
        "printf 'hello\\n' > readme.txt\n"
        "printf 'こんにちは\\n' > note.txt\n"
        "touch -d @1300000000 readme.txt note.txt\n"
        "mcopy -m -i '" + path + "' readme.txt ::README.TXT\n"
        "mcopy -m -i '" + path + "' note.txt '::日本語の説明書.txt'\n";
    return imagetools::RunScript(script);
}

}  // namespace

const TestImages& Images()
{
    // Declared before the images, because their initializer already needs the directory.
    static imagetools::TempDir dir;
    static const TestImages images = [] {
        TestImages made;
        if (!fatimages::HaveTools()) {
            made.missing = "mkfs.fat, sfdisk or mtools missing";
            return made;
        }
        made.floppy12 = dir.File("floppy12.img");
        made.card16 = dir.File("card16.img");
        made.card32 = dir.File("card32.img");
        made.japaneseNames = dir.File("japanese.img");
        // The chain stops at the first recipe that fails, so LastFailure still describes that one.
        if (!fatimages::MakeFloppy12(made.floppy12) || !fatimages::MakeCard16(made.card16) ||
            !fatimages::MakeCard32(made.card32) || !MakeJapaneseNames(dir, made.japaneseNames))
            return TestImages{{}, {}, {}, {}, {}, imagetools::LastFailure()};
        return made;
    }();
    return images;
}
