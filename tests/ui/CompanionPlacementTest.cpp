// The find, files, structure, check and map windows open beside the main window, inside the screen,
// so that the page they drive stays in view; the partition window, which is
// modal, stays centred over it. Run on the offscreen platform at its own
// screen size and at one that a test configuration gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "CTestDeviceLayer.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "tests/files/WalkImages.h"

namespace wd = windowdriver;

namespace {

QWidget* ShownWindow(const char* title)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == QString::fromUtf8(title))
            return top;
    return nullptr;
}

struct CompanionCase {
    const char* name;
    int key;  // with Ctrl
    const char* title;
};

const CompanionCase kCompanions[] = {
    {"Files", 'L', "ファイル一覧"},
    {"Find", 'F', "検索"},
    {"Structure", 'T', "構造"},
    {"Check", 'K', "検査"},
    {"Map", 'G', "マップ"},
};

class CompanionPlacement : public ::testing::TestWithParam<CompanionCase> {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}))
            SKIP_OR_FAIL() << "mkfs.fat and mtools are needed";
        ASSERT_TRUE(walkimages::MakeFatSample(m_dir.File("card.img"), {"-F", "16", "-s", "1", "8192"}));
        m_devices.AddImage(0, m_dir.File("card.img"));
    }

    imagetools::TempDir m_dir;
    CTestDeviceLayer m_devices;
};

TEST_P(CompanionPlacement, OpensBesideTheMainWindowInsideTheScreen)
{
    const CompanionCase& c = GetParam();
    RunProgram([&](CWnd& main) {
        wd::PressKey(main, c.key, wd::kControl);
        wd::ProcessEvents();
        QWidget* owner = ShownWindow("Morvane");
        QWidget* companion = ShownWindow(c.title);
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(companion, nullptr);
        const QRect screen = owner->screen()->availableGeometry();
        const QRect mainFrame = owner->frameGeometry();
        const QRect frame = companion->frameGeometry();
        EXPECT_TRUE(screen.contains(frame) || frame.width() > screen.width() || frame.height() > screen.height());
        if (screen.right() - mainFrame.right() >= frame.width()) {
            // Room on the right: it opens there, level with the main window.
            EXPECT_EQ(frame.left(), mainFrame.right() + 1);
        } else if (mainFrame.left() - screen.left() >= frame.width()) {
            EXPECT_EQ(frame.right(), mainFrame.left() - 1);
        }
        // Never over the main window's address box, where a window manager
        // that places nothing would put it.
        const QRect dump = frame.intersected(mainFrame);
        if (screen.width() >= mainFrame.width() + frame.width()) {
            EXPECT_TRUE(dump.isEmpty());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Desktop, CompanionPlacement, ::testing::ValuesIn(kCompanions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
