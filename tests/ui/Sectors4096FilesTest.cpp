// The files window, its owner line and the chain keys on volumes of
// 4096-byte sectors, FAT16, FAT32 and exFAT, each on a loop device of that
// sector size through the real Linux device layer: every row as The Sleuth
// Kit sees the same image, the owner line across a cluster boundary, and
// Ctrl+Right and Ctrl+Left along a fragmented file's chain. Needs root for
// the loop device; skipped with the reason otherwise, or failed when the
// run requires real devices.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ExFatImages.h"
#include "FileListDriver.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "RealDevices.h"
#include "SleuthKit.h"
#include "platform/devices/LinuxDeviceLayer.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CFileListDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;
using namespace filelistdriver;

namespace {

constexpr std::uint32_t kSectorSize = 4096;

// mkfs.fat for a drive of 4096-byte sectors, one sector a cluster, and the
// sample's files by mtools. GAP.TXT is freed after AFTER.TXT took the
// cluster behind it, so that FRAG.TXT fills the gap and goes on behind
// AFTER.TXT; OLD.BAK is deleted. mkfs.fat signs the boot sector at byte 510
// only; a drive of 4096-byte sectors wants the signature at its end too.
bool MakeFat(const std::string& image, const char* fatType, const char* kibibytes)
{
    return imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "40964096", "-n", "SECTOR4K", "-S", "4096", "-s", "1",
                            "-F", fatType, image, kibibytes}) &&
           imagetools::RunScript(
               "export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC\n"
               "img='" + image + "'\n"
               "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
               "mkdir -p \"$d/DCIM/100CANON\"\n"
               "printf 'nihongo\\r\\n' >\"$d/DCIM/100CANON/日本語のファイル.txt\"\n"
               "seq 1 2000 >\"$d/DCIM/100CANON/IMG_0001.JPG\"\n"
               "seq 1 3000 >\"$d/GAP.TXT\"; printf 'x\\r\\n' >\"$d/AFTER.TXT\"\n"
               "seq 1 8000 >\"$d/FRAG.TXT\"; printf 'bye\\r\\n' >\"$d/OLD.BAK\"\n"
               "mcopy -i \"$img\" -s \"$d/DCIM\" \"$d/GAP.TXT\" \"$d/AFTER.TXT\" ::/\n"
               "mdel -i \"$img\" ::/GAP.TXT\n"
               // FAT32's hint of the next free cluster, in its information
               // sector (sector 1), would send mtools past the gap.
               "if [ " + std::string(fatType) + " = 32 ]; then\n"
               "  printf '\\377\\377\\377\\377' | dd of=\"$img\" bs=1 seek=4588 conv=notrunc status=none\n"
               "fi\n"
               "mcopy -i \"$img\" \"$d/FRAG.TXT\" \"$d/OLD.BAK\" ::/\n"
               "mdel -i \"$img\" ::/OLD.BAK\n"
               "printf '\\125\\252' | dd of=\"$img\" bs=1 seek=4094 conv=notrunc status=none\n");
}

bool MakeFat16(const std::string& image, std::string& /*reason*/)
{
    return MakeFat(image, "16", "32768");
}

// 67,500 sectors: FAT32 by the count of the whole volume's clusters too.
bool MakeFat32(const std::string& image, std::string& /*reason*/)
{
    return MakeFat(image, "32", "270000");
}

bool MakeExFat(const std::string& image, std::string& reason)
{
    using exfatimages::TreeItem;
    if (!exfatimages::MakeSuperfloppy4096(image, 64, "4K", reason))
        return false;
    TreeItem deleted{u"OLD.BAK", false, 5000};
    deleted.deleted = true;
    TreeItem contiguous{u"DCIM/100CANON/日本語のファイル.txt", false, 9};
    contiguous.chained = false;
    TreeItem fragmented{u"DCIM/100CANON/IMG_0001.JPG", false, 20000};
    fragmented.fragmented = true;
    return exfatimages::AddTree(image, 0,
                                {TreeItem{u"DCIM", true}, TreeItem{u"DCIM/100CANON", true}, fragmented, contiguous,
                                 TreeItem{u"README.TXT", false, 7}, deleted});
}

struct SectorCase {
    const char* name;
    bool (*make)(const std::string& image, std::string& reason);
    const char* fragmented;  // the path of a file in two pieces
    bool exFat;              // folders state their size
};

void PrintTo(const SectorCase& c, std::ostream* out)
{
    *out << c.name;
}

const SectorCase kVolumes[] = {
    {"Fat16", MakeFat16, "FRAG.TXT", false},
    {"Fat32", MakeFat32, "FRAG.TXT", false},
    {"ExFat", MakeExFat, "DCIM/100CANON/IMG_0001.JPG", true},
};

void GoToCluster(CWnd& main, std::uint32_t cluster)
{
    wd::Activate(main);
    Type(main, IDC_CLUSTER, std::to_string(cluster).c_str());
    Press(main, IDC_GO_TO_CLUSTER);
}

// What the owner line says of `cluster` by fls: the path that holds it.
std::string OwnerByFls(const std::map<std::string, sleuthkit::Listed>& fls, std::uint32_t cluster)
{
    for (const auto& [path, listed] : fls)
        if (!listed.deleted && std::find(listed.clusters.begin(), listed.clusters.end(), cluster) != listed.clusters.end())
            return "クラスタ " + std::to_string(cluster) + ": " + path;
    return "クラスタ " + std::to_string(cluster) + ": 空き";
}

class Sectors4096 : public ::testing::TestWithParam<SectorCase> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            SKIP_OR_FAIL() << "a loop device of 4096-byte sectors needs root";
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy", "losetup"}) || !sleuthkit::HaveTools() ||
            !exfatimages::HaveTools())
            SKIP_OR_FAIL() << "dosfstools, mtools, exfatprogs, sleuthkit and losetup are needed";
    }

    imagetools::TempDir m_dir;
};

TEST_P(Sectors4096, FilesOwnerLineAndChainKeysOnALoopDevice)
{
    const SectorCase& c = GetParam();
    const std::string image = m_dir.File("sectors4096.img");
    std::string reason;
    ASSERT_TRUE(c.make(image, reason)) << reason << imagetools::LastFailure();
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();
    ASSERT_TRUE(fls.contains(c.fragmented));
    const std::vector<std::uint32_t> chain = fls.at(c.fragmented).clusters;
    const auto jump = std::adjacent_find(chain.begin(), chain.end(),
                                         [](std::uint32_t a, std::uint32_t b) { return b != a + 1; });
    ASSERT_NE(jump, chain.end()) << c.fragmented << " is in one piece";
    const std::uint32_t beforeJump = *jump;
    const std::uint32_t afterJump = *(jump + 1);

    imagetools::LoopDevice loop(image, kSectorSize);
    if (!loop.Attached())
        SKIP_OR_FAIL() << loop.Reason();
    ASSERT_EQ(imagetools::ReadText("/sys/block/" + loop.Name() + "/queue/logical_block_size"), "4096\n");
    realdevices::SysBlockView view;
    view.Add(loop.Name());
    CLinuxDeviceLayer layer(view.Path());
    CScopedDeviceLayer installed(layer);
    BeepCounter beeps;
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        ExpectEveryListedRow(*files, fls, [&](const std::string&, const sleuthkit::Listed& listed,
                                              const std::vector<std::string>& cells) {
            if (!listed.directory || c.exFat) {
                EXPECT_EQ(ShownNumber(cells[1]), listed.size);
            }
            if (!listed.clusters.empty()) {
                EXPECT_EQ(cells[2], std::to_string(listed.clusters.front()));
            }
            EXPECT_EQ(cells[3], std::to_string(listed.clusters.size()));
            EXPECT_EQ(cells[5], listed.deleted ? "削除" : "正常");
        });
        EXPECT_NE(ProgressLine(*files).find("読めないセクタ 0"), std::string::npos) << ProgressLine(*files);

        // The fragmented file's row shows its first cluster; the owner line
        // names it, and the next page, the next cluster, names its owner.
        const int row = RowOf(*files, c.fragmented);
        ASSERT_GE(row, 0);
        wd::ActivateListRow(List(*files), row);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, chain.front()));
        EXPECT_EQ(OwnerLine(*files), OwnerByFls(fls, chain.front()));
        GoToCluster(main, beforeJump);
        EXPECT_EQ(OwnerLine(*files), OwnerByFls(fls, beforeJump));
        wd::PressKey(main, VK_NEXT);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, beforeJump + 1));
        EXPECT_EQ(OwnerLine(*files), OwnerByFls(fls, beforeJump + 1));

        // Along the chain over the jump, and back.
        GoToCluster(main, beforeJump);
        wd::PressKey(main, VK_RIGHT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, afterJump));
        EXPECT_EQ(OwnerLine(*files), OwnerByFls(fls, afterJump));
        wd::PressKey(main, VK_LEFT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, beforeJump));
        EXPECT_EQ(beeps.Count(), 0);
        // The chain's end: nothing to go to.
        GoToCluster(main, chain.back());
        wd::PressKey(main, VK_RIGHT, wd::kControl);
        EXPECT_EQ(Shown(main, IDC_ADDRESS), ClusterAddress(main, chain.back()));
        EXPECT_EQ(beeps.Count(), 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Volumes, Sectors4096, ::testing::ValuesIn(kVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
