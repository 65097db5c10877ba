// Hostile cards in the window: the files window on folders nested thousands
// deep (every row listed, each path cut in its middle so that its name
// shows, the filter still narrowing the rows), and the step back along a
// chain on a card whose FAT takes seconds to scan, which a window of its
// own shows and Esc stops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "DeepTree.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/testing/BeepCounter.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

struct DeepCase {
    const char* name;
    std::size_t depth;
    std::size_t nameLength;  // 0: short names only
};

const DeepCase kDeep[] = {
    {"TenThousandLongNames", 10000, 255},
    {"AHundredThousandShortNames", 100000, 0},
};

class DeepFolders : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepFolders, AreListedWithTheNameOfEachPathInView)
{
    const DeepCase& c = GetParam();
    imagetools::TempDir dir;
    const std::string image = dir.File("deep.img");
    ASSERT_TRUE(deeptree::MakeDeepFat32(image, c.depth, c.nameLength));
    CTestDeviceLayer devices;
    devices.AddImage(0, image);
    char shortName[16];
    std::snprintf(shortName, sizeof shortName, "D%07zu", c.depth);
    const std::string deepest = c.nameLength > 0 ? deeptree::DeepName(c.depth, c.nameLength) : shortName;
    RunProgram([&](CWnd& main) {
        wd::PressKey(main, 'L', wd::kControl);
        wd::ProcessEvents();
        CFileListDlg* files = static_cast<CKeldraDlg&>(main).GetFileListWindow();
        ASSERT_NE(files, nullptr);
        CWnd& list = *files->GetDlgItem(IDC_FILE_ROWS);
        // The root, every folder, and the file at the bottom.
        EXPECT_EQ(list.SendMessage(LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(c.depth + 2));
        // Only the deepest folder and its file hold its name.
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), ("/" + deepest).c_str());
        const auto rows = wd::ListRows(list, wd::ListRange::All);
        ASSERT_EQ(rows.size(), 2u);
        const std::string& path = rows[1][0];
        const std::string end = deepest + "/END.TXT";
        ASSERT_GE(path.size(), end.size());
        EXPECT_EQ(path.substr(path.size() - end.size()), end);
        EXPECT_NE(path.find("/.../"), std::string::npos) << path.substr(0, 200);
        EXPECT_LT(path.size(), 4096u);
    });
}

INSTANTIATE_TEST_SUITE_P(HostileCard, DeepFolders, ::testing::ValuesIn(kDeep),
                         [](const auto& info) { return std::string(info.param.name); });


// The top-level window titled `title` that shows, or null.
QWidget* ShownWindow(const QString& title)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == title)
            return top;
    return nullptr;
}

// A card whose boot record claims 2 TB, of which the drive holds `bytes`
// (a sparse file), shown at cluster 1000, which no cluster points at; the
// script gets the address shown.
void OnClaimingCard(std::uint64_t bytes, const std::function<void(CWnd& main, const std::string& before)>& script)
{
    imagetools::TempDir dir;
    const std::string image = dir.File("claims.img");
    ASSERT_TRUE(deeptree::MakeClaimingFat32(image, bytes, 0xFFFFFFFF, 524288, 64));
    CTestDeviceLayer devices;
    devices.AddImage(0, image);
    RunProgram([&](CWnd& main) {
        Type(main, IDC_CLUSTER, "1000");
        Press(main, IDC_GO_TO_CLUSTER);
        script(main, Shown(main, IDC_ADDRESS));
    });
}

TEST(ChainScan, ALongScanShowsItsWindowAndEscStopsIt)
{
    // The whole card: 65 million entries, 256 MB of FAT.
    BeepCounter beeps;
    OnClaimingCard(std::uint64_t{0xFFFFFFFF} * 512, [&](CWnd& main, const std::string& before) {
        bool sawWindow = false;
        bool sawProgress = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* scan = ShownWindow(QString::fromUtf8("前のクラスタ"));
            if (scan == nullptr || sawWindow)
                return;
            sawWindow = true;
            for (QWidget* child : scan->findChildren<QWidget*>())
                sawProgress = sawProgress || child->accessibleName().contains(QString::fromUtf8("FAT1 を調べています")) ||
                              child->property("text").toString().contains(QString::fromUtf8("FAT1 を調べています"));
            // As the user would: to the window's focus, while the scan runs.
            QTest::keyClick(scan->focusWidget() != nullptr ? scan->focusWidget() : scan, Qt::Key_Escape);
        });
        poll.start(20);
        wd::PressKey(main, VK_LEFT, wd::kControl);
        poll.stop();
        wd::ProcessEvents();
        EXPECT_TRUE(sawWindow);
        EXPECT_TRUE(sawProgress);
        // Stopped: the page stays, nothing beeps, the window is gone and the
        // main window goes on.
        EXPECT_EQ(Shown(main, IDC_ADDRESS), before);
        EXPECT_EQ(beeps.Count(), 0);
        EXPECT_EQ(ShownWindow(QString::fromUtf8("前のクラスタ")), nullptr);
        wd::PressKey(main, VK_NEXT);
        EXPECT_NE(Shown(main, IDC_ADDRESS), before);
    });
}

struct PartialCase {
    const char* name;
    std::uint64_t imageBytes;
};

// What the drive holds of a card whose boot record claims 2 TB, and a drive
// that ends inside the reserved sectors.
const PartialCase kPartials[] = {
    {"FirstTenMiBOf2TB", 10 << 20},
    {"EndsBeforeTheFat", 8192},
};

class PartialDump : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialDump, TheStepBackScansWhatTheDumpHoldsAndBeeps)
{
    BeepCounter beeps;
    OnClaimingCard(GetParam().imageBytes, [&](CWnd& main, const std::string& before) {
        wd::PressKey(main, VK_LEFT, wd::kControl);
        // No cluster points at 1000: a beep, the page stays, and no scan
        // went on long enough to need its window.
        EXPECT_EQ(beeps.Count(), 1);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), before);
        EXPECT_EQ(ShownWindow(QString::fromUtf8("前のクラスタ")), nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(HostileCard, PartialDump, ::testing::ValuesIn(kPartials),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
