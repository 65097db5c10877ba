// Start-up, the drive list and the volume summary, on real images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ProgramRun.h"
#include "app/MorvaneResources.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/CMenu.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// gtest leaves out the test body when SetUp skips or fails fatally, so no body goes on to Images()
// after that. Each test has a fixture of its own, and adds its drives to m_devices before
// RunProgram, as the program lists them at start-up.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_IMAGES();
    }
    CTestDeviceLayer m_devices;
};

// The two drives differ in media and FAT type, so the checks tell which one was selected:
// RemovableMedia and FAT12 belong to drive 1. The dump stays empty, as selecting a drive shows its
// summary but no region yet.
TEST_F(Startup, ListsAnsweringDrivesAndSelectsTheHighest)
{
    m_devices.AddImage(0, Images().card16).mediaType = kMediaFixed;
    m_devices.AddImage(1, Images().floppy12).mediaType = kMediaRemovable;
    RunProgram([](CWnd& dialog) {
        EXPECT_EQ(wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)),
                  (std::vector<std::string>{"PHYSICALDRIVE0", "PHYSICALDRIVE1"}));
        EXPECT_EQ(Shown(dialog, IDC_DRIVE), "PHYSICALDRIVE1");
        EXPECT_EQ(Shown(dialog, IDC_MEDIA_TYPE), "RemovableMedia");
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT12");
        EXPECT_EQ(Shown(dialog, IDC_DUMP), "");
        EXPECT_EQ(Shown(dialog, IDC_CLUSTER), "2");
        EXPECT_TRUE(wd::HasFocus(*dialog.GetDlgItem(IDC_DRIVE)));
    });
}

// Numbers 1 and 2 are left out, so a search that stopped at the first missing drive would list
// drive 0 alone.
TEST_F(Startup, SelectsDriveThreeOfZeroAndThree)
{
    m_devices.AddImage(0, Images().floppy12);
    m_devices.AddImage(3, Images().card16);
    RunProgram([](CWnd& dialog) {
        EXPECT_EQ(wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)),
                  (std::vector<std::string>{"PHYSICALDRIVE0", "PHYSICALDRIVE3"}));
        EXPECT_EQ(Shown(dialog, IDC_DRIVE), "PHYSICALDRIVE3");
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT16");
    });
}

struct SummaryCase {
    const char* name;
    // A number and not a path, so that Images() is called only in the test body, after SetUp.
    int image;  // 0 floppy12, 1 card16, 2 card32, 3 zeros without FAT
    // This array and `sizes` are matched by index with buttons[] and sizes[] in the test; a change
    // of order has to be made in both places.
    const char* captions[5];  // BPB, FAT1, FAT2, ROOT, DATA
    const char* sizes[6];     // DISK, cluster, FAT, ROOT, DATA, last free
    const char* fatType;
};

// A region's start plus its size gives the next start. On the floppy, FAT1 at 0x200 plus 4,608
// (0x1200) gives FAT2 at 0x1400, the same again ROOT at 0x2600, and 7,168 (0x1c00) more DATA at
// 0x4200; 1,474,560 less those 16,896 bytes leaves 1,457,664 for DATA. FAT32 keeps its root
// directory in clusters, so ROOT has size 0 and the address of DATA. Without a FAT only BPB and
// the disk size are filled in.
const SummaryCase kSummaries[] = {
    {"Fat12Floppy", 0, {"00000000", "00000200", "00001400", "00002600", "00004200"},
     {"1,474,560", "512", "4,608", "7,168", "1,457,664", "0"}, "FAT12"},
    {"Fat16Card", 1, {"00100000", "00100800", "00110800", "00120800", "00124800"},
     {"67,108,864", "2,048", "65,536", "16,384", "65,894,400", "0"}, "FAT16"},
    {"Fat32Card", 2, {"00100000", "00104000", "00160a00", "001bd400", "001bd400"},
     {"50,331,648", "512", "379,392", "0", "48,507,904", "0"}, "FAT32"},
    {"NoFat", 3, {"00000000", "Button", "Button", "Button", "Button"},
     {"1,048,576", "", "", "", "", ""}, ""},
};

class Summary : public Startup, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(Summary, ShowsRegionAddressesAndGroupedSizes)
{
    const SummaryCase& c = GetParam();
    if (c.image == 3)
        m_devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20, 0));
    else
        m_devices.AddImage(0, c.image == 0 ? Images().floppy12 : c.image == 1 ? Images().card16 : Images().card32);
    RunProgram([&](CWnd& dialog) {
        const int buttons[] = {IDC_BPB, IDC_FAT1, IDC_FAT2, IDC_ROOT, IDC_DATA};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Shown(dialog, buttons[i]), c.captions[i]) << "button " << buttons[i];
        const int sizes[] = {IDC_DISK_SIZE, IDC_CLUSTER_SIZE, IDC_FAT_SIZE, IDC_ROOT_SIZE, IDC_DATA_SIZE, IDC_TAIL_SLACK};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Shown(dialog, sizes[i]), c.sizes[i]) << "size " << sizes[i];
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), c.fatType);
    });
}

// The name ends the test's own name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Volumes, Summary, ::testing::ValuesIn(kSummaries),
                         [](const auto& info) { return std::string(info.param.name); });

// In the NoFat case a drive answers and BPB reads 00000000; here none does and BPB shows dashes.
// FAT1 keeps its template caption in both.
TEST_F(Startup, NoDriveLeavesAnEmptyListAndTheBpbDashes)
{
    RunProgram([](CWnd& dialog) {
        EXPECT_TRUE(wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)).empty());
        EXPECT_EQ(Shown(dialog, IDC_BPB), "- - - -");
        EXPECT_EQ(Shown(dialog, IDC_FAT1), "Button");
        EXPECT_EQ(Shown(dialog, IDC_DISK_SIZE), "");
        // Nothing to show, but the window stays usable.
        wd::PressKey(dialog, VK_NEXT);
        Press(dialog, IDOK);
        EXPECT_EQ(Shown(dialog, IDC_DUMP), "");
    });
}

// Drive 1 is selected at start as the highest, so the FAT16 regions are already filled in when
// entry 0, the drive without a FAT, is chosen.
TEST_F(Startup, ChoosingADriveWithoutFatKeepsTheOtherRegions)
{
    m_devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20, 0)).mediaType = kMediaFixed;
    m_devices.AddImage(1, Images().card16);
    RunProgram([](CWnd& dialog) {
        Press(dialog, IDC_FAT1);
        // Unless the dump is filled here, finding it empty after the change of drive would prove
        // nothing.
        ASSERT_NE(Shown(dialog, IDC_DUMP), "");
        wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), 0);
        EXPECT_EQ(Shown(dialog, IDC_BPB), "00000000");
        EXPECT_EQ(Shown(dialog, IDC_DISK_SIZE), "1,048,576");
        EXPECT_EQ(Shown(dialog, IDC_MEDIA_TYPE), "FixedMedia");
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "");
        EXPECT_EQ(Shown(dialog, IDC_DUMP), "");
        // The previous drive's regions stay, as the summary never clears them.
        EXPECT_EQ(Shown(dialog, IDC_FAT1), "00100800");
        EXPECT_EQ(Shown(dialog, IDC_CLUSTER_SIZE), "2,048");
        // The address and label stay too.
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "100800");
        // A 512-byte sector holds 256 FAT16 entries of two bytes, hence 0-255.
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "FAT1 0-255");
    });
}

TEST_F(Startup, WarnsOnOldSystemsAndGoesOn)
{
    m_devices.versionMajor = 4;
    m_devices.AddImage(0, Images().floppy12);
    // Has to exist before RunProgram, since the box comes up during the run.
    CMessageBoxRecorder boxes;
    RunProgram([](CWnd& dialog) { EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT12"); });
    ASSERT_EQ(boxes.GetRecords().size(), 1u);
    EXPECT_EQ(wd::Utf8(boxes.GetRecords()[0].text),
              "この windows のバージョンではカードのサイズが正しく認識できません。\n"
              "表示されるディスクサイズは正しくありませので、あらかじめご了承ください。");
    EXPECT_EQ(boxes.GetRecords()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(Startup, SystemMenuGetsTheAboutItemAndWindowItsIconAndFonts)
{
    m_devices.AddImage(0, Images().floppy12);
    RunProgram([](CWnd& dialog) {
        // FALSE gives the menu as it stands; TRUE would put back the default one without the added
        // items.
        CMenu* menu = dialog.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        // Move, Minimize and Close, then after a separator the windows of
        // their own and last the About item.
        ASSERT_EQ(menu->GetMenuItemCount(), 12);
        EXPECT_EQ(menu->GetMenuItemID(0), SC_MOVE);
        EXPECT_EQ(menu->GetMenuItemID(3), 0u);
        const std::pair<UINT, const char*> items[] = {{IDM_PARTITIONS, "パーティション(&P)..."},
                                                      {IDM_FIND, "検索(&F)..."},
                                                      {IDM_FILE_LIST, "ファイル一覧(&L)..."},
                                                      {IDM_STRUCTURE, "構造(&T)..."},
                                                      {IDM_CHECK, "検査(&K)..."},
                                                      {IDM_SAVE, "保存(&S)..."},
                                                      {IDM_MAP, "マップ(&G)..."},
                                                      {IDM_ABOUTBOX, "バージョン情報 Morvane(&A)..."}};
        // Positions 0 to 2 are the system's items and 3 the separator, so items[0] stands at 4 and
        // items[7] at 11, the last of 12.
        for (int i = 0; i < static_cast<int>(std::size(items)); ++i) {
            EXPECT_EQ(menu->GetMenuItemID(4 + i), items[i].first);
            CString text;
            menu->GetMenuString(4 + i, text, MF_BYPOSITION);
            EXPECT_EQ(wd::Utf8(text), items[i].second);
        }
        EXPECT_NE(dialog.GetIcon(TRUE), nullptr);
        EXPECT_EQ(dialog.GetIcon(TRUE), dialog.GetIcon(FALSE));
        EXPECT_EQ(wd::WindowIconWidths(dialog), (std::vector<int>{16, 32, 48, 64}));
        EXPECT_EQ(wd::Text(dialog), "Morvane");
        EXPECT_EQ(wd::FontFamily(dialog), "IPAPGothic");
        CWnd& dump = *dialog.GetDlgItem(IDC_DUMP);
        EXPECT_EQ(wd::FontFamily(dump), "IPAGothic");
        // A full-width character has to take exactly two columns, or the text after it would
        // shift.
        EXPECT_DOUBLE_EQ(wd::TextWidth(dump, "漢"), 2 * wd::TextWidth(dump, "0"));
        // The drop-down list of the drives is 200 pixels taller than its template.
        RECT list;
        dialog.GetDlgItem(IDC_DRIVE)->GetWindowRect(&list);
        // Template heights count in eighths of the font's height: 35 * 12 / 8 is 52.5, which the +
        // 4 rounds up to 53, and the list comes to 253 pixels.
        EXPECT_EQ(list.bottom - list.top, (35 * 12 + 4) / 8 + 200);
    });
}

TEST_F(Startup, ThirtyNineControlsAndNoPlaceholderShows)
{
    m_devices.AddImage(0, Images().floppy12);
    RunProgram([](CWnd& dialog) {
        for (int id : {IDC_DISK_SIZE, IDC_FAT_SIZE, IDC_ROOT_SIZE, IDC_DATA_SIZE, IDC_CLUSTER_SIZE, IDC_LOCATION,
                       IDC_MEDIA_TYPE, IDC_TAIL_SLACK, IDC_FAT_TYPE})
            EXPECT_NE(Shown(dialog, id), "スタティック") << id;
        EXPECT_EQ(Shown(dialog, IDC_GO_TO_CLUSTER), "クラスタへ移動");
        EXPECT_EQ(Shown(dialog, IDC_SHOW_FAT), "FAT として表示");
        EXPECT_EQ(Shown(dialog, IDC_SHOW_DIRECTORY), "ディレクトリとして表示");
        EXPECT_EQ(Shown(dialog, IDCANCEL), "キャンセル");
        EXPECT_EQ(wd::AccessibleName(*dialog.GetDlgItem(IDC_CLUSTER)), "クラスタ");
        EXPECT_EQ(wd::AccessibleName(*dialog.GetDlgItem(IDC_ADDRESS)), "アドレス");
    });
}

}  // namespace

// Message boxes carry the program's name as it is written, whatever the
// executable (here the test program) is called.
TEST(ApplicationName, IsTheProductNameNotTheExecutables)
{
    // No RunProgram here, so the test sets the resources itself before it asks for the name.
    AfxSetResourceHandle(&MorvaneResources());
    EXPECT_EQ(std::string(AfxGetAppName()), "Morvane");
}
