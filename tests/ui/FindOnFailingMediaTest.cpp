// The find window over a loop device on the tests' FUSE file system: a
// stretch of sectors that fail on the way to the hit, searched each way, and
// a read that hangs until 中止 gives it up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FailingMedia.h"
#include "ProgramRun.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CFindDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kSector = 512;
constexpr std::int64_t kImageSize = 16 << 20;
constexpr std::uint8_t kMarker[] = {0xCA, 0xFE, 0xBA, 0xBE, 0x55, 0xAA};
// The window reads aligned chunks of 4 MiB. The hit lies in the second, one
// bad stretch in the first and another in the third: each direction meets
// one stretch on its way to the hit and never reaches the other. Both lie
// well inside the drive, clear of what a desktop's probe of a new device
// reads.
constexpr std::int64_t kHit = 0x600100;

struct Stretch {
    std::int64_t address;
    std::int64_t sectors;
};
constexpr Stretch kBefore{0x100000, 160};
constexpr Stretch kAfter{0xA00000, 120};

// Before the hit, in the chunk a search forward from the start reads first.
constexpr std::int64_t kHeldSector = 0x300000 / kSector;

std::string Hex8(std::int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(value));
    return text;
}

std::string Eio(const Stretch& stretch)
{
    const std::int64_t first = stretch.address / kSector;
    return "eio:" + std::to_string(first) + "-" + std::to_string(first + stretch.sectors - 1);
}

class FindOnFailingMedia : public FailingMedia {
protected:
    // The marker at kHit in a drive of zeros, mounted through morvane_slowfs
    // with `sectors`, attached and installed as the only drive. Empty when
    // that worked, else why not; `skip` when the fixture is missing rather
    // than broken.
    std::string Mount(const std::vector<std::string>& sectors, bool& skip)
    {
        skip = false;
        std::vector<std::uint8_t> bytes(kImageSize, 0);
        std::memcpy(bytes.data() + kHit, kMarker, sizeof kMarker);
        const std::string image = m_dir.File("planted.img");
        imagetools::WriteFile(image, bytes);
        m_mount = std::make_unique<SlowMount>(image, m_dir.File("mnt"), sectors);
        if (!m_mount->Mounted()) {
            skip = true;
            return m_mount->Reason();
        }
        const Loop& drive = Attach(m_mount->File());
        if (!drive.Attached())
            return drive.Reason();
        InstallLayer();
        if (DriveOf(drive) != "PHYSICALDRIVE0")
            return "the loop device is not the layer's only drive";
        return {};
    }

    // Opens the find window with Ctrl+F and asks for the marker.
    static CFindDlg& OpenFind(CWnd& main)
    {
        wd::PressKey(main, 'F', wd::kControl);
        wd::ProcessEvents();
        CFindDlg* find = static_cast<CKeldraDlg&>(main).GetFindWindow();
        EXPECT_NE(find, nullptr);
        Type(*find, IDC_FIND_PATTERN, "cafebabe55aa");
        return *find;
    }
};

struct StretchCase {
    const char* name;
    int button;  // IDOK searches forward, IDC_FIND_PREVIOUS backward
    Stretch met;
};

const StretchCase kStretches[] = {
    {"Forward", IDOK, kBefore},
    {"Backward", IDC_FIND_PREVIOUS, kAfter},
};

class UnreadableStretch : public FindOnFailingMedia, public testing::WithParamInterface<StretchCase> {};

TEST_P(UnreadableStretch, IsSkippedCountedAndListedAndTheHitBeyondFound)
{
    const StretchCase& c = GetParam();
    bool skip = false;
    const std::string failure = Mount({Eio(kBefore), Eio(kAfter)}, skip);
    if (skip)
        SKIP_OR_FAIL() << failure;
    ASSERT_EQ(failure, "");

    RunProgram([&](CWnd& main) {
        ASSERT_EQ(Shown(main, IDC_DUMP), "") << "with no page shown, each way starts at its end of the drive";
        CFindDlg& find = OpenFind(main);
        Press(find, c.button);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), "見つかりました: 600100");
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "600000");
        EXPECT_EQ(FirstDumpRow(main).rfind("00600000 ", 0), 0u) << FirstDumpRow(main);
        EXPECT_EQ(wd::SelectedText(*main.GetDlgItem(IDC_DUMP)).rfind("cafebabe", 0), 0u);
        // Only the stretch on the way, every sector of it once.
        EXPECT_EQ(Shown(find, IDC_FIND_BAD_COUNT), "読めないセクタ: " + std::to_string(c.met.sectors));
        const auto rows = wd::ListRows(*find.GetDlgItem(IDC_FIND_BAD_LIST), wd::ListRange::All);
        ASSERT_EQ(rows.size(), 100u) << "the first hundred";
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i], std::vector<std::string>{Hex8(c.met.address + static_cast<std::int64_t>(i) * kSector)})
                << "row " << i;
    });
}

INSTANTIATE_TEST_SUITE_P(PlantedDrive, UnreadableStretch, testing::ValuesIn(kStretches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindOnFailingMedia, StopGivesUpAHungReadAndTheMainWindowStays)
{
    const HeldSector held(m_dir, kHeldSector);
    bool skip = false;
    const std::string failure = Mount({held.Argument()}, skip);
    if (skip)
        SKIP_OR_FAIL() << failure;
    ASSERT_EQ(failure, "");

    RunProgram([&](CWnd& main) {
        // A page to stay on, before the held sector and the hit.
        Type(main, IDC_ADDRESS, "200");
        Press(main, IDOK);
        ASSERT_EQ(FirstDumpRow(main).rfind("00000200 ", 0), 0u) << FirstDumpRow(main);
        CFindDlg& find = OpenFind(main);
        bool stopped = false;
        WhileHeld(held, [&] {
            stopped = true;
            EXPECT_EQ(Shown(find, IDCANCEL), "中止");
            Press(find, IDCANCEL);
        });
        {
            const ReleaseAsLastResort lastResort(held, 60s);
            Press(find, IDOK);
            EXPECT_FALSE(lastResort.Fired()) << "the search ran on until the read answered";
        }
        EXPECT_TRUE(stopped);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), "検索を中止しました。");
        EXPECT_EQ(Shown(find, IDCANCEL), "閉じる");
        EXPECT_TRUE(find.IsWindowVisible());
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "200");
        EXPECT_EQ(FirstDumpRow(main).rfind("00000200 ", 0), 0u) << FirstDumpRow(main);

        // Once the medium answers, the same search runs to the hit. Until the
        // call that was given up returns, it holds the drive's lock and every
        // other read fails: wait for it.
        held.Release();
        CDeviceWorker::WaitForGivenUpCalls();
        Press(find, IDOK);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), "見つかりました: 600100");
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "600000");
        EXPECT_EQ(FirstDumpRow(main).rfind("00600000 ", 0), 0u) << FirstDumpRow(main);
        wd::PressKey(find, VK_ESCAPE);
        EXPECT_FALSE(find.IsWindowVisible());
    });
}

}  // namespace
