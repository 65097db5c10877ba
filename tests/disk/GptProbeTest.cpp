// The probe's default volume on a GUID partition table, and the operations
// of the partition window: the table with the file system at each row, and a
// volume chosen from it. Hand-made drives through the test device layer.
#include <gtest/gtest.h>

#include "disk/CFatDisk.h"
#include "tests/disk/PartitionSectors.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

using namespace partitionsectors;
using sectors::BootRecord;
using sectors::Bpb;

constexpr std::uint32_t kSectors = 4096;

struct Placed {
    std::uint64_t lba;
    std::vector<std::uint8_t> bytes;
};

// A drive of 512-byte sectors with a GUID partition table of `entries`
// (both headers, or the primary's CRC broken) and the sectors `placed`.
std::vector<std::uint8_t> GptDrive(const std::vector<GptEntry>& entries, const std::vector<Placed>& placed,
                                   bool breakPrimary = false, bool breakBackup = false,
                                   std::vector<MbrEntry> mbr = {{0xEE, 1, kSectors - 1}})
{
    std::vector<std::uint8_t> disk(std::size_t{kSectors} * 512);
    auto put = [&disk](std::uint64_t lba, const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), disk.begin() + static_cast<std::ptrdiff_t>(lba * 512));
    };
    put(0, BootRecordWithEntries(mbr));
    const auto array = EntryArray(entries, 128);
    GptHeader primary{.arrayCrc = BitwiseCrc32(array, array.size()), .breakCrc = breakPrimary};
    GptHeader backup = primary;
    backup.myLba = kSectors - 1;
    backup.entryLba = kSectors - 33;
    backup.breakCrc = breakBackup;
    put(1, HeaderSector(primary));
    put(2, array);
    put(kSectors - 1, HeaderSector(backup));
    put(kSectors - 33, array);
    for (const Placed& p : placed)
        put(p.lba, p.bytes);
    return disk;
}

class GptProbe : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(devices.CountOpenHandles(), 0); }

    std::int64_t ProbedStart(std::vector<std::uint8_t> bytes, bool& hasLayout)
    {
        devices.AddBytes(0, std::move(bytes));
        EXPECT_TRUE(disk.Probe("PHYSICALDRIVE0"));
        VolumeStart start;
        EXPECT_TRUE(disk.GetVolumeStart(start));
        FatLayout layout;
        hasLayout = disk.GetLayout(layout);
        return start.offset;
    }

    CTestDeviceLayer devices;
    CFatDisk disk;
};

struct DefaultVolumeCase {
    const char* name;
    std::vector<std::uint8_t> drive;
    std::int64_t volumeStart;
    bool hasLayout;
};

class GptDefaultVolume : public GptProbe, public testing::WithParamInterface<DefaultVolumeCase> {};

TEST_P(GptDefaultVolume, IsTheFirstEntryWithABootRecord)
{
    bool hasLayout = false;
    EXPECT_EQ(ProbedStart(GetParam().drive, hasLayout), GetParam().volumeStart);
    EXPECT_EQ(hasLayout, GetParam().hasLayout);
}

const std::vector<std::uint8_t> kFat = BootRecord(Bpb{});
const std::vector<std::uint8_t> kExFat = sectors::ExFatBootSector(sectors::ExFatBoot{});

INSTANTIATE_TEST_SUITE_P(
    Table, GptDefaultVolume,
    testing::Values(
        DefaultVolumeCase{"ReservedPartitionIsPassedOver",
                          GptDrive({{0, kMsReserved, 34, 63, u""}, {1, kBasicData, 64, 2943, u""}}, {{64, kFat}}),
                          64 * 512, true},
        DefaultVolumeCase{"ArrayOrderNotDiskOrder",
                          GptDrive({{0, kBasicData, 2000, 3000, u""}, {3, kBasicData, 100, 1999, u""}},
                                   {{100, kFat}, {2000, kExFat}}),
                          2000 * 512, true},
        DefaultVolumeCase{"UnusedEntriesAreSkipped", GptDrive({{5, kLinuxFs, 300, 400, u""}}, {{300, kFat}}), 300 * 512,
                          true},
        DefaultVolumeCase{"EntryPastTheEndIsPassedOver",
                          GptDrive({{0, kBasicData, 64, 5000, u""}, {1, kBasicData, 128, 200, u""}},
                                   {{64, kFat}, {128, kFat}}),
                          128 * 512, true},
        DefaultVolumeCase{"NoEntryWithABootRecord", GptDrive({{0, kBasicData, 64, 200, u""}}, {}), 0, false},
        DefaultVolumeCase{"BackupUsedWhenThePrimaryFails",
                          GptDrive({{0, kBasicData, 64, 200, u""}}, {{64, kFat}}, true), 64 * 512, true},
        DefaultVolumeCase{"BothHeadersBad", GptDrive({{0, kBasicData, 64, 200, u""}}, {{64, kFat}}, true, true), 0,
                          false},
        DefaultVolumeCase{"HybridMbr",
                          GptDrive({{0, kBasicData, 64, 200, u""}}, {{64, kFat}, {300, kFat}}, false, false,
                                   {{0xEE, 1, 63}, {0x0C, 300, 100}}),
                          64 * 512, true},
        // 0xEE in the second entry only: the written rule, the first entry's
        // start whatever its type.
        DefaultVolumeCase{"ProtectiveTypeNotFirst",
                          GptDrive({{0, kBasicData, 64, 200, u""}}, {{64, kFat}, {300, kFat}}, false, false,
                                   {{0x0C, 300, 100}, {0xEE, 1, kSectors - 1}}),
                          300 * 512, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GptProbe, ProtectiveMbrSignedOnlyAt510OnA4096ByteDriveKeepsTheWrittenRule)
{
    // The signature is taken from the end of the sector as read: a protective
    // MBR signed at byte 510 only is no master boot record on 4096-byte
    // sectors, and the boot record is looked for in sector 0.
    std::vector<std::uint8_t> bytes(std::size_t{4096} * 64);
    const auto mbr = BootRecordWithEntries({{0xEE, 1, 63}}, 4096);
    std::copy(mbr.begin(), mbr.end(), bytes.begin());
    devices.AddBytes(0, std::move(bytes)).bytesPerSector = 4096;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 0);
    EXPECT_EQ(devices.CountCalls(CTestDeviceLayer::CallKind::Read), 2);
}

// An MBR card: a Linux partition at 64 with nothing in it, a FAT12 volume in
// the second entry at 128, an exFAT boot sector in the third at 3200.
std::vector<std::uint8_t> MbrCard()
{
    return sectors::Disk(512, kSectors,
                         {{0, BootRecordWithEntries({{0x83, 64, 64}, {0x06, 128, 2880}, {0x07, 3200, 800}})},
                          {128, kFat},
                          {3200, kExFat}});
}

TEST_F(GptProbe, PartitionsCarryTheFileSystemAndTheShownRow)
{
    devices.AddBytes(0, MbrCard());
    DrivePartitions partitions;
    EXPECT_FALSE(disk.GetPartitions(partitions));  // nothing bound yet
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    ASSERT_TRUE(disk.GetPartitions(partitions));
    EXPECT_TRUE(partitions.valid);
    EXPECT_EQ(partitions.table.scheme, PartitionScheme::kMbr);
    ASSERT_EQ(partitions.table.rows.size(), 3U);
    EXPECT_EQ(partitions.fileSystems, (std::vector<FatType>{0, kFatType12, kFatTypeExFat}));
    EXPECT_EQ(partitions.shownRow, 0);  // the written rule: the first entry
}

TEST_F(GptProbe, BindingAVolumeAndProbingBackToTheDefault)
{
    devices.AddBytes(0, MbrCard()).mediaType = kMediaFixed;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));

    ASSERT_TRUE(disk.BindVolumeAt(128 * 512));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 65536);
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fatType, kFatType12);
    EXPECT_EQ(layout.fat1Start, 65536 + 512);
    DrivePartitions partitions;
    ASSERT_TRUE(disk.GetPartitions(partitions));
    EXPECT_EQ(partitions.shownRow, 1);

    ASSERT_TRUE(disk.BindVolumeAt(3200 * 512));
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fatType, kFatTypeExFat);

    // A partition without a file system: a drive without a FAT volume, whose
    // facts stay.
    ASSERT_TRUE(disk.BindVolumeAt(64 * 512));
    EXPECT_FALSE(disk.GetLayout(layout));
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 32768);
    DriveInfo info;
    ASSERT_TRUE(disk.GetDriveInfo(info));
    EXPECT_EQ(info.diskSize, std::int64_t{kSectors} * 512);
    EXPECT_EQ(disk.GetMediaTypeText(), "FixedMedia");

    // Refused, and nothing changed: no sector boundary.
    ASSERT_TRUE(disk.BindVolumeAt(128 * 512));
    EXPECT_FALSE(disk.BindVolumeAt(128 * 512 + 100));
    EXPECT_FALSE(disk.BindVolumeAt(-512));
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fatType, kFatType12);

    // A plain probe gives the default volume again.
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 32768);
}

TEST_F(GptProbe, AnotherMediumRefusesBothOperations)
{
    devices.AddBytes(0, MbrCard());
    EXPECT_FALSE(disk.BindVolumeAt(0));  // nothing bound yet
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    devices.ChangeMedium(0);
    DrivePartitions partitions;
    EXPECT_FALSE(disk.GetPartitions(partitions));
    EXPECT_FALSE(partitions.valid);
    EXPECT_FALSE(disk.BindVolumeAt(128 * 512));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 32768);
}

TEST_F(GptProbe, PartitionsOfAGptDriveMarkTheDefaultVolume)
{
    devices.AddBytes(0, GptDrive({{0, kMsReserved, 34, 63, u"Microsoft reserved partition"},
                                  {1, kBasicData, 64, 2943, u"Basic data partition"}},
                                 {{64, kFat}}));
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    DrivePartitions partitions;
    ASSERT_TRUE(disk.GetPartitions(partitions));
    EXPECT_EQ(partitions.table.scheme, PartitionScheme::kGptPrimary);
    EXPECT_EQ(partitions.fileSystems, (std::vector<FatType>{0, kFatType12}));
    EXPECT_EQ(partitions.shownRow, 1);
    EXPECT_EQ(partitions.table.rows[1].name, "Basic data partition");
}

}  // namespace
