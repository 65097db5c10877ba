// The files window over a loop device on the tests' FUSE file system whose
// read of a folder hangs: closing the window while its walk waits stops the
// walk at once, the main window takes input again, and the next Ctrl+L walks
// the volume afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FailingMedia.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "platform/devices/DeviceWorker.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using namespace std::chrono_literals;

// FAR's read is held: it is the only folder left to read then, so that the
// walk would run out on the read that the close gave up and look whole
// without FAR's rows.
const std::vector<std::string> kPaths = {"/", "FAR", "FAR/A.TXT", "FAR/B.TXT", "FAR/SUB", "FAR/SUB/C.TXT", "FILLER.BIN"};

// Made once per test program; empty when the recipe failed.
const std::string& FarImage()
{
    static imagetools::TempDir dir;
    static const std::string path = [] {
        const std::string image = dir.File("far16.img");
        return FailingMedia::MakeFarFolderImage(image, "FARFOLDER",
                                                "mkdir -p \"$d/FAR/SUB\"\n"
                                                "printf 'a\\r\\n' >\"$d/FAR/A.TXT\"; printf 'b\\r\\n' >\"$d/FAR/B.TXT\"\n"
                                                "printf 'c\\r\\n' >\"$d/FAR/SUB/C.TXT\"\n"
                                                "mcopy -i \"$img\" -s \"$d/FAR\" ::/\n")
                   ? image
                   : std::string();
    }();
    return path;
}

std::vector<std::string> ListedPaths(CFileListDlg& files)
{
    std::vector<std::string> paths;
    for (const auto& row : wd::ListRows(*files.GetDlgItem(IDC_FILE_ROWS), wd::ListRange::All))
        paths.push_back(row.at(0));
    return paths;
}

struct Closer {
    const char* name;
    void (*close)(CWnd& files);
};

const Closer kClosers[] = {
    {"CloseBox", [](CWnd& files) { wd::CloseWindow(files); }},
    {"Escape", [](CWnd& files) { wd::PressKey(files, VK_ESCAPE); }},
};

class ClosingTheFilesWindowWhileItsWalkWaits : public FailingMedia, public testing::WithParamInterface<Closer> {};

TEST_P(ClosingTheFilesWindowWhileItsWalkWaits, StopsTheWalkAndCtrlLWalksAfresh)
{
    if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}))
        SKIP_OR_FAIL() << "mkfs.fat and mtools are needed";
    ASSERT_FALSE(FarImage().empty()) << "the recipe failed: " << imagetools::LastFailure();
    const auto image = imagetools::ReadFile(FarImage());
    ASSERT_EQ(std::string(image.begin() + kFarSector * 512, image.begin() + kFarSector * 512 + 11), ".          ")
        << "FAR's first sector starts with its \".\" entry";

    const HeldSector held(m_dir, kFarSector);
    AttachHeld(FarImage(), held);
    if (IsSkipped() || HasFatalFailure())
        return;

    RunProgram([&](CWnd& main) {
        auto& keldra = static_cast<CKeldraDlg&>(main);
        bool closed = false;
        const auto until = Clock::now() + 1min;
        std::function<void()> closeOnceItHasTheFocus = [&] {
            CFileListDlg* files = keldra.GetFileListWindow();
            ASSERT_NE(files, nullptr);
            // As a user would: once the window has come up with the focus in it.
            if (!wd::HasFocus(*files->GetDlgItem(IDC_FILE_FILTER)) && Clock::now() < until) {
                WhileHeld(held, closeOnceItHasTheFocus);
                return;
            }
            EXPECT_TRUE(wd::HasFocus(*files->GetDlgItem(IDC_FILE_FILTER)));
            EXPECT_EQ(wd::Text(*files->GetDlgItem(IDC_FILE_PROGRESS_TEXT)).rfind("読み込み中", 0), 0u);
            GetParam().close(*files);
            closed = true;
        };
        WhileHeld(held, closeOnceItHasTheFocus);
        {
            const ReleaseAsLastResort lastResort(held, 60s);
            wd::PressKey(main, 'L', wd::kControl);
            wd::ProcessEvents();
            EXPECT_FALSE(lastResort.Fired()) << "the walk went on waiting for the folder";
        }
        ASSERT_TRUE(closed);
        EXPECT_EQ(keldra.GetFileListWindow(), nullptr);
        // The folder's read still hangs, and the main window takes input.
        EXPECT_TRUE(main.IsWindowVisible());
        Type(main, IDC_ADDRESS, "400");
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "400");

        // The medium answers. Until the call that was given up returns, it
        // holds the drive's lock and every other read fails: wait for it.
        held.Release();
        CDeviceWorker::WaitForGivenUpCalls();
        Press(main, IDOK);
        EXPECT_EQ(FirstDumpRow(main).rfind("00000400 ", 0), 0u) << FirstDumpRow(main);
        wd::PressKey(main, 'L', wd::kControl);
        wd::ProcessEvents();
        CFileListDlg* again = keldra.GetFileListWindow();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(ListedPaths(*again), kPaths);
        const std::string progress = wd::Text(*again->GetDlgItem(IDC_FILE_PROGRESS_TEXT));
        EXPECT_EQ(progress.rfind("完了", 0), 0u) << progress;
        EXPECT_NE(progress.find("読めないセクタ 0"), std::string::npos) << progress;
    });
}

INSTANTIATE_TEST_SUITE_P(Closers, ClosingTheFilesWindowWhileItsWalkWaits, testing::ValuesIn(kClosers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
