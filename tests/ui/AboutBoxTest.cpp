// The About box from the system menu, and the system menu's own commands.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ProgramRun.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// No drive answers: the furniture does not depend on one.
class SystemMenu : public ::testing::Test {
protected:
    CTestDeviceLayer m_devices;
};

// Gives 0 while the dialog still runs, and also for a window that is no CDialog. IDOK is 1 and
// IDCANCEL is 2, so neither ending looks like a dialog still open.
int EndResult(CWnd& dialog)
{
    int result = 0;
    auto* modal = dynamic_cast<CDialog*>(&dialog);
    return modal != nullptr && modal->HasEnded(&result) ? result : 0;
}

enum class Ending { OkButton, EnterKey, EscKey, CloseBox };
struct EndingCase {
    const char* name;
    Ending ending;
    int result;
};

// Enter has to end the box as its OK button does, and the close box as Esc does; each row runs as
// a test of its own.
constexpr EndingCase kEndings[] = {
    {"OkButton", Ending::OkButton, IDOK},
    {"EnterKey", Ending::EnterKey, IDOK},
    {"EscKey", Ending::EscKey, IDCANCEL},
    {"CloseBox", Ending::CloseBox, IDCANCEL},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const EndingCase& c, std::ostream* out)
{
    *out << c.name;
}

class AboutBox : public SystemMenu, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(AboutBox, OpensFromTheMenuItemShowsItsTextsAndIconAndEnds)
{
    RunProgram([](CWnd& main) {
        int result = 0;
        bool mainStillOpen = false;
        // Set up before the menu item is chosen: the box is modal, and its checks have to run
        // while it is open.
        wd::ModalWatcher watcher(main, [&](CWnd& about) {
            EXPECT_TRUE(wd::Activate(about));
            EXPECT_EQ(wd::Text(about), "バージョン情報 Morvane");
            // Both windows are dialogs to a screen reader, named by their titles.
            EXPECT_EQ(wd::AccessibleWindowOf(about), (wd::AccessibleWindow{"dialog", "バージョン情報 Morvane"}));
            EXPECT_EQ(wd::AccessibleWindowOf(main), (wd::AccessibleWindow{"dialog", "Morvane"}));
            EXPECT_EQ(wd::ControlTexts(about),
                      (std::vector<std::string>{"<icon 32 x 32>", "Morvane Version 1.2",
                                                "Copyright (C) 2026 The Morvane authors", "OK"}));
            EXPECT_TRUE(wd::IsOwnedBy(about, main));
            EXPECT_TRUE(wd::HasFocus(*about.GetDlgItem(IDOK)));
            switch (GetParam().ending) {
            case Ending::OkButton: wd::Click(*about.GetDlgItem(IDOK)); break;
            case Ending::EnterKey: wd::PressKey(about, VK_RETURN); break;
            case Ending::EscKey: wd::PressKey(about, VK_ESCAPE); break;
            case Ending::CloseBox: wd::CloseWindow(about); break;
            }
            // Taken inside the callback, where the box can still be asked; the locals carry the
            // outcome to the checks below.
            result = EndResult(about);
            mainStillOpen = main.GetSafeHwnd() != nullptr && EndResult(main) == 0;
        });
        std::vector<std::string> items;
        EXPECT_TRUE(wd::ChooseSystemMenuItem(main, IDM_ABOUTBOX, &items));
        EXPECT_EQ(items.back(), "バージョン情報 Morvane(&A)...");
        // Without a box the callback's checks would not have run at all, and so could not have
        // failed.
        EXPECT_TRUE(watcher.Ran());
        EXPECT_EQ(result, GetParam().result);
        EXPECT_TRUE(mainStillOpen);
        // The main dialog goes on after the box has gone.
        EXPECT_EQ(EndResult(main), 0);
    });
}

// The case's name becomes the end of the test's name, so it has to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Endings, AboutBox, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemMenu, EveryCommandFrom0x10To0x1FIsTheAboutItemAndNoOther)
{
    RunProgram([](CWnd& main) {
        // Windows keeps the low four bits of a WM_SYSCOMMAND id for itself, so ids count as equal
        // after masking with 0xFFF0: 0x1A counts as 0x10, while 0x0F gives 0 and 0x20 stays as it
        // is. The range takes in the neighbours on both sides.
        for (UINT id = 0x0000; id <= 0x0030; ++id) {
            // A new watcher for each id makes Ran() speak of that id alone. Esc ends the box, so
            // that the modal run does not hold up the loop.
            wd::ModalWatcher watcher(main, [](CWnd& about) {
                wd::Activate(about);
                wd::PressKey(about, VK_ESCAPE);
            });
            main.SendMessage(WM_SYSCOMMAND, id, 0);
            wd::ProcessEvents();
            EXPECT_EQ(watcher.Ran(), id >= 0x0010 && id <= 0x001F) << std::hex << id;
        }
        EXPECT_EQ(EndResult(main), 0);
        EXPECT_FALSE(wd::IsMinimized(main));
    });
}

TEST_F(SystemMenu, MinimizeMinimisesTheWindowAndLeavesItOpen)
{
    RunProgram([](CWnd& main) {
        EXPECT_TRUE(wd::ChooseSystemMenuItem(main, SC_MINIMIZE, nullptr, wd::MenuOpener::RightClick));
        EXPECT_TRUE(wd::IsMinimized(main));
        // The driver's view of the window and the window's own answer have to agree.
        EXPECT_TRUE(main.IsIconic());
        EXPECT_EQ(EndResult(main), 0);
    });
}

TEST_F(SystemMenu, CloseEndsTheModalRunAsCancel)
{
    RunProgram([](CWnd& main) {
        EXPECT_TRUE(wd::ChooseSystemMenuItem(main, SC_CLOSE));
        EXPECT_EQ(EndResult(main), IDCANCEL);
    });
}

TEST_F(SystemMenu, TheCloseBoxEndsTheModalRunAsCancel)
{
    RunProgram([](CWnd& main) {
        wd::CloseWindow(main);
        EXPECT_EQ(EndResult(main), IDCANCEL);
    });
}

}  // namespace
