// The exFAT volume model on images that mkfs.exfat makes at test time. The
// expected regions are worked out from what dump.exfat reports of each
// volume, not by the code under test, and fsck.exfat checks the volumes,
// also after the tests' own writer has put files into them.
#include <gtest/gtest.h>

#include "disk/CFatDisk.h"
#include "tests/disk/ExpectLayout.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

struct ExFatImageCase {
    const char* name;
    bool card;  // behind a master boot record at sector 2048
    int megabytes;
    const char* clusterSize;
};

class RealExFatImage : public testing::TestWithParam<ExFatImageCase> {
protected:
    void SetUp() override
    {
        if (!exfatimages::HaveTools())
            SKIP_OR_FAIL() << "exfatprogs or sfdisk is not installed";
        const ExFatImageCase& c = GetParam();
        if (c.card) {
            ASSERT_TRUE(exfatimages::MakeCard(m_image, m_volume, c.megabytes, c.clusterSize)) << imagetools::LastFailure();
            m_volumeStart = 1 << 20;
        } else {
            ASSERT_TRUE(exfatimages::MakeSuperfloppy(m_image, c.megabytes, c.clusterSize)) << imagetools::LastFailure();
            m_volume = m_image;
        }
    }

    TempDir m_dir;
    std::string m_image = m_dir.File("card.img");
    std::string m_volume = m_dir.File("volume.img");
    std::int64_t m_volumeStart = 0;
};

TEST_P(RealExFatImage, LayoutMatchesDumpExFat)
{
    exfatimages::Dumped dumped;
    ASSERT_TRUE(exfatimages::Dump(m_volume, dumped)) << imagetools::LastFailure();
    ASSERT_EQ(dumped.sectorBits, 9U);
    EXPECT_TRUE(exfatimages::Check(m_volume));
    CTestDeviceLayer devices;
    devices.AddImage(4, m_image);
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE4"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, m_volumeStart);
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    ExpectSameLayout(layout, exfatimages::ExpectedLayout(dumped, m_volumeStart));
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

const ExFatImageCase kSuperfloppy4K{"Superfloppy4K", false, 64, "4K"};
const ExFatImageCase kSuperfloppy128K{"Superfloppy128K", false, 64, "128K"};
const ExFatImageCase kCard4K{"Card4K", true, 16, "4K"};
const ExFatImageCase kCard32K{"Card32K", true, 48, "32K"};

INSTANTIATE_TEST_SUITE_P(Images, RealExFatImage, testing::Values(
    kSuperfloppy4K, ExFatImageCase{"Superfloppy512", false, 32, "512"}, kSuperfloppy128K, kCard4K, kCard32K),
    [](const auto& info) { return std::string(info.param.name); });

// The writer of the other tests' files keeps the volume clean for
// fsck.exfat. Its files need a root directory cluster of 4 KiB or more.
class RealExFatImageWithFiles : public RealExFatImage {};

TEST_P(RealExFatImageWithFiles, SampleFilesLeaveTheVolumeClean)
{
    ASSERT_TRUE(exfatimages::AddSampleFiles(m_volume, 0));
    EXPECT_TRUE(exfatimages::Check(m_volume));
}

INSTANTIATE_TEST_SUITE_P(Images, RealExFatImageWithFiles,
                         testing::Values(kSuperfloppy4K, kSuperfloppy128K, kCard4K, kCard32K),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
