// F1: the help page beside the executable opened with the user's viewer, the
// two messages when it cannot be, and F1 in the About box, which is not the
// main dialog's help.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CTestDeviceLayer.h"
#include "FakeViewer.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/desktop/ShellOpen.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/testing/ForwardingWindowSystem.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

constexpr const char* kNotFound = "ヘルプファイルが見つかりません。\nインストーラで Morvane を修復することをお勧めします。";
constexpr const char* kCannotOpen = "ヘルプファイルが開けません。";

// The help page is looked for beside the running executable: this test
// program. A fake xdg-open first on PATH stands for the desktop's viewer and
// notes how it was started.
class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_helpPath = std::string(ExecutableDirectory().View()) + "/Morvane.html";
        std::remove(m_helpPath.c_str());
        InstallViewer(RecordingViewer());
    }
    void TearDown() override { std::remove(m_helpPath.c_str()); }

    void WriteHelpPage() const
    {
        std::ofstream(m_helpPath) << "<!DOCTYPE html><title>Morvane</title>\n";
        ::chmod(m_helpPath.c_str(), 0644);
    }

    void InstallViewer(const std::string& body) { m_viewer.Install(body); }
    std::string RecordingViewer() const { return m_viewer.Recording("%s|%s|%s", "\"$#\" \"$1\" \"$(id -u)\""); }
    std::string Record() const { return m_viewer.Record(); }

    // The message boxes shown, as "text" when each is the help handler's
    // (owned by the main dialog, the application's name as caption, OK and
    // the error icon), else as "unexpected: text".
    static std::vector<std::string> Messages(const CMessageBoxRecorder& boxes, CWnd& main)
    {
        std::vector<std::string> texts;
        for (const CMessageBoxRecorder::Record& box : boxes.GetRecords()) {
            const bool shaped = box.owner == main.GetSafeHwnd() && box.caption == AfxGetAppName() &&
                                box.type == (MB_OK | MB_ICONERROR);
            texts.push_back((shaped ? "" : "unexpected: ") + wd::Utf8(box.text));
        }
        return texts;
    }

    CTestDeviceLayer m_devices;
    imagetools::TempDir m_dir;
    FakeViewer m_viewer{m_dir.Path()};
    std::string m_helpPath;
};

TEST_F(Help, F1OnEveryControlReachesTheHelpOfTheMainDialog)
{
    // With no page beside the program, each F1 shows the not-found message.
    CMessageBoxRecorder boxes;
    RunProgram([&](CWnd& main) {
        for (int id : {IDC_DRIVE, IDC_ADDRESS, IDC_CLUSTER, IDC_GO_TO_CLUSTER, IDC_BPB, IDC_FAT1, IDC_FAT2, IDC_ROOT,
                       IDC_DATA, IDC_SHOW_FAT, IDC_SHOW_DIRECTORY, IDC_DUMP, IDOK, IDCANCEL}) {
            boxes.Clear();
            wd::Focus(*main.GetDlgItem(id));
            ASSERT_TRUE(wd::HasFocus(*main.GetDlgItem(id))) << id;
            wd::PressKey(main, VK_F1);
            EXPECT_EQ(Messages(boxes, main), std::vector<std::string>{kNotFound}) << id;
        }
    });
    EXPECT_EQ(Record(), "");
}

TEST_F(Help, OpensThePageBesideTheExecutableWithTheViewer)
{
    WriteHelpPage();
    CMessageBoxRecorder boxes;
    RunProgram([&](CWnd& main) {
        wd::PressKey(main, VK_F1);
        EXPECT_TRUE(boxes.GetRecords().empty());
    });
    // The viewer got the path as its one argument and ran as we do (not as
    // another user: this process was not started through sudo or pkexec).
    const bool asked = std::getenv("SUDO_UID") != nullptr || std::getenv("PKEXEC_UID") != nullptr;
    if (::geteuid() != 0 || !asked)
        EXPECT_EQ(Record(), "1|" + m_helpPath + "|" + std::to_string(::geteuid()) + "\n");
    else
        EXPECT_NE(Record().find("1|" + m_helpPath + "|"), std::string::npos);
}

TEST_F(Help, WithAdministratorRightsTheViewerRunsAsTheUserWhoAsked)
{
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "runs only as root: the viewer can be started as another user only with administrator rights";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    WriteHelpPage();
    ScopedEnv asked("SUDO_UID", std::to_string(nobody->pw_uid));
    CMessageBoxRecorder boxes;
    RunProgram([&](CWnd& main) { wd::PressKey(main, VK_F1); });
    EXPECT_TRUE(boxes.GetRecords().empty());
    EXPECT_EQ(Record(), "1|" + m_helpPath + "|" + std::to_string(nobody->pw_uid) + "\n");
}

struct FailureCase {
    const char* name;
    bool pageExists;
    const char* viewer;  // the fake viewer's script; null: none on PATH
    const char* message;
};

constexpr FailureCase kFailures[] = {
    {"PageMissing", false, "exit 0", kNotFound},
    // xdg-open's code when no program handles the file's type.
    {"NoProgramForTheType", true, "exit 3", kCannotOpen},
    {"ViewerFails", true, "exit 4", kCannotOpen},
    {"NoViewerAtAll", true, nullptr, kCannotOpen},
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class HelpFailure : public Help, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HelpFailure, ShowsItsMessageOnceAndTheDialogGoesOn)
{
    const FailureCase& failure = GetParam();
    if (failure.pageExists)
        WriteHelpPage();
    if (failure.viewer != nullptr)
        InstallViewer(failure.viewer);
    else
        m_viewer.Uninstall();
    CMessageBoxRecorder boxes;
    RunProgram([&](CWnd& main) {
        wd::Focus(*main.GetDlgItem(IDC_CLUSTER));
        wd::PressKey(main, VK_F1);
        EXPECT_EQ(Messages(boxes, main), std::vector<std::string>{failure.message});
        EXPECT_TRUE(main.IsWindowVisible());
        EXPECT_TRUE(wd::HasFocus(*main.GetDlgItem(IDC_CLUSTER)));
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A window system that shows the page as text itself, as a terminal's does,
// and answers as it is told.
class TextHelpWindowSystem : public ForwardingWindowSystem {
public:
    explicit TextHelpWindowSystem(IWindowSystem::HelpText answer) : m_answer(answer) {}
    HelpText ShowHelpText(HWND owner, const CString& path) override
    {
        asked.push_back({owner, std::string(path.GetString())});
        return m_answer;
    }
    std::vector<std::pair<HWND, std::string>> asked;

private:
    IWindowSystem::HelpText m_answer;
};

struct TextHelpCase {
    const char* name;
    IWindowSystem::HelpText answer;
    const char* message;  // null: none
};

constexpr TextHelpCase kTextHelpCases[] = {
    {"Shown", IWindowSystem::HelpText::Shown, nullptr},
    {"PageMissing", IWindowSystem::HelpText::FileNotFound, kNotFound},
    {"PageUnreadable", IWindowSystem::HelpText::CannotRead, kCannotOpen},
};

void PrintTo(const TextHelpCase& c, std::ostream* out)
{
    *out << c.name;
}

class HelpAsText : public Help, public ::testing::WithParamInterface<TextHelpCase> {};

TEST_P(HelpAsText, TheWindowSystemShowsThePageAndNoViewerStarts)
{
    WriteHelpPage();
    TextHelpWindowSystem system(GetParam().answer);
    CMessageBoxRecorder boxes;
    HWND mainWindow = nullptr;
    RunProgram([&](CWnd& main) {
        mainWindow = main.GetSafeHwnd();
        wd::PressKey(main, VK_F1);
        const std::vector<std::string> expected =
            GetParam().message != nullptr ? std::vector<std::string>{GetParam().message} : std::vector<std::string>{};
        EXPECT_EQ(Messages(boxes, main), expected);
    });
    EXPECT_EQ(system.asked, (std::vector<std::pair<HWND, std::string>>{{mainWindow, m_helpPath}}));
    EXPECT_EQ(Record(), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, HelpAsText, ::testing::ValuesIn(kTextHelpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The application object, noting the commands that reach it.
class RecordingApp : public CKeldraApp {
public:
    BOOL OnCmdMsg(WORD code, WORD id) override
    {
        commands.push_back(id);
        return CKeldraApp::OnCmdMsg(code, id);
    }
    std::vector<WORD> commands;
};

TEST_F(Help, F1InTheAboutBoxIsTheStandardHelpNotTheMainDialogs)
{
    // No page: had F1 reached the main dialog's help, a message would show.
    CMessageBoxRecorder boxes;
    AfxSetResourceHandle(&MorvaneResources());
    RecordingApp app;
    const auto helpCommands = [&app] { return std::count(app.commands.begin(), app.commands.end(), ID_HELP); };
    wd::PostToLoop([&] {
        CWnd& main = *app.m_pMainWnd;
        wd::Activate(main);
        bool aboutStayed = false;
        wd::ModalWatcher watcher(main, [&](CWnd& about) {
            wd::Activate(about);
            wd::PressKey(about, VK_F1);
            aboutStayed = about.IsWindowVisible();
            wd::PressKey(about, VK_ESCAPE);
        });
        main.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        EXPECT_TRUE(watcher.Ran());
        EXPECT_TRUE(aboutStayed);
        EXPECT_TRUE(boxes.GetRecords().empty());
        EXPECT_EQ(helpCommands(), 1);
        // F1 back in the main dialog is its own help again.
        wd::Activate(main);
        wd::PressKey(main, VK_F1);
        EXPECT_EQ(Messages(boxes, main), std::vector<std::string>{kNotFound});
        EXPECT_EQ(helpCommands(), 1);
        wd::PressKey(main, VK_ESCAPE);
    });
    app.InitInstance();
    EXPECT_EQ(Record(), "");
}

TEST(ApplicationCommands, StandardHelpIsTheApplicationsAndNothingElse)
{
    CKeldraApp app;
    EXPECT_TRUE(app.OnCmdMsg(BN_CLICKED, static_cast<WORD>(ID_HELP)));
    EXPECT_FALSE(app.OnCmdMsg(BN_CLICKED, static_cast<WORD>(ID_PAGE_DOWN)));
    EXPECT_FALSE(app.OnCmdMsg(BN_CLICKED, static_cast<WORD>(IDOK)));
}

}  // namespace
