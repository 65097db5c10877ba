// The find window over a drive in memory with patterns planted at known
// places: across the 1 MiB and the 4 MiB boundaries (the latter is where
// the window's chunks meet), in the last sector and as text in each of the
// encodings the window offers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ProgramRun.h"
#include "disk/CRawDisk.h"
#include "mapfile/CMapfile.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CFindDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/CVolumeFiles.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;
using namespace std::chrono_literals;

namespace {

constexpr std::int64_t kDriveSize = 6 << 20;
// The hex pattern, at three places.
constexpr std::uint8_t kMarker[] = {0xCA, 0xFE, 0xBA, 0xBE, 0x55, 0xAA};
constexpr std::int64_t kAcross1MiB = 0x0FFFFD;
constexpr std::int64_t kAcross4MiB = 0x3FFFFD;
constexpr std::int64_t kLastSector = kDriveSize - sizeof kMarker;

enum Encoding { kHex, kCodePage932, kAscii, kUtf16 };

std::vector<std::uint8_t> PlantedDrive()
{
    std::vector<std::uint8_t> bytes(kDriveSize, 0);
    const auto plant = [&bytes](std::int64_t at, const void* what, std::size_t size) {
        std::memcpy(bytes.data() + at, what, size);
    };
    for (std::int64_t at : {kAcross1MiB, kAcross4MiB, kLastSector})
        plant(at, kMarker, sizeof kMarker);
    plant(0x200010, "\x93\xfa\x96\x7b\x8c\xea", 6);  // 日本語 in code page 932
    plant(0x280020, "mOrVaNe", 7);
    plant(0x300100, "\x0d\x54\x4d\x52", 4);  // 名前 in UTF-16LE
    return bytes;
}

class FindWindow : public ::testing::Test {
protected:
    CTestDeviceLayer m_devices;
};

// Opens the find window with Ctrl+F from the main window.
CWnd& OpenFind(CWnd& main)
{
    wd::PressKey(main, 'F', wd::kControl);
    wd::ProcessEvents();
    CFindDlg* find = dynamic_cast<CKeldraDlg&>(main).GetFindWindow();
    EXPECT_NE(find, nullptr);
    EXPECT_TRUE(find->IsWindowVisible());
    return *find;
}

void Ask(CWnd& find, Encoding encoding, const char* pattern)
{
    wd::ChooseListEntry(*find.GetDlgItem(IDC_FIND_ENCODING), encoding);
    Type(find, IDC_FIND_PATTERN, pattern);
}

struct FoundCase {
    const char* name;
    Encoding encoding;
    const char* pattern;
    const char* page;       // the address box after the hit
    const char* selection;  // the selected text of the dump, or its start
    bool whole;             // the selection is exactly `selection`
};

const FoundCase kFound[] = {
    {"HexAcross1MiB", kHex, "cafebabe55aa", "ffe00", "cafeba", false},
    {"HexWithAnyByte", kHex, "CA ?? BA BE", "ffe00", "cafeba", false},
    {"CodePage932", kCodePage932, "日本語", "200000", "93fa967b 8cea0000 00000000 00000000 日本語", true},
    {"AsciiIgnoringCase", kAscii, "MORVANE", "280000", "6d4f7256 614e6500 00000000 00000000 mOrVaNe", true},
    {"Utf16Le", kUtf16, "名前", "300000", "0d544d52 00000000 00000000 00000000 .TMR", true},
};

class FindForward : public FindWindow, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(FindForward, ShowsTheHitsPageAndSelectsItsBytes)
{
    const FoundCase& c = GetParam();
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, c.encoding, c.pattern);
        Press(find, IDOK);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), c.page);
        EXPECT_EQ(FirstDumpRow(main).rfind(std::string(8 - std::strlen(c.page), '0') + c.page, 0), 0u);
        const std::string selected = wd::SelectedText(*main.GetDlgItem(IDC_DUMP));
        if (c.whole)
            EXPECT_EQ(selected, c.selection);
        else
            EXPECT_EQ(selected.rfind(c.selection, 0), 0u) << selected;
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE).rfind("見つかりました", 0), 0u) << Shown(find, IDC_FIND_MESSAGE);
    });
}

INSTANTIATE_TEST_SUITE_P(PlantedDrive, FindForward, ::testing::ValuesIn(kFound),
                         [](const auto& info) { return info.param.name; });

TEST_F(FindWindow, StepsThroughEveryHitEachWayAndSaysWhenNoneIsLeft)
{
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, kHex, "cafebabe55aa");
        // The button, then F3 in the find window, then F3 in the main window.
        Press(find, IDOK);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "ffe00");
        wd::PressKey(find, VK_F3);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "3ffe00");
        // Where the search came to, its rate and the time left.
        EXPECT_NE(Shown(find, IDC_FIND_STATUS).find(" MB/s"), std::string::npos) << Shown(find, IDC_FIND_STATUS);
        EXPECT_EQ(wd::SelectedText(*main.GetDlgItem(IDC_DUMP)).rfind("cafeba", 0), 0u);
        wd::Activate(main);
        wd::PressKey(main, VK_F3);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "5ffe00");
        EXPECT_EQ(wd::SelectedText(*main.GetDlgItem(IDC_DUMP)).rfind("cafe babe55aa", 0), 0u);
        wd::PressKey(main, VK_F3);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), "終わりまで検索しましたが、見つかりませんでした。");
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "5ffe00") << "no hit leaves the main window where it was";
        EXPECT_EQ(wd::ProgressValue(*find.GetDlgItem(IDC_FIND_PROGRESS)), 1000);

        wd::PressKey(find, VK_F3, wd::kShift);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "3ffe00");
        Press(find, IDC_FIND_PREVIOUS);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "ffe00");
        wd::PressKey(main, VK_F3, wd::kShift);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), "先頭まで検索しましたが、見つかりませんでした。");
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "ffe00");
    });
}

TEST_F(FindWindow, StartsFromThePageTheMainWindowShows)
{
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, kHex, "cafebabe55aa");
        Press(find, IDOK);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "ffe00");
        // Another page: the next search starts there, not at the last hit.
        wd::Activate(main);
        Type(main, IDC_ADDRESS, "200000");
        wd::PressKey(main, VK_RETURN);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "200000");
        Press(find, IDC_FIND_PREVIOUS);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "ffe00");
        Type(main, IDC_ADDRESS, "3ffe00");
        wd::PressKey(main, VK_RETURN);
        // The hit starts on the page on display: a search forward from the
        // page's first byte finds it.
        Press(find, IDOK);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "3ffe00");
        EXPECT_EQ(wd::SelectedText(*main.GetDlgItem(IDC_DUMP)).rfind("cafeba", 0), 0u);
    });
}

struct RangeCase {
    const char* name;
    int range;
    const char* page;
};

// The MBR's signature lies before the volume, the boot sector's in it.
const RangeCase kRanges[] = {
    {"WholeDrive", 0, "0"},
    {"Volume", 1, "100000"},
};

class FindRange : public FindWindow, public ::testing::WithParamInterface<RangeCase> {
protected:
    void SetUp() override { REQUIRE_TEST_IMAGES(); }
};

TEST_P(FindRange, StartsAtTheRangesFirstByte)
{
    const RangeCase& c = GetParam();
    m_devices.AddImage(0, Images().card16);
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, kHex, "55aa");
        wd::ChooseListEntry(*find.GetDlgItem(IDC_FIND_RANGE), c.range);
        Press(find, IDOK);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), c.page);
        EXPECT_EQ(wd::SelectedText(*main.GetDlgItem(IDC_DUMP)).rfind("55aa", 0), 0u);
    });
}

INSTANTIATE_TEST_SUITE_P(Fat16Card, FindRange, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return info.param.name; });

struct BadInputCase {
    const char* name;
    Encoding encoding;
    const char* pattern;
    const char* message;
};

const BadInputCase kBadInput[] = {
    {"Empty", kHex, "", "検索するパターンが空です"},
    {"OddDigits", kHex, "CA F", "16進数の桁数が奇数です"},
    {"NotHex", kHex, "CA XY", "16進数でない文字があります"},
    {"LoneWildcard", kHex, "CA ?", "「?」は「??」の2文字で任意の1バイトを表します"},
    {"NotAscii", kAscii, "日本", "ASCII で表せない文字があります"},
};

class FindBadInput : public FindWindow, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(FindBadInput, SaysWhyAndSearchesNothing)
{
    const BadInputCase& c = GetParam();
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, c.encoding, c.pattern);
        m_devices.ClearLog();
        Press(find, IDOK);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), c.message);
        EXPECT_EQ(m_devices.CountCalls(CTestDeviceLayer::CallKind::Read), 0);
        EXPECT_EQ(Shown(main, IDC_DUMP), "");
    });
}

INSTANTIATE_TEST_SUITE_P(PlantedDrive, FindBadInput, ::testing::ValuesIn(kBadInput),
                         [](const auto& info) { return info.param.name; });

TEST_F(FindWindow, SkipsAndListsUnreadableSectors)
{
    // The drive's last 2 MiB cannot be read: the window's first chunk
    // backward fails, every sector of it fails again alone. The hit across
    // the 4 MiB boundary ends in an unreadable sector, so it is not taken;
    // the one across 1 MiB is.
    m_devices.AddBytes(0, PlantedDrive()).failReadsFrom = 0x400000;
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, kHex, "cafebabe55aa");
        Press(find, IDC_FIND_PREVIOUS);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "ffe00");
        EXPECT_EQ(Shown(find, IDC_FIND_BAD_COUNT), "読めないセクタ: 4096");
        const auto rows = wd::ListRows(*find.GetDlgItem(IDC_FIND_BAD_LIST), wd::ListRange::All);
        ASSERT_EQ(rows.size(), 100u) << "the first hundred";
        EXPECT_EQ(rows.front(), std::vector<std::string>{"00400000"});
        EXPECT_EQ(rows.back(), std::vector<std::string>{"0040c600"});
    });
}

// A mapfile laid over the drive marks the sectors of the hit across 4 MiB
// bad: the search goes past them to the hit in the last sector, reads no
// sector that fails, and says how many bytes it skipped.
TEST_F(FindWindow, SkipsWhatTheMapfileMarksBadAndSaysHowMuch)
{
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        auto mapfile = std::make_shared<CMapfile>();
        MapfileFault fault = MapfileFault::kNone;
        for (const MapfileBlock& block : {MapfileBlock{0, 0x3FFE00, MapfileStatus::kFinished},
                                          MapfileBlock{0x3FFE00, 0x400, MapfileStatus::kBadSector},
                                          MapfileBlock{0x400200, kDriveSize - 0x400200, MapfileStatus::kFinished}})
            ASSERT_TRUE(mapfile->Append(block, fault));
        dynamic_cast<CKeldraDlg&>(main).SetMapfile(mapfile, "card.map");
        CWnd& find = OpenFind(main);
        Ask(find, kHex, "cafebabe55aa");
        Press(find, IDOK);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "ffe00");
        wd::PressKey(find, VK_F3);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), "5ffe00");
        EXPECT_NE(Shown(find, IDC_FIND_STATUS).find("mapfile で飛ばした: 1024 バイト"), std::string::npos)
            << Shown(find, IDC_FIND_STATUS);
        EXPECT_EQ(Shown(find, IDC_FIND_BAD_COUNT), "読めないセクタ");
    });
}

TEST_F(FindWindow, EscStopsASearchWhoseReadHangs)
{
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, kHex, "cafebabe55aa");
        EXPECT_EQ(Shown(find, IDCANCEL), "閉じる");
        m_devices.Block(CTestDeviceLayer::CallKind::Read, 0);
        bool ran = false;
        std::function<void()> whileBlocked = [&] {
            if (!m_devices.WaitUntilBlocked(0ms)) {
                wd::PostToLoop(whileBlocked);
                return;
            }
            ran = true;
            EXPECT_EQ(Shown(find, IDCANCEL), "中止");
            wd::PressKey(find, VK_ESCAPE);
        };
        wd::PostToLoop(whileBlocked);
        Press(find, IDOK);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), "検索を中止しました。");
        EXPECT_TRUE(find.IsWindowVisible()) << "Esc stops the search; it closes the window only when idle";
        EXPECT_EQ(Shown(main, IDC_DUMP), "");
        m_devices.Unblock();
        wd::PressKey(find, VK_ESCAPE);
        EXPECT_FALSE(find.IsWindowVisible());
        // Ctrl+F brings it back with its last pattern.
        wd::Activate(main);
        CWnd& again = OpenFind(main);
        EXPECT_EQ(&again, &find);
        EXPECT_EQ(Shown(find, IDC_FIND_PATTERN), "cafebabe55aa");
    });
}

enum class DriveEvent { MediumChanged, Removed, LockedElsewhere };

struct MediumCase {
    const char* name;
    DriveEvent event;
    const char* message;
};

const MediumCase kMedia[] = {
    {"Changed", DriveEvent::MediumChanged, "メディアが入れ替わったため、検索を終えました。"},
    {"Removed", DriveEvent::Removed, "ドライブがなくなったため、検索を終えました。"},
    // Held longer than a read waits for the lock.
    {"HeldByAnotherProgram", DriveEvent::LockedElsewhere, "ほかのプログラムがドライブを使っているため、検索を終えました。"},
};

// A lock held throughout is waited for a fifth of a second, not the
// program's two: what is tested is what the search says after the wait.
class FindMedium : public FindWindow, public ::testing::WithParamInterface<MediumCase> {
protected:
    FindMedium() { CRawDisk::SetLockWait(200ms); }
    ~FindMedium() override { CRawDisk::SetLockWait(CRawDisk::kLockWait); }
};

// The medium changes, goes, or is locked by another program while the first
// chunk is read; the next read ends the search, and the main window stays as
// it was.
TEST_P(FindMedium, EndsTheSearchWithAMessage)
{
    const MediumCase& c = GetParam();
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        Ask(find, kHex, "01020304");  // nowhere on the drive
        m_devices.Block(CTestDeviceLayer::CallKind::Read, 0);
        bool ran = false;
        std::function<void()> whileBlocked = [&] {
            if (!m_devices.WaitUntilBlocked(0ms)) {
                wd::PostToLoop(whileBlocked);
                return;
            }
            ran = true;
            switch (c.event) {
            case DriveEvent::MediumChanged:
                m_devices.ChangeMedium(0);
                break;
            case DriveEvent::Removed:
                m_devices.RemoveDrive(0);
                break;
            case DriveEvent::LockedElsewhere:
                m_devices.GetDrive(0).refuseLock = true;
                break;
            }
            m_devices.Unblock();
        };
        wd::PostToLoop(whileBlocked);
        Press(find, IDOK);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Shown(find, IDC_FIND_MESSAGE), c.message);
        EXPECT_EQ(Shown(main, IDC_DUMP), "");
    });
}

INSTANTIATE_TEST_SUITE_P(PlantedDrive, FindMedium, ::testing::ValuesIn(kMedia),
                         [](const auto& info) { return info.param.name; });

TEST_F(FindWindow, NamesEveryControlForScreenReaders)
{
    m_devices.AddBytes(0, PlantedDrive());
    RunProgram([&](CWnd& main) {
        CWnd& find = OpenFind(main);
        EXPECT_EQ(wd::AccessibleWindowOf(find), (wd::AccessibleWindow{"dialog", "検索"}));
        EXPECT_TRUE(wd::HasFocus(*find.GetDlgItem(IDC_FIND_PATTERN)));
        EXPECT_EQ(wd::ListEntries(*find.GetDlgItem(IDC_FIND_ENCODING)),
                  (std::vector<std::string>{"16進数", "コードページ 932 のテキスト", "ASCII (大文字小文字を区別しない)", "UTF-16LE"}));
        EXPECT_EQ(wd::ListEntries(*find.GetDlgItem(IDC_FIND_RANGE)),
                  (std::vector<std::string>{"ドライブ全体", "ボリューム"}));
        EXPECT_EQ(wd::AccessibleName(*find.GetDlgItem(IDC_FIND_PATTERN)), "検索する内容");
        // Drop-down lists read out their choice as their name on this
        // desktop; their label reaches screen readers as a relation.
        EXPECT_EQ(wd::AccessibleName(*find.GetDlgItem(IDC_FIND_PROGRESS)), "進み具合");
        EXPECT_EQ(wd::AccessibleName(*find.GetDlgItem(IDC_FIND_BAD_LIST)), "読めないセクタ");
        for (int id : {IDC_FIND_PATTERN, IDC_FIND_ENCODING, IDC_FIND_RANGE, IDOK, IDC_FIND_PREVIOUS, IDCANCEL,
                       IDC_FIND_PROGRESS, IDC_FIND_BAD_LIST})
            EXPECT_FALSE(wd::AccessibleName(*find.GetDlgItem(id)).empty()) << id;
    });
}

}  // namespace
