// The window on an exFAT card made by mkfs.exfat, with files of the tests'
// own writer: the summary, the region buttons with their rows and labels,
// Japanese names in the directory rows, and the cluster box.
#include <gtest/gtest.h>

#include <string>

#include "CTestDeviceLayer.h"
#include "ExFatImages.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CKeldraDlg.h"
#include "ui/Formatting.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// A 16 MiB card, the volume at sector 2048: one FAT of 32 sectors at volume
// sector 2048, the heap at volume sector 4096, 3328 clusters of 4 KiB, the
// root directory in cluster 5.
struct MadeCard {
    std::string path;
    std::string failure;  // which command of the recipe failed, and what it said
};

// Made on the first call and kept for the rest of the program, so the tests share one image. The
// result has three forms: a path alone when the card is ready, a failure text alone when a step
// went wrong, and both empty when the tools are missing.
const MadeCard& ExFatCard()
{
    static imagetools::TempDir dir;
    static const MadeCard made = [] {
        const std::string path = dir.File("exfat-card.img");
        const std::string volume = dir.File("exfat-volume.img");
        if (!exfatimages::HaveTools())
            return MadeCard{};
        if (!exfatimages::MakeCard(path, volume, 16, "4K"))
            return MadeCard{{}, imagetools::LastFailure()};
        // The second argument is the volume's start in bytes: 2048 sectors of 512 bytes are 1 <<
        // 20, or 0x100000.
        if (!exfatimages::AddSampleFiles(path, 1 << 20))
            return MadeCard{{}, "the sample files could not be written into " + path};
        return MadeCard{path, {}};
    }();
    return made;
}

class ExFatWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The failure has to be tested before the path. A failed recipe leaves the path empty too,
        // and in the other order it would be reported as missing tools.
        if (!ExFatCard().failure.empty())
            GTEST_FAIL() << "the exFAT card's recipe failed: " << ExFatCard().failure;
        if (ExFatCard().path.empty())
            SKIP_OR_FAIL() << "exfatprogs or sfdisk missing";
        m_devices.AddImage(0, ExFatCard().path);
    }
    CTestDeviceLayer m_devices;
};

TEST(FatTypeName, SevenIsExFat)
{
    EXPECT_EQ(FatTypeName(kFatTypeExFat), "exFAT");
}

TEST_F(ExFatWindow, SummaryShowsTheRegionsAndTheType)
{
    RunProgram([](CWnd& dialog) {
        // The addresses are bytes from the start of the card, not of the volume. The heap is at
        // (2048 + 4096) * 512 = 0x300000, and root cluster 5 lies three clusters further, at
        // 0x303000, since numbering starts at 2. The heap's 3328 * 4096 = 13,631,488 bytes reach
        // exactly to the end of the card, hence no tail slack.
        const std::pair<int, const char*> shown[] = {
            {IDC_BPB, "00100000"},       {IDC_FAT1, "00200000"},          {IDC_FAT2, "00204000"},
            {IDC_ROOT, "00303000"},      {IDC_DATA, "00300000"},          {IDC_DISK_SIZE, "16,777,216"},
            {IDC_CLUSTER_SIZE, "4,096"}, {IDC_FAT_SIZE, "16,384"},        {IDC_ROOT_SIZE, "0"},
            {IDC_DATA_SIZE, "13,631,488"}, {IDC_TAIL_SLACK, "0"},         {IDC_FAT_TYPE, "exFAT"}};
        for (const auto& [id, text] : shown)
            EXPECT_EQ(Shown(dialog, id), text) << "control " << id;
    });
}

struct RegionCase {
    int button;
    const char* address;
    const char* label;
    // The two flags are the states expected of the directory and FAT check boxes after the button
    // was pressed.
    bool directory;
    bool fat;
    // Compared as a prefix, so a row may stop before the columns that do not matter.
    const char* firstRow;
};

// The FAT row gives each entry twice, as bytes on disk and as a little-endian number: 04000000 is
// entry 3, which leads to cluster 4. In the bitmap's row bit 0 stands for cluster 2, so ff marks
// clusters 2 to 9 as in use.
const RegionCase kRegions[] = {
    {IDC_BPB, "100000", "BPB", false, false, "00100000 eb769045 58464154 20202000 00000000 "},
    {IDC_FAT1, "200000", "FAT1 0-127", false, true,
     "00200000 f8ffffff ffffffff ffffffff 04000000  fffffff8 ffffffff ffffffff        4"},
    // One FAT: where a second would begin lies the gap before the heap.
    {IDC_FAT2, "204000", "", false, true, "00204000 00000000 00000000 00000000 00000000 "},
    {IDC_ROOT, "303000", "Clst:5 Sect:0", true, false, "00303000 83074d00 4f005200 56004100 4e004500 Label    MORVANE"},
    {IDC_DATA, "300000", "Clst:2 Sect:0", false, false, "00300000 ff000000 00000000 "}  // the allocation bitmap,
};

class ExFatRegionButton : public ExFatWindow, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(ExFatRegionButton, ShowsTheRegionWithItsRowsAndLabel)
{
    const RegionCase& c = GetParam();
    RunProgram([&](CWnd& dialog) {
        Press(dialog, c.button);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), c.address);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), c.label);
        EXPECT_EQ(wd::IsChecked(*dialog.GetDlgItem(IDC_SHOW_DIRECTORY)), c.directory);
        EXPECT_EQ(wd::IsChecked(*dialog.GetDlgItem(IDC_SHOW_FAT)), c.fat);
        EXPECT_EQ(FirstDumpRow(dialog).rfind(c.firstRow, 0), 0u) << FirstDumpRow(dialog);
    });
}

INSTANTIATE_TEST_SUITE_P(ExFatCard, ExFatRegionButton, ::testing::ValuesIn(kRegions));

TEST_F(ExFatWindow, RootDirectoryShowsJapaneseNamesAndTheDeletedFile)
{
    RunProgram([](CWnd& dialog) {
        Press(dialog, IDC_ROOT);
        const std::string page = Shown(dialog, IDC_DUMP);
        // Both names fit the 15 characters of a single name entry, so each stands whole on one
        // row. The dot before Name marks the deleted one, and the line end in the text rules out a
        // longer name.
        EXPECT_NE(page.find(" Name     日本語のファイル.txt\r\n"), std::string::npos) << page;
        EXPECT_NE(page.find(" File     --BD---W   2\r\n"), std::string::npos) << page;
        EXPECT_NE(page.find(" .Name    deleted me.bak\r\n"), std::string::npos) << page;
        EXPECT_NE(page.find(" Stream    18 FatChain\r\n"), std::string::npos) << page;
    });
}

TEST_F(ExFatWindow, ClusterBoxGoesToTheClusterInTheHeap)
{
    RunProgram([](CWnd& dialog) {
        // The last row compared below is in directory form, so that view is switched on first.
        Press(dialog, IDC_SHOW_DIRECTORY);
        Type(dialog, IDC_CLUSTER, "5");
        Press(dialog, IDC_GO_TO_CLUSTER);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "303000");
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "Clst:5 Sect:0");
        // The next sector of the root directory: its end, as FAT's free entries.
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "Clst:5 Sect:1");
        EXPECT_EQ(FirstDumpRow(dialog),
                  "00303200 00000000 00000000 00000000 00000000 -------- --- --B----W 00:00:00");
    });
}

struct LabelCase {
    const char* address;
    const char* label;
};

class ExFatLabel : public ExFatWindow, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ExFatLabel, NamesTheRegionOfTheSectorOnDisplay)
{
    // Starting from the FAT's first sector puts "FAT1 0-127" in the label, which no case expects,
    // so a label left over from before the second move cannot pass.
    RunProgram([](CWnd& dialog) {
        Type(dialog, IDC_ADDRESS, "200000");
        wd::PressKey(dialog, VK_RETURN);
        Type(dialog, IDC_ADDRESS, GetParam().address);
        wd::PressKey(dialog, VK_RETURN);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), GetParam().label);
    });
}

// A FAT sector holds 512 / 4 = 128 entries, so 203e00, the FAT's sector 31, begins at entry 3968.
// For fffe00, the card's last sector, the offset into the heap is cffe00: 3327 whole clusters and
// seven sectors, which gives cluster 3327 + 2 = 3329. The address 2ffe00 is the last sector of the
// gap before the heap and has no label.
INSTANTIATE_TEST_SUITE_P(ExFatCard, ExFatLabel, ::testing::Values(
    LabelCase{"0", "HIDE"}, LabelCase{"100000", "BPB"}, LabelCase{"100200", ""}, LabelCase{"101800", ""},
    LabelCase{"200200", "FAT1 128-255"}, LabelCase{"203e00", "FAT1 3968-4095"}, LabelCase{"2ffe00", ""},
    LabelCase{"304e00", "Clst:6 Sect:7"}, LabelCase{"fffe00", "Clst:3329 Sect:7"}));

}  // namespace
