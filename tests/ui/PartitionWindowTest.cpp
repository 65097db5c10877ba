// The partition window on partitioned images made by sfdisk, mkfs.fat and
// mkfs.exfat: its rows, the mark on the volume shown, choosing a partition
// (double click, Enter, the system menu), Esc, and the way back to the
// default volume. Expected values come from the recipes' layouts. Hand-made
// tables with thousands of faults show that each one is listed whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CMemorySectorSource.h"
#include "CTestDeviceLayer.h"
#include "FaultyPartitionDisks.h"
#include "ImageTools.h"
#include "PartitionImages.h"
#include "ProgramRun.h"
#include "SkipOrFail.h"
#include "disk/partitions/PartitionTableReader.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class PartitionWindow : public ::testing::Test {
protected:
    // Makes the image and puts it in drive 0. False when the test must end
    // here: the tools are missing (a skip, or a failure where every fixture
    // is required) or the recipe failed; a skip or an assertion inside a
    // helper ends only the helper.
    bool Make(bool (*recipe)(const std::string&))
    {
        MakeImage(recipe);
        return !IsSkipped() && !HasFatalFailure();
    }

    void MakeImage(bool (*recipe)(const std::string&))
    {
        if (!partitionimages::HaveTools())
            SKIP_OR_FAIL() << "sfdisk, mkfs.fat or mkfs.exfat is not installed";
        ASSERT_TRUE(recipe(m_image)) << imagetools::LastFailure();
        m_devices.AddImage(0, m_image);
    }

    // Opens the partition window with `open`, hands it to `inside`, and
    // returns the rows it showed.
    static Rows WithWindow(CWnd& dialog, const std::function<void(CWnd&)>& open,
                           const std::function<void(CWnd& window, CWnd& list)>& inside)
    {
        Rows rows;
        wd::ModalWatcher watcher(dialog, [&](CWnd& window) {
            // Keys go where the focus is: the window must have it first.
            EXPECT_TRUE(wd::Activate(window));
            EXPECT_EQ(wd::Text(window), "パーティション");
            CWnd& list = *window.GetDlgItem(IDC_PARTITION_LIST);
            rows = wd::ListRows(list, wd::ListRange::All);
            inside(window, list);
        });
        open(dialog);
        EXPECT_TRUE(watcher.Ran());
        return rows;
    }
    static void CtrlP(CWnd& dialog) { wd::PressKey(dialog, 'P', wd::kControl); }
    // The texts of the faults list, one a row.
    static std::vector<std::string> Faults(CWnd& window)
    {
        std::vector<std::string> texts;
        for (const std::vector<std::string>& row : wd::ListRows(*window.GetDlgItem(IDC_PARTITION_FAULTS), wd::ListRange::All))
            texts.push_back(row.at(0));
        return texts;
    }

    imagetools::TempDir m_dir;
    std::string m_image = m_dir.File("disk.img");
    CTestDeviceLayer m_devices;
};

TEST_F(PartitionWindow, MacLikeCardShowsBothPartitionsAndTheExFatOneWhenChosen)
{
    if (!Make(partitionimages::MakeMacLike))
        return;
    RunProgram([](CWnd& dialog) {
        // The default volume is the EFI partition's FAT32.
        EXPECT_EQ(Shown(dialog, IDC_BPB), "00100000");
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT32");
        const Rows rows = WithWindow(dialog, CtrlP, [](CWnd& window, CWnd& list) {
            EXPECT_EQ(Shown(window, IDC_PARTITION_SCHEME), "GPT (プライマリヘッダ)");
            EXPECT_EQ(Shown(window, IDC_PARTITION_FAULT_COUNT), "問題:");
            EXPECT_EQ(Faults(window), std::vector<std::string>{"なし"});
            EXPECT_EQ(wd::AccessibleRole(list), "table");
            EXPECT_EQ(wd::AccessibleName(list), "パーティション(P):");
            wd::ActivateListRow(list, 1);
        });
        const Rows expected = {
            {"1", "EFI System", "2048", "00100000", "35,651,584", "EFI System Partition", "FAT32", "●"},
            {"2", "Microsoft basic data", "71680", "02300000", "16,777,216", "Untitled", "exFAT", ""},
        };
        EXPECT_EQ(rows, expected);
        // The summary, the region buttons and the pages now start there.
        EXPECT_EQ(Shown(dialog, IDC_BPB), "02300000");
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "exFAT");
        EXPECT_EQ(FirstDumpRow(dialog), "");
        Press(dialog, IDC_BPB);
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "02300000");
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "BPB");
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "02300200");

        // The mark follows the volume shown; Esc changes nothing.
        const Rows again = WithWindow(dialog, CtrlP, [](CWnd& window, CWnd&) { wd::PressKey(window, VK_ESCAPE); });
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(again[0][7], "");
        EXPECT_EQ(again[1][7], "●");
        EXPECT_EQ(Shown(dialog, IDC_BPB), "02300000");
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "02300200");

        // Choosing the drive again brings back the default volume.
        wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), 0);
        EXPECT_EQ(Shown(dialog, IDC_BPB), "00100000");
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT32");
    });
}

TEST_F(PartitionWindow, LogicalPartitionChosenFromTheSystemMenuWithEnter)
{
    if (!Make(partitionimages::MakeMbrWithLogical))
        return;
    RunProgram([](CWnd& dialog) {
        // The first entry holds no boot record: a drive without FAT.
        EXPECT_EQ(Shown(dialog, IDC_BPB), "00100000");
        const auto open = [](CWnd& main) { EXPECT_TRUE(wd::ChooseSystemMenuItem(main, IDM_PARTITIONS)); };
        const Rows rows = WithWindow(dialog, open, [](CWnd& window, CWnd& list) {
            EXPECT_EQ(Shown(window, IDC_PARTITION_SCHEME), "MBR");
            wd::ClickListRow(list, 3);
            wd::PressKey(window, VK_RETURN);
        });
        ASSERT_EQ(rows.size(), 4u);
        const std::vector<std::vector<std::string>> numbersStartsSystems = {
            {"1", "2048", "00100000", "なし", "●"},
            {"2", "10240", "00500000", "なし", ""},
            {"5", "12288", "00600000", "FAT16", ""},
            {"6", "30720", "00f00000", "FAT12", ""},
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::vector<std::string> picked = {rows[i][0], rows[i][2], rows[i][3], rows[i][6], rows[i][7]};
            EXPECT_EQ(picked, numbersStartsSystems[i]) << "row " << i;
        }
        EXPECT_EQ(Shown(dialog, IDC_BPB), "00f00000");
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT12");
        Press(dialog, IDC_FAT1);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION).substr(0, 4), "FAT1");
    });
}

TEST_F(PartitionWindow, BrokenPrimaryHeaderIsNamedAndTheBackupServes)
{
    if (!Make([](const std::string& path) { return partitionimages::MakeCorruptedGpt(path, false); }))
        return;
    RunProgram([](CWnd& dialog) {
        // The backup's table gives the same volume: Windows' FAT32 after its
        // reserved partition.
        EXPECT_EQ(Shown(dialog, IDC_BPB), "01100000");
        const Rows rows = WithWindow(dialog, CtrlP, [](CWnd& window, CWnd&) {
            EXPECT_EQ(Shown(window, IDC_PARTITION_SCHEME), "GPT (バックアップヘッダ)");
            EXPECT_EQ(Shown(window, IDC_PARTITION_FAULT_COUNT), "問題 (1 件):");
            EXPECT_EQ(Faults(window), std::vector<std::string>{"GPT: プライマリヘッダの CRC が不正、バックアップを使用"});
            wd::PressKey(window, VK_ESCAPE);
        });
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][1], "Microsoft reserved");
        EXPECT_EQ(rows[0][6], "なし");
        EXPECT_EQ(rows[1][6], "FAT32");
        EXPECT_EQ(rows[1][7], "●");
    });
}

struct FaultyDisk {
    const char* name;
    std::vector<std::uint8_t> (*make)();
    const char* countLabel;
    std::vector<std::string> named;  // faults that must be among them
};

class PartitionFaults : public PartitionWindow, public ::testing::WithParamInterface<FaultyDisk> {
protected:
    // Apart from the window's script, so that a failed assertion still lets
    // the script close the window.
    static void ExpectFaultsShown(CWnd& window, const std::vector<std::string>& expected);
};

// More faults than the list shows at once: the label counts them, the list
// holds every one in the reader's order, each text fits its column (so that
// scrolling sideways shows it whole), and End scrolls to the last.
TEST_P(PartitionFaults, EveryFaultIsListedWholeUnderItsCount)
{
    const std::vector<std::uint8_t> disk = GetParam().make();
    CMemorySectorSource source(512, static_cast<std::int64_t>(disk.size()));
    source.Place(0, disk);
    PartitionTable table;
    ASSERT_TRUE(ReadPartitionTable(source, table));
    std::vector<std::string> expected;
    for (const PartitionFault& fault : table.faults)
        expected.push_back(wd::Utf8(fault.text));
    for (const std::string& text : GetParam().named)
        EXPECT_NE(std::find(expected.begin(), expected.end(), text), expected.end()) << text;
    m_devices.AddBytes(0, disk);
    RunProgram([&](CWnd& dialog) {
        WithWindow(dialog, CtrlP, [&](CWnd& window, CWnd&) {
            ExpectFaultsShown(window, expected);
            wd::PressKey(window, VK_ESCAPE);
        });
    });
}

void PartitionFaults::ExpectFaultsShown(CWnd& window, const std::vector<std::string>& expected)
{
    CWnd& faults = *window.GetDlgItem(IDC_PARTITION_FAULTS);
    EXPECT_EQ(Shown(window, IDC_PARTITION_FAULT_COUNT), GetParam().countLabel);
    EXPECT_EQ(wd::AccessibleRole(faults), "table");
    EXPECT_EQ(wd::AccessibleName(faults), "問題:");
    EXPECT_EQ(Faults(window), expected);
    const auto width = static_cast<double>(faults.SendMessage(LVM_GETCOLUMNWIDTH, 0, 0));
    for (const std::string& text : expected)
        EXPECT_LE(wd::TextWidth(faults, text.c_str()) + 8, width) << text;
    const std::vector<std::vector<std::string>> first = wd::ListRows(faults);
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), expected.size()) << "the list should need scrolling";
    wd::Focus(faults);
    wd::PressKey(window, VK_END);
    EXPECT_EQ(wd::SelectedListRow(faults), static_cast<int>(expected.size()) - 1);
    const std::vector<std::vector<std::string>> shown = wd::ListRows(faults);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().at(0), expected.back());
}

INSTANTIATE_TEST_SUITE_P(
    Disks, PartitionFaults,
    ::testing::Values(FaultyDisk{"MbrLoopOutsideAndOverlaps", faultydisks::MbrLoopOutsideAndOverlaps, "問題 (8 件):",
                                 {"MBR: パーティション 4 がディスクの外にある",
                                  "MBR: 拡張ブートレコード (LBA 4096) で連鎖がループしているため打ち切った"}},
                      FaultyDisk{"GptEveryEntryOverlapping", faultydisks::GptEveryEntryOverlapping,
                                 "問題 (8,191 件):",
                                 {"GPT: パーティション 2 がパーティション 1 と重なる",
                                  "GPT: パーティション 8192 がパーティション 8191 と重なる"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
