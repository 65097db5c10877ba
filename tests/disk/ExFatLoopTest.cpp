// exFAT volumes through the real Linux device layer on loop devices: a card
// with a master boot record, and a volume of 4096-byte sectors that
// mkfs.exfat makes on a loop device of that sector size. Needs root and a
// kernel that allows loop devices; skipped with the reason otherwise.
#include <gtest/gtest.h>

#include <memory>

#include "disk/CFatDisk.h"
#include "platform/devices/LinuxDeviceLayer.h"
#include "tests/disk/ExpectLayout.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/RealDevices.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

// A Linux device layer that sees only the loop device, as PHYSICALDRIVE0,
// whatever else the machine has; installed for the object's life.
class LoopOnlyLayer {
public:
    explicit LoopOnlyLayer(const imagetools::LoopDevice& loop)
    {
        m_view.Add(loop.Name());
    }
    CString Drive() const { return "PHYSICALDRIVE0"; }

private:
    realdevices::SysBlockView m_view;
    CLinuxDeviceLayer m_layer{m_view.Path()};
    CScopedDeviceLayer m_installed{m_layer};
};

class ExFatLoop : public testing::Test {
protected:
    void SetUp() override
    {
        if (!exfatimages::HaveTools())
            SKIP_OR_FAIL() << "exfatprogs or sfdisk is not installed";
    }

    TempDir m_dir;
    std::string m_image = m_dir.File("card.img");
    std::string m_volume = m_dir.File("volume.img");
};

TEST_F(ExFatLoop, CardWithFilesReadsAsTheImageHoldsIt)
{
    ASSERT_TRUE(exfatimages::MakeCard(m_image, m_volume, 16, "4K")) << imagetools::LastFailure();
    exfatimages::Dumped dumped;
    ASSERT_TRUE(exfatimages::Dump(m_volume, dumped)) << imagetools::LastFailure();
    ASSERT_TRUE(exfatimages::AddSampleFiles(m_image, 1 << 20));
    const std::vector<std::uint8_t> before = imagetools::ReadFile(m_image);
    auto loop = std::make_unique<imagetools::LoopDevice>(m_image);
    if (!loop->Attached())
        SKIP_OR_FAIL() << loop->Reason();
    const LoopOnlyLayer layer(*loop);
    const CString drive = layer.Drive();

    CFatDisk disk;
    ASSERT_TRUE(disk.Probe(drive));
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    const FatLayout expected = exfatimages::ExpectedLayout(dumped, 1 << 20);
    ExpectSameLayout(layout, expected);
    std::vector<std::uint8_t> sector(512);
    for (const std::int64_t at : {expected.fat1Start, expected.rootStart}) {
        ASSERT_TRUE(disk.ReadSectorAt(at, sector.data())) << at;
        EXPECT_TRUE(std::equal(sector.begin(), sector.end(), before.begin() + at)) << at;
    }
    loop.reset();
    EXPECT_EQ(imagetools::ReadFile(m_image), before);
}

TEST_F(ExFatLoop, Sectors4096OnTheirOwnSectorSizeOnly)
{
    std::string reason;
    if (!exfatimages::MakeSuperfloppy4096(m_image, 64, "16K", reason))
        SKIP_OR_FAIL() << reason;
    exfatimages::Dumped dumped;
    ASSERT_TRUE(exfatimages::Dump(m_image, dumped)) << imagetools::LastFailure();
    ASSERT_EQ(dumped.sectorBits, 12U);
    ASSERT_TRUE(exfatimages::AddSampleFiles(m_image, 0));
    EXPECT_TRUE(exfatimages::Check(m_image));
    const FatLayout expected = exfatimages::ExpectedLayout(dumped, 0);

    {
        // The image served with either sector size: only 4096 gives a layout.
        CTestDeviceLayer devices;
        devices.AddImage(0, m_image).bytesPerSector = 4096;
        devices.AddImage(1, m_image).bytesPerSector = 512;
        CFatDisk disk;
        FatLayout layout;
        ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
        ASSERT_TRUE(disk.GetLayout(layout));
        ExpectSameLayout(layout, expected);
        ASSERT_TRUE(disk.Probe("PHYSICALDRIVE1"));
        EXPECT_FALSE(disk.GetLayout(layout));
    }

    imagetools::LoopDevice loop(m_image, 4096);
    if (!loop.Attached())
        SKIP_OR_FAIL() << loop.Reason();
    const LoopOnlyLayer layer(loop);
    const CString drive = layer.Drive();
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe(drive));
    DriveInfo info;
    ASSERT_TRUE(disk.GetDriveInfo(info));
    EXPECT_EQ(info.bytesPerSector, 4096U);
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    ExpectSameLayout(layout, expected);
}

}  // namespace
