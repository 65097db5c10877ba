// The volume model on images that mkfs.fat and sfdisk make at test time. The
// expected numbers are worked out by hand from each image's boot record (see
// the recipes in tests/support/FatImages.h), not by the code under test.
#include <gtest/gtest.h>

#include "disk/CFatDisk.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/FatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

// Runs CFatDisk against FAT images freshly made in a temporary directory and compares what it
// reports with fixed numbers. Each case of the parameterised suite pairs an image recipe with its
// expected regions; the fixture builds the image, then a fake device layer serves it as a numbered
// physical drive. One test compares the layout, another compares raw sectors with the bytes of the
// image file. A separate test covers 4096-byte sectors, where the position of the boot signature
// decides whether a layout is found.
struct ImageCase {
    const char* name;
    bool (*make)(const std::string&);
    std::uint32_t bytesPerSector;
    std::int64_t diskSize;
    std::int64_t volumeStart;
    // Byte values, not sectors, and the starts count from the beginning of the disk: for Card16,
    // fat1Start is 1048576 + 4 * 512 = 1050624.
    std::int64_t fat1Start, fatSize, fat2Start, rootStart, rootSize, dataStart, dataSize, clusterSize, tailSlack;
    FatType fatType;
};

class RealImage : public testing::TestWithParam<ImageCase> {
protected:
    void SetUp() override
    {
        if (!fatimages::HaveTools())
            SKIP_OR_FAIL() << "mkfs.fat, sfdisk or mtools is not installed";
        ASSERT_TRUE(GetParam().make(m_image)) << imagetools::LastFailure();
    }

    TempDir m_dir;
    // Initialised from m_dir, so it must stay declared after it. This is only a path until SetUp
    // runs the recipe.
    std::string m_image = m_dir.File("card.img");
};

TEST_P(RealImage, ProbeAndLayoutMatchTheBootRecord)
{
    const ImageCase& c = GetParam();
    CTestDeviceLayer devices;
    // The sector size has to be set before Probe, and the index given to AddImage must match the
    // number in the drive name.
    devices.AddImage(3, m_image).bytesPerSector = c.bytesPerSector;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE3"));
    DriveInfo info;
    ASSERT_TRUE(disk.GetDriveInfo(info));
    EXPECT_EQ(info.diskSize, c.diskSize);
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, c.volumeStart);
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fat1Start, c.fat1Start);
    EXPECT_EQ(layout.fatSize, c.fatSize);
    EXPECT_EQ(layout.fat2Start, c.fat2Start);
    // FAT32 has no fixed root region, so Card32 expects a rootSize of 0 and a rootStart equal to
    // dataStart, 1823744.
    EXPECT_EQ(layout.rootStart, c.rootStart);
    EXPECT_EQ(layout.rootSize, c.rootSize);
    EXPECT_EQ(layout.dataStart, c.dataStart);
    EXPECT_EQ(layout.dataSize, c.dataSize);
    EXPECT_EQ(layout.clusterSize, c.clusterSize);
    EXPECT_EQ(layout.tailSlack, c.tailSlack);
    EXPECT_EQ(layout.fatType, c.fatType);
    // Checked while disk is still in scope, so a handle kept open between calls would be counted.
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

TEST_P(RealImage, SectorsReadBackAsTheImageHoldsThem)
{
    const ImageCase& c = GetParam();
    CTestDeviceLayer devices;
    devices.AddImage(0, m_image).bytesPerSector = c.bytesPerSector;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    const auto image = imagetools::ReadFile(m_image);
    std::vector<std::uint8_t> sector(c.bytesPerSector);
    // The last offset is the final whole sector of the disk. On the floppy the volume starts at 0,
    // so the first two offsets coincide.
    for (const std::int64_t at : {std::int64_t{0}, c.volumeStart, c.fat1Start, c.rootStart, c.diskSize - c.bytesPerSector}) {
        ASSERT_TRUE(disk.ReadSectorAt(at, sector.data())) << at;
        EXPECT_TRUE(std::equal(sector.begin(), sector.end(), image.begin() + at)) << at;
    }
    // The first offset past the end must be refused.
    EXPECT_FALSE(disk.ReadSectorAt(c.diskSize, sector.data()));
}

INSTANTIATE_TEST_SUITE_P(
    Images, RealImage,
    testing::Values(
        // 2880 sectors; 1 reserved, FATs of 9 sectors, 224 root entries.
        ImageCase{"Floppy12", fatimages::MakeFloppy12, 512, 1474560, 0, 512, 4608, 5120, 9728, 7168, 16896, 1457664, 512, 0,
                  kFatType12},
        // Volume at sector 2048; 4 reserved, FATs of 128 sectors, 512 root
        // entries, 128992 sectors of 4 per cluster (Count 32248).
        ImageCase{"Card16", fatimages::MakeCard16, 512, 67108864, 1048576, 1050624, 65536, 1116160, 1181696, 16384, 1198080,
                  65894400, 2048, 0, kFatType16},
        // Volume at sector 2048; 32 reserved, FATs of 741 sectors, 96256
        // sectors of 1 per cluster (Count 96256).
        ImageCase{"Card32", fatimages::MakeCard32, 512, 50331648, 1048576, 1064960, 379392, 1444352, 1823744, 0, 1823744,
                  48507904, 512, 0, kFatType32}),
    [](const auto& info) { return std::string(info.param.name); });

// Probe succeeds both times; only GetLayout tells the two states apart.
TEST(RealImage4096, SignatureOnlyAtByte510IsNoBootRecordUntilCopiedToTheEnd)
{
    if (!fatimages::HaveTools())
        SKIP_OR_FAIL() << "mkfs.fat is not installed";
    TempDir dir;
    const std::string image = dir.File("big.img");
    ASSERT_TRUE(fatimages::MakeBigSector16(image)) << imagetools::LastFailure();
    CTestDeviceLayer devices;
    devices.AddImage(0, image).bytesPerSector = 4096;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));

    // Bytes 4094 and 4095 are the last two of the 4096-byte sector. Probe must run again, since
    // the disk has already examined the old boot sector.
    imagetools::PatchFile(image, 4094, {0x55, 0xAA});
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    ASSERT_TRUE(disk.GetLayout(layout));
    // 1 reserved sector, FATs of 4 sectors, 512 root entries, 8192 sectors.
    EXPECT_EQ(layout.fat1Start, 4096);
    // 4 sectors * 4096 = 16384, so the second FAT starts at 4096 + 16384 = 20480 and the root at
    // 36864.
    EXPECT_EQ(layout.fatSize, 16384);
    EXPECT_EQ(layout.fat2Start, 20480);
    EXPECT_EQ(layout.rootStart, 36864);
    EXPECT_EQ(layout.rootSize, 16384);
    EXPECT_EQ(layout.dataStart, 53248);
    // 8192 * 4096 - 53248 = 33501184 bytes, which is 8179 clusters: above the FAT12 limit of 4084,
    // hence FAT16.
    EXPECT_EQ(layout.dataSize, 33501184);
    EXPECT_EQ(layout.clusterSize, 4096);
    EXPECT_EQ(layout.tailSlack, 0);
    EXPECT_EQ(layout.fatType, kFatType16);
}

}  // namespace
