/*
 * Checks how CFatDisk turns a boot record into byte offsets and sizes. Each row of the table goes
 * through LayoutOf, which builds a drive in memory, probes it and returns the layout; the
 * parameterised test then compares that with numbers worked out by hand. Probe must come before
 * GetLayout, because the layout is computed from what the probe kept. The separate tests at the
 * end cover cluster sizes that give no layout, and a layout asked for again after the drive is
 * gone.
 */
#include <gtest/gtest.h>

#include "disk/CFatDisk.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

using sectors::BootRecord;
using sectors::Bpb;

struct Expected {
    // Byte values, with the starts counted from the beginning of the drive. dataSize holds whole
    // clusters and tailSlack the rest: in Clusters64KiB the volume has 536870912 bytes and data
    // starts at 49664, which leaves 536821248, or 536805376 in clusters of 65536 plus 15872. The
    // remainder keeps its sign, so RegionsBeyondTheVolume has -544 bytes left and gives -512 and
    // -32.
    std::int64_t fat1Start, fatSize, fat2Start, rootStart, rootSize, dataStart, dataSize, clusterSize, tailSlack;
    FatType fatType;
    std::int64_t rootCluster = -7;  // what the caller's record held: only FAT32 writes it
};

struct LayoutCase {
    const char* name;
    std::uint32_t volumeLba;  // 0: no partition table
    std::uint32_t bytesPerSector;
    Bpb bpb;
    Expected expected;
};

// Puts the boot record at the volume start of a sparse drive; a master boot
// record points at it when the volume does not start at 0.
FatLayout LayoutOf(const LayoutCase& c)
{
    CTestDeviceLayer devices;
    const std::uint32_t b = c.bytesPerSector;
    // The drive ends right after the boot record, however large the volume says it is: with
    // volumeLba 8192 it has 8193 sectors, while that record may claim millions. The expected sizes
    // therefore hold only while the layout is computed from the boot record and not cut to the
    // drive.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.volumeLba + 1) * b);
    const auto boot = BootRecord(c.bpb, b);
    std::copy(boot.begin(), boot.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.volumeLba) * b);
    // At volumeLba 0 the boot record itself is sector 0, and a master boot record would overwrite
    // it.
    if (c.volumeLba != 0) {
        const auto mbr = sectors::MasterBootRecord(c.volumeLba, b);
        std::copy(mbr.begin(), mbr.end(), bytes.begin());
    }
    devices.AddBytes(0, std::move(bytes)).bytesPerSector = b;
    CFatDisk disk;
    FatLayout layout;
    layout.rootCluster = -7;
    // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    EXPECT_TRUE(disk.GetLayout(layout));
    return layout;
}

class FatLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(FatLayoutTable, RegionsFromTheBootRecord)
{
    const FatLayout got = LayoutOf(GetParam());
    const Expected& want = GetParam().expected;
    EXPECT_TRUE(got.valid);
    EXPECT_EQ(got.fat1Start, want.fat1Start);
    EXPECT_EQ(got.fatSize, want.fatSize);
    EXPECT_EQ(got.fat2Start, want.fat2Start);
    EXPECT_EQ(got.rootStart, want.rootStart);
    EXPECT_EQ(got.rootSize, want.rootSize);
    EXPECT_EQ(got.dataStart, want.dataStart);
    EXPECT_EQ(got.dataSize, want.dataSize);
    EXPECT_EQ(got.clusterSize, want.clusterSize);
    EXPECT_EQ(got.tailSlack, want.tailSlack);
    EXPECT_EQ(got.fatType, want.fatType);
    EXPECT_EQ(got.rootCluster, want.rootCluster);
}

// Bpb fields: sectors per cluster, reserved, FATs, root entries, total16,
// sectors per FAT 16, total32, sectors per FAT 32, root cluster.
INSTANTIATE_TEST_SUITE_P(
    Volumes, FatLayoutTable,
    testing::Values(
        LayoutCase{"Floppy144", 0, 512, Bpb{1, 1, 2, 224, 2880, 9, 0, 0, 0},
                   {512, 4608, 5120, 9728, 7168, 16896, 1457664, 512, 0, kFatType12}},
        LayoutCase{"Fat16AfterMbr", 8192, 512, Bpb{64, 8, 2, 512, 0, 238, 3891200, 0, 0},
                   {4198400, 121856, 4320256, 4442112, 16384, 4458496, 1991999488, 32768, 30720, kFatType16}},
        LayoutCase{"Fat32AfterMbr", 8192, 512, Bpb{8, 32, 2, 0, 0, 0, 15523840, 15152, 2},
                   {4210688, 7757824, 11968512, 19726336, 0, 19726336, 7932674048, 4096, 0, kFatType32, 2}},
        // Count is the whole volume's sectors over the cluster size; each bound included.
        LayoutCase{"Count4084IsFat12", 0, 512, Bpb{1, 1, 2, 16, 4084, 12, 0, 0, 0},
                   {512, 6144, 6656, 12800, 512, 13312, 2077696, 512, 0, kFatType12}},
        LayoutCase{"Count4085IsFat16", 0, 512, Bpb{1, 1, 2, 16, 4085, 12, 0, 0, 0},
                   {512, 6144, 6656, 12800, 512, 13312, 2078208, 512, 0, kFatType16}},
        LayoutCase{"Count65524IsFat16", 0, 512, Bpb{1, 1, 2, 16, 65524, 256, 0, 0, 0},
                   {512, 131072, 131584, 262656, 512, 263168, 33285120, 512, 0, kFatType16}},
        LayoutCase{"Count65525IsFat32", 0, 512, Bpb{1, 1, 2, 16, 65525, 256, 0, 0, 9},
                   {512, 131072, 131584, 262656, 0, 262656, 33285632, 512, 0, kFatType32, 9}},
        LayoutCase{"CountIncludesTheSystemArea", 0, 512, Bpb{1, 1, 2, 512, 4100, 12, 0, 0, 0},
                   {512, 6144, 6656, 12800, 16384, 29184, 2070016, 512, 0, kFatType16}},
        LayoutCase{"ThirtyTwoBitTotalWinsOverSixteen", 0, 512, Bpb{1, 1, 2, 224, 2880, 9, 5000, 0, 0},
                   {512, 4608, 5120, 9728, 7168, 16896, 2543104, 512, 0, kFatType16}},
        LayoutCase{"Clusters64KiB", 0, 512, Bpb{128, 1, 2, 512, 0, 32, 1048576, 0, 0},
                   {512, 16384, 16896, 33280, 16384, 49664, 536805376, 65536, 15872, kFatType16}},
        LayoutCase{"OneFat", 0, 512, Bpb{1, 1, 1, 224, 2880, 9, 0, 0, 0},
                   {512, 4608, 5120, 5120, 7168, 12288, 1462272, 512, 0, kFatType12}},
        // dataSize and tailSlack come from the data start after the root
        // entries; then FAT32 moves the data start back.
        LayoutCase{"Fat32WithRootEntries", 0, 512, Bpb{1, 1, 2, 16, 0, 0, 70000, 600, 2},
                   {512, 307200, 307712, 614912, 0, 614912, 35224576, 512, 0, kFatType32, 2}},
        LayoutCase{"RegionsBeyondTheVolume", 0, 512, Bpb{1, 1, 1, 1, 1, 1, 0, 0, 0},
                   {512, 512, 1024, 1024, 32, 1056, -512, 512, -32, kFatType12}},
        LayoutCase{"SectorSizeFromTheDriveNotTheBootRecord", 0, 4096, Bpb{1, 1, 2, 512, 8192, 4, 0, 0, 0},
                   {4096, 16384, 20480, 36864, 16384, 53248, 33501184, 4096, 0, kFatType16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FatLayoutFailure, NoSectorsPerClusterGivesNoLayout)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, BootRecord(Bpb{0, 1, 2, 224, 2880, 9, 0, 0, 0}));
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    // Set to true beforehand, so the check below proves that a failing GetLayout clears the flag
    // and does not merely leave the record alone.
    layout.valid = true;
    EXPECT_FALSE(disk.GetLayout(layout));
    EXPECT_FALSE(layout.valid);
}

TEST(FatLayoutFailure, ClusterSizeThatWrapsToZeroGivesNoLayout)
{
    // 128 sectors of 2^25 bytes make a cluster of 2^32 bytes: 0 in 32 bits.
    CTestDeviceLayer devices;
    // The smallest power of two that wraps with 128 sectors per cluster: 2^24 would give 2^31,
    // which still fits. bytesPerSector has to be set on the drive too, since the layout takes the
    // sector size from there.
    const std::uint32_t hugeSector = 1U << 25;
    devices.AddBytes(0, BootRecord(Bpb{128, 1, 2, 224, 2880, 9, 0, 0, 0}, hugeSector)).bytesPerSector = hugeSector;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));
}

TEST(FatLayoutFailure, RepeatedCallsGiveTheSameRecord)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, BootRecord(Bpb{}));
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout a, b;
    ASSERT_TRUE(disk.GetLayout(a));
    ASSERT_TRUE(disk.GetLayout(b));
    EXPECT_EQ(a.dataStart, b.dataStart);
    EXPECT_EQ(a.dataSize, b.dataSize);
    devices.RemoveDrive(0);  // the layout is computed from the kept copy alone
    // A fresh record, so a matching dataSize cannot be left over from the earlier calls.
    FatLayout c;
    ASSERT_TRUE(disk.GetLayout(c));
    EXPECT_EQ(c.dataSize, a.dataSize);
}

}  // namespace
