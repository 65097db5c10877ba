// The desktop's numbers of huge cards and huge files: the region buttons and
// sizes of a 2 TiB and a 4 TiB card shown whole in the places the written
// window gives them; the files window's states and sizes whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ExFatImages.h"
#include "FatImages.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "tests/files/TinyVolume.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// Runs the program over volumes with very long addresses and sizes, and reads the numbers back as
// the window shows them, so that a cut number fails as well as a wrong one. Each test attaches its
// volume as device 0 before RunProgram and makes its checks inside the callback, while the dialog
// is there. The card tests take their image and expected texts from a table and look at the
// summary; the file tests open the files window and find cells by file name.
struct HugeCard {
    const char* name;
    // Returns false when the image could not be made; the test then stops and prints the tool
    // failure.
    bool (*make)(const std::string& path);
    const char* bpb;
    const char* data;
    const char* disk;
};

// The volumes start just below the end of their disks: 0x1fffc000000 is 64 MiB short of 2 TiB, and
// 0x3fff8000000 is 128 MiB short of 4 TiB. That makes the addresses eleven digits long.
constexpr HugeCard kHugeCards[] = {
    {"Mbr2TiB", fatimages::MakeFarCard2TiB, "1fffc000000", "1fffc024800", "2,199,023,255,552"},
    {"Gpt4TiB", fatimages::MakeFarCard4TiB, "3fff8000000", "3fff8024800", "4,398,046,511,104"},
};

// Only three of these are compared by value; the others are checked just for fitting their
// controls.
constexpr int kSummaryIds[] = {IDC_BPB,       IDC_FAT1,     IDC_FAT2,      IDC_ROOT,         IDC_DATA,
                               IDC_DISK_SIZE, IDC_FAT_SIZE, IDC_ROOT_SIZE, IDC_DATA_SIZE, IDC_CLUSTER_SIZE,
                               IDC_TAIL_SLACK, IDC_FAT_TYPE, IDC_MEDIA_TYPE};

class HugeCardOnTheDesktop : public ::testing::TestWithParam<HugeCard> {
protected:
    // Declared before m_devices and so destroyed after it: the directory outlives the device layer
    // that was given a file in it.
    imagetools::TempDir m_dir;
    CTestDeviceLayer m_devices;
};

TEST_P(HugeCardOnTheDesktop, SummaryShowsEveryAddressAndSizeWhole)
{
    if (!fatimages::HaveTools())
        SKIP_OR_FAIL() << "mkfs.fat, sfdisk or mtools missing";
    const std::string image = m_dir.File("huge.img");
    ASSERT_TRUE(GetParam().make(image)) << imagetools::LastFailure();
    m_devices.AddImage(0, image).mediaType = kMediaFixed;
    RunProgram([&](CWnd& dialog) {
        EXPECT_EQ(Shown(dialog, IDC_BPB), GetParam().bpb);
        EXPECT_EQ(Shown(dialog, IDC_DATA), GetParam().data);
        EXPECT_EQ(Shown(dialog, IDC_DISK_SIZE), GetParam().disk);
        for (int id : kSummaryIds)
            EXPECT_TRUE(wd::ShowsWholeText(*dialog.GetDlgItem(id))) << id << " cuts " << Shown(dialog, id);
    });
}

INSTANTIATE_TEST_SUITE_P(Cards, HugeCardOnTheDesktop, ::testing::ValuesIn(kHugeCards),
                         [](const auto& info) { return std::string(info.param.name); });

class FilesOnTheDesktop : public ::testing::Test {
protected:
    static CFileListDlg* OpenFiles(CWnd& main)
    {
        // Ctrl+L asks for the files window, and pending events are run before its pointer is
        // fetched. Callers check that pointer for null before using it.
        wd::PressKey(main, 'L', wd::kControl);
        wd::ProcessEvents();
        return static_cast<CKeldraDlg&>(main).GetFileListWindow();
    }

    // The columns are wide enough for every size and cluster number.
    static void ExpectWhole(const std::string& shown, const std::string& number) { EXPECT_EQ(shown, number); }

    // The cell of the row whose path ends with `name`, as it shows in its
    // column.
    static std::string CellOf(CFileListDlg& files, const std::string& name, int column)
    {
        CWnd& list = *files.GetDlgItem(IDC_FILE_ROWS);
        const std::vector<std::vector<std::string>> rows = wd::ListRows(list, wd::ListRange::All);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // The first row with this ending wins, so "A.TXT" would also match a path ending in
            // "DATA.TXT"; names must be distinct within the volume.
            if (!rows[row].empty() && rows[row][0].ends_with(name))
                return wd::ShownListCell(list, static_cast<int>(row), column);
        }
        // Naming the missing row makes the failed comparison explain itself.
        return "(no row " + name + ")";
    }

    CTestDeviceLayer m_devices;
};

TEST_F(FilesOnTheDesktop, SizesAndStatesOfAFaultyFatVolumeShowWhole)
{
    m_devices.AddBytes(0, FaultyTinyVolume());
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        // This is 2^32 - 1, the largest size a FAT directory entry can hold.
        ExpectWhole(CellOf(*files, "BIG.BIN", 1), "4,294,967,295");
        EXPECT_EQ(CellOf(*files, "LOOP.TXT", 5), "ループ");
        EXPECT_EQ(CellOf(*files, "A.TXT", 5), "交差リンク");
        EXPECT_EQ(CellOf(*files, "BIG.BIN", 5), "途中で切れる");
    });
}

TEST_F(FilesOnTheDesktop, TerabyteFileOfAnExFatVolumeShowsItsWholeSize)
{
    if (!exfatimages::HaveTools())
        SKIP_OR_FAIL() << "exfatprogs, sfdisk or truncate missing";
    imagetools::TempDir dir;
    const std::string image = dir.File("exfat.img");
    ASSERT_TRUE(exfatimages::MakeTerabyteFile(image)) << imagetools::LastFailure();
    m_devices.AddImage(0, image);
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        // At 2^40 bytes the text has 17 characters, four more than the longest FAT file size.
        ExpectWhole(CellOf(*files, "HUGE.BIN", 1), "1,099,511,627,776");
    });
}

}  // namespace
