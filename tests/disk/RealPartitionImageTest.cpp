// The partition table, the default volume and the file system at each row on
// images that sfdisk, mkfs.fat and mkfs.exfat make at test time. The expected
// numbers come from each recipe (tests/support/PartitionImages.h) by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include "disk/CFatDisk.h"
#include "tests/disk/ExpectPartitions.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PartitionImages.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

// One recipe and what the probe must make of its image. The rows carry their own file systems, so
// the default volume and the volume at each row are checked from the same case.
struct PartitionImageCase {
    const char* name;
    // A plain function pointer cannot carry a recipe's flags, so each variant has a small named
    // function below.
    bool (*make)(const std::string& path, std::string& reason);
    // Made through a loop device of 4096-byte sectors, which needs root.
    bool needsLoopDevice;
    // The simulated drive reports this size; it must be the one the recipe laid the table out for.
    std::uint32_t bytesPerSector;
    PartitionScheme scheme;
    std::vector<PartitionFaultKind> faults;
    std::vector<ExpectedPartition> rows;
    // In bytes from the start of the disk; 0 where no partition is taken as the volume.
    std::int64_t volumeStart;
    FatType volumeType;  // 0: no layout
    // An index into rows, not the partition's number: in MbrTwoLogicalFat, partition 5 is row 2.
    // It is -1 when the volume lies at no row.
    int shownRow;
};

bool Windows(const std::string& path, std::string&) { return partitionimages::MakeWindowsLike(path); }
bool Mac(const std::string& path, std::string&) { return partitionimages::MakeMacLike(path); }
// The flag chooses the damage: false leaves the backup header usable, true spoils both, so that no
// rows can be read.
bool PrimaryBad(const std::string& path, std::string&) { return partitionimages::MakeCorruptedGpt(path, false); }
bool BothBad(const std::string& path, std::string&) { return partitionimages::MakeCorruptedGpt(path, true); }
bool FatInSecond(const std::string& path, std::string&) { return partitionimages::MakeMbrFatInSecond(path); }
bool Logical(const std::string& path, std::string&) { return partitionimages::MakeMbrWithLogical(path); }
bool Gpt4096(const std::string& path, std::string& reason) { return partitionimages::MakeGpt4096(path, false, reason); }
bool Gpt4096Signed(const std::string& path, std::string& reason)
{
    return partitionimages::MakeGpt4096(path, true, reason);
}

// Shared by both MBR cases. It ends at 1048576 + 4194304 = 5242880, where their second entry
// starts, and its last 0 means that no layout is expected there.
const ExpectedPartition kMbrLinux = {1, 1048576, 4194304, "Linux", "", 0};

class RealPartitionImage : public testing::TestWithParam<PartitionImageCase> {
protected:
    void SetUp() override
    {
        if (!partitionimages::HaveTools())
            SKIP_OR_FAIL() << "sfdisk, mkfs.fat or mkfs.exfat is not installed";
        // Checked before the recipe runs, so that a missing privilege is not reported as a failed
        // recipe.
        if (GetParam().needsLoopDevice && ::geteuid() != 0)
            SKIP_OR_FAIL() << "the recipe formats through a loop device of 4096-byte sectors, which needs root";
        std::string reason;
        ASSERT_TRUE(GetParam().make(m_image, reason)) << reason;
    }

    // Must stay declared before m_image, whose initializer calls it: members are initialized in
    // the order of their declaration.
    TempDir m_dir;
    std::string m_image = m_dir.File("disk.img");
};

// Checks the default volume first, while only the probe has chosen it; the loop at the end then
// moves the binding from row to row.
TEST_P(RealPartitionImage, TableDefaultVolumeAndFileSystems)
{
    const PartitionImageCase& c = GetParam();
    CTestDeviceLayer devices;
    // The sector size is set before the probe, which reads through this device. The 2 is the drive
    // number in the name given to Probe.
    devices.AddImage(2, m_image).bytesPerSector = c.bytesPerSector;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE2"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, c.volumeStart);
    FatLayout layout;
    // The return value itself is compared, so a volume without a known file system must be
    // refused; the layout is looked at only after a success.
    EXPECT_EQ(disk.GetLayout(layout), c.volumeType != 0);
    if (c.volumeType != 0) {
        EXPECT_EQ(layout.fatType, c.volumeType);
    }

    DrivePartitions partitions;
    ASSERT_TRUE(disk.GetPartitions(partitions));
    EXPECT_EQ(partitions.table.scheme, c.scheme);
    std::vector<PartitionFaultKind> faults;
    // Only the kinds are kept, in the order found; two corrupted headers must give the same kind
    // twice.
    for (const PartitionFault& fault : partitions.table.faults)
        faults.push_back(fault.kind);
    EXPECT_EQ(faults, c.faults);
    ExpectSamePartitions(partitions, c.rows);
    EXPECT_EQ(partitions.shownRow, c.shownRow);

    // Each row chosen in turn: the volume there, as the probe would find it.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        // Fatal on failure, as the checks below would otherwise describe the volume bound before.
        ASSERT_TRUE(disk.BindVolumeAt(c.rows[i].start));
        EXPECT_EQ(disk.GetLayout(layout), c.rows[i].fileSystem != 0) << i;
        if (c.rows[i].fileSystem != 0) {
            EXPECT_EQ(layout.fatType, c.rows[i].fileSystem) << i;
        }
        // Fetched again because shownRow follows the bound volume: after row 1 is bound it must be
        // 1, whatever the default was.
        ASSERT_TRUE(disk.GetPartitions(partitions));
        EXPECT_EQ(partitions.shownRow, static_cast<int>(i));
    }
    // The disk object is still alive here, so its handles must already be closed without help from
    // its destructor.
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

// A default volume need not be FAT: in MbrFatInSecondEntry it stays at the Linux entry at 1048576
// with type 0, and the FAT16 at 5242880 is reached only by binding row 1. With no rows, as in
// BothHeadersCorrupted, the loop over them does nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, RealPartitionImage,
    testing::Values(
        PartitionImageCase{"MacLike", Mac, false, 512, PartitionScheme::kGptPrimary, {},
                           {{1, 1048576, 35651584, "EFI System", "EFI System Partition", kFatType32},
                            {2, 36700160, 16777216, "Microsoft basic data", "Untitled", kFatTypeExFat}},
                           1048576, kFatType32, 0},
        PartitionImageCase{"WindowsLike", Windows, false, 512, PartitionScheme::kGptPrimary, {},
                           kWindowsLikePartitions, 17825792, kFatType32, 1},
        PartitionImageCase{"PrimaryHeaderCorrupted", PrimaryBad, false, 512, PartitionScheme::kGptBackup,
                           {PartitionFaultKind::kHeaderCrc}, kWindowsLikePartitions, 17825792, kFatType32, 1},
        PartitionImageCase{"BothHeadersCorrupted", BothBad, false, 512, PartitionScheme::kGptNoHeader,
                           {PartitionFaultKind::kHeaderCrc, PartitionFaultKind::kHeaderCrc}, {}, 0, 0, -1},
        PartitionImageCase{"MbrFatInSecondEntry", FatInSecond, false, 512, PartitionScheme::kMbr, {},
                           {kMbrLinux, {2, 5242880, 28311552, "FAT16", "", kFatType16}}, 1048576, 0, 0},
        PartitionImageCase{"MbrTwoLogicalFat", Logical, false, 512, PartitionScheme::kMbr, {},
                           {kMbrLinux,
                            {2, 5242880, 28311552, "\x8a\x67\x92\xa3", "", 0},
                            {5, 6291456, 8388608, "FAT16", "", kFatType16},
                            {6, 15728640, 17825792, "FAT12", "", kFatType12}},
                           1048576, 0, 0},
        // sfdisk signs the protective MBR at byte 510 only: the table reads,
        // but the probe's signature at the end of the sector keeps it from
        // the GPT path.
        PartitionImageCase{"Gpt4096SignedAt510", Gpt4096, true, 4096, PartitionScheme::kGptPrimary, {},
                           {{1, 1048576, 16777216, "Microsoft basic data", "exFAT 4K", kFatTypeExFat}}, 0, 0, -1},
        PartitionImageCase{"Gpt4096SignedAtTheEnd", Gpt4096Signed, true, 4096, PartitionScheme::kGptPrimary, {},
                           {{1, 1048576, 16777216, "Microsoft basic data", "exFAT 4K", kFatTypeExFat}}, 1048576,
                           kFatTypeExFat, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
