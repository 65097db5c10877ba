// exFAT faults patched into a volume made by mkfs.exfat and the tests'
// writer, each as the files window shows it: the state of every row, and
// the clusters it counts where The Sleuth Kit follows the same chain.
// fsck.exfat, without repair, names each fault, so that the patch is known
// to have made the fault it stands for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ExFatImages.h"
#include "ExFatVolumeBytes.h"
#include "FileListDriver.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "SleuthKit.h"
#include "platform/dialog/CWnd.h"
#include "ui/CFileListDlg.h"

using namespace filelistdriver;

namespace {

// Every file of three clusters of 4 KiB, chained in the FAT. CROSS.TXT sits
// in the root and IMG_0001.JPG in a folder, so the walk follows CROSS.TXT's
// chain first.
bool MakeVolume(const std::string& path)
{
    using exfatimages::TreeItem;
    return exfatimages::MakeSuperfloppy(path, 8, "4K") &&
           exfatimages::AddTree(path, 0,
                                {
                                    TreeItem{u"DCIM", true},
                                    TreeItem{u"DCIM/IMG_0001.JPG", false, 9000},
                                    TreeItem{u"BROKEN.TXT", false, 9000},
                                    TreeItem{u"CROSS.TXT", false, 9000},
                                    TreeItem{u"SUM.TXT", false, 9000},
                                    TreeItem{u"LOOP.TXT", false, 9000},
                                });
}

// The chain of `name`, which the patches expect to be three clusters long.
bool ChainOf(const exfatimages::VolumeBytes& volume, const char16_t* name, std::vector<std::uint32_t>& chain,
             std::size_t* set = nullptr)
{
    std::size_t found = 0;
    if (!volume.FindSet(name, found))
        return false;
    chain = volume.Chain(found);
    if (set != nullptr)
        *set = found;
    return chain.size() == 3;
}

struct ExpectedRow {
    const char* path;
    const char* state;
    const char* clusterCount;
    bool asIstat;  // the first cluster and the count are those istat gives
};

struct FaultCase {
    const char* name;
    // Makes the fault; false when what it patches was not found.
    bool (*patch)(exfatimages::VolumeBytes& volume);
    std::vector<ExpectedRow> rows;  // every other row is 正常
    const char* fsckSays;
};

const FaultCase kFaults[] = {
    {"FreeClusterInTheChain",
     [](exfatimages::VolumeBytes& v) {
         std::vector<std::uint32_t> chain;
         if (!ChainOf(v, u"BROKEN.TXT", chain))
             return false;
         v.SetFat(chain[1], 0);
         return true;
     },
     {{"BROKEN.TXT", "途中で切れる", "2", true}},
     "/BROKEN.TXT: broken cluster chain"},
    {"EndMarkBeforeTheSize",
     [](exfatimages::VolumeBytes& v) {
         std::vector<std::uint32_t> chain;
         if (!ChainOf(v, u"BROKEN.TXT", chain))
             return false;
         v.SetFat(chain[1], 0xFFFFFFFF);
         return true;
     },
     {{"BROKEN.TXT", "途中で切れる", "2", true}},
     "/BROKEN.TXT: less clusters are allocated"},
    // CROSS.TXT's first cluster leads into the last two of IMG_0001.JPG:
    // both files are harmed. The walk gives a shared cluster to the file
    // that reached it first and ends the other's chain there.
    {"CrossLinkIntoAnotherFile",
     [](exfatimages::VolumeBytes& v) {
         std::vector<std::uint32_t> cross;
         std::vector<std::uint32_t> image;
         if (!ChainOf(v, u"CROSS.TXT", cross) || !ChainOf(v, u"IMG_0001.JPG", image))
             return false;
         v.SetFat(cross[0], image[1]);
         return true;
     },
     {{"CROSS.TXT", "交差リンク", "3", true}, {"DCIM/IMG_0001.JPG", "交差リンク", "1", false}},
     "/DCIM/IMG_0001.JPG: cluster is already allocated for the other file"},
    {"ChainBackToItsStart",
     [](exfatimages::VolumeBytes& v) {
         std::vector<std::uint32_t> chain;
         if (!ChainOf(v, u"LOOP.TXT", chain))
             return false;
         v.SetFat(chain[2], chain[0]);
         return true;
     },
     {{"LOOP.TXT", "ループ", "3", true}},
     "/LOOP.TXT: more clusters are allocated"},
    // The set's checksum is no fault of its clusters: the file is listed
    // whole, with its name, as fls lists it. Judging entry sets is left to a
    // check of the volume.
    {"WrongSetChecksum",
     [](exfatimages::VolumeBytes& v) {
         std::vector<std::uint32_t> chain;
         std::size_t set = 0;
         if (!ChainOf(v, u"SUM.TXT", chain, &set))
             return false;
         v.BreakChecksum(set);
         return true;
     },
     {{"SUM.TXT", "正常", "3", true}},
     "the checksum of a file is wrong"},
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExFatFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override
    {
        if (!exfatimages::HaveTools() || !sleuthkit::HaveTools())
            SKIP_OR_FAIL() << "exfatprogs, sfdisk and sleuthkit (fls, istat, fsstat) are needed";
    }

    imagetools::TempDir m_dir;
    CTestDeviceLayer m_devices;
};

TEST_P(ExFatFault, ShowsInTheStateOfTheRowsItHarms)
{
    const FaultCase& c = GetParam();
    const std::string image = m_dir.File("fault.img");
    ASSERT_TRUE(MakeVolume(image)) << imagetools::LastFailure();
    ASSERT_TRUE(exfatimages::Check(image)) << "the volume is not clean before the patch";
    exfatimages::VolumeBytes volume(image);
    ASSERT_TRUE(volume.Valid());
    ASSERT_TRUE(c.patch(volume)) << "the entry to patch was not found";
    ASSERT_TRUE(volume.Save(image));
    std::string fsck;
    ASSERT_TRUE(imagetools::Run({"sh", "-c", "fsck.exfat -n \"$1\" 2>&1; true", "sh", image}, &fsck));
    EXPECT_NE(fsck.find(c.fsckSays), std::string::npos) << fsck;
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();

    m_devices.AddImage(0, image);
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        ExpectEveryListedRow(*files, fls, [&](const std::string& path, const sleuthkit::Listed& listed,
                                              const std::vector<std::string>& cells) {
            const ExpectedRow* expected = nullptr;
            for (const ExpectedRow& e : c.rows)
                if (path == e.path)
                    expected = &e;
            if (expected == nullptr) {
                EXPECT_EQ(cells[5], "正常");
                return;
            }
            EXPECT_EQ(cells[5], expected->state);
            EXPECT_EQ(cells[3], expected->clusterCount);
            if (expected->asIstat) {
                ASSERT_FALSE(listed.clusters.empty());
                EXPECT_EQ(cells[2], std::to_string(listed.clusters.front()));
                EXPECT_EQ(cells[3], std::to_string(listed.clusters.size()));
            }
        });
        for (const ExpectedRow& e : c.rows)
            EXPECT_TRUE(fls.contains(e.path)) << e.path << " is not listed by fls";
    });
}

INSTANTIATE_TEST_SUITE_P(PatchedVolume, ExFatFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
