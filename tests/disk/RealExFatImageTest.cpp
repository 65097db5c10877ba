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
            GTEST_SKIP() << "exfatprogs or sfdisk is not installed";
        const ExFatImageCase& c = GetParam();
        if (c.card) {
            ASSERT_TRUE(exfatimages::MakeCard(m_image, m_volume, c.megabytes, c.clusterSize));
            m_volumeStart = 1 << 20;
        } else {
            ASSERT_TRUE(exfatimages::MakeSuperfloppy(m_image, c.megabytes, c.clusterSize));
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
    ASSERT_TRUE(exfatimages::Dump(m_volume, dumped));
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

TEST_P(RealExFatImage, SampleFilesLeaveTheVolumeClean)
{
    if (std::string(GetParam().clusterSize) == "512")
        GTEST_SKIP() << "the sample files need clusters of 4 KiB";
    ASSERT_TRUE(exfatimages::AddSampleFiles(m_volume, 0));
    EXPECT_TRUE(exfatimages::Check(m_volume));
}

INSTANTIATE_TEST_SUITE_P(Images, RealExFatImage, testing::Values(
    ExFatImageCase{"Superfloppy4K", false, 64, "4K"},
    ExFatImageCase{"Superfloppy512", false, 32, "512"},
    ExFatImageCase{"Superfloppy128K", false, 64, "128K"},
    ExFatImageCase{"Card4K", true, 16, "4K"},
    ExFatImageCase{"Card32K", true, 48, "32K"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
