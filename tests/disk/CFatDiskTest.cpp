/*
 * Checks how CFatDisk finds a FAT volume on a drive, what it remembers of a probe and how it reads
 * single sectors, all against drives made in memory. Most tests add sector images to the test
 * device layer under an index, probe the drive by the name ending in that index, then ask for the
 * volume start, layout and drive info. The probe has to come first: without a successful one, the
 * queries and reads are refused. The device layer's log and open-handle count show what was done
 * to the drive, not just what was answered.
 */
#include <gtest/gtest.h>

#include "disk/CFatDisk.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

using sectors::BootRecord;
using sectors::Bpb;
using sectors::Disk;
using sectors::MasterBootRecord;
using Kind = CTestDeviceLayer::CallKind;

// Start sector of the first partition; at 512 bytes a sector that is byte 8192 * 512 = 4194304.
constexpr std::uint32_t kLba8192 = 8192;

// Every operation leaves the drive closed again.
class CFatDiskProbe : public testing::Test {
protected:
    // Runs before the members are destroyed, so a handle that only the destructor of the disk
    // would close still counts as open. Derived fixtures inherit the check.
    void TearDown() override { EXPECT_EQ(devices.CountOpenHandles(), 0); }

    // Declared before the disk, so it is constructed first and outlives it.
    CTestDeviceLayer devices;
    CFatDisk disk;
};

TEST_F(CFatDiskProbe, BootRecordInSectorZero)
{
    devices.AddBytes(0, Disk(512, 2880, {{0, BootRecord(Bpb{})}})).mediaType = kMediaF3_1Pt44_512;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_TRUE(start.valid);
    EXPECT_EQ(start.offset, 0);
    // Counted before GetLayout is called. Sector 0 is read twice here, whereas behind a master
    // boot record it is read once and the volume's first sector once.
    EXPECT_EQ(devices.CountReadsAt(0, 0), 2);
    FatLayout layout;
    EXPECT_TRUE(disk.GetLayout(layout));
    DriveInfo info;
    ASSERT_TRUE(disk.GetDriveInfo(info));
    EXPECT_EQ(info.diskSize, 2880 * 512);
    EXPECT_EQ(info.bytesPerSector, 512U);
    EXPECT_EQ(info.mediaClass, kMediaClassFloppy);
    EXPECT_EQ(info.driveName, "PHYSICALDRIVE0");
    EXPECT_EQ(disk.GetMediaTypeText(), "Floppy");
}

TEST_F(CFatDiskProbe, BootRecordBehindTheMasterBootRecord)
{
    devices.AddBytes(1, Disk(512, kLba8192 + 4, {{0, MasterBootRecord(kLba8192)}, {kLba8192, BootRecord(Bpb{})}}));
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE1"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 4194304);
    EXPECT_EQ(devices.CountReadsAt(1, 0), 1);
    EXPECT_EQ(devices.CountReadsAt(1, 4194304), 1);
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    // Counted from the start of the disk, not of the volume: 4194304 plus the one sector before
    // the first FAT gives 4194816.
    EXPECT_EQ(layout.fat1Start, 4194304 + 512);
}

TEST_F(CFatDiskProbe, VolumeStartIsAFull64BitProduct)
{
    // A first partition at sector 2^31 of a 4096-byte-sector drive lies at
    // 2^43 bytes; a sparse image holds it cheaply.
    std::vector<std::uint8_t> mbr = MasterBootRecord(0x80000000U, 4096);
    devices.AddBytes(0, Disk(4096, 1, {{0, mbr}})).bytesPerSector = 4096;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    // 2^31 sectors times 2^12 bytes is 2^43, and a 32-bit product would wrap to 0. The start is
    // still reported although the image ends long before it.
    EXPECT_EQ(start.offset, std::int64_t{1} << 43);
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));  // that sector cannot be read
}

struct NotABootRecordCase {
    const char* name;
    std::vector<std::uint8_t> sector0;
};

class CFatDiskNoBootRecord : public CFatDiskProbe, public testing::WithParamInterface<NotABootRecordCase> {};

// A sector 0 that is neither kind of record does not fail the probe: the volume start falls back
// to 0 and the drive info is there, but no layout is.
TEST_P(CFatDiskNoBootRecord, ProbeAnswersWithoutALayout)
{
    devices.AddBytes(0, Disk(512, 64, {{0, GetParam().sector0}}));
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 0);
    FatLayout layout;
    // Set beforehand, so that finding it false afterwards proves that GetLayout cleared it.
    layout.valid = true;
    EXPECT_FALSE(disk.GetLayout(layout));
    EXPECT_FALSE(layout.valid);
    DriveInfo info;
    EXPECT_TRUE(disk.GetDriveInfo(info));
}

// Takes the sector by value, so calls can be nested to change several bytes and the source stays
// as it was.
std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> sector, std::size_t offset, std::uint8_t value)
{
    sector[offset] = value;
    return sector;
}

// The altered boot records each spoil one thing in a record that is otherwise accepted: the jump
// byte at 0, the two-byte reserved sector count at 14 and 15, or the last signature byte at 511.
INSTANTIATE_TEST_SUITE_P(
    Table, CFatDiskNoBootRecord,
    testing::Values(NotABootRecordCase{"EmptyFirstPartitionEntry", MasterBootRecord(0)},
                    NotABootRecordCase{"NearJumpE9", WithByte(BootRecord(Bpb{}), 0, 0xE9)},
                    NotABootRecordCase{"NoReservedSectors", WithByte(WithByte(BootRecord(Bpb{}), 14, 0), 15, 0)},
                    NotABootRecordCase{"NoSignature", WithByte(BootRecord(Bpb{}), 511, 0)},
                    NotABootRecordCase{"BlankDisk", std::vector<std::uint8_t>(512)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CFatDiskProbe, DriveThatDoesNotAnswer)
{
    devices.AddBytes(1, Disk(512, 8, {})).failGeometry = true;
    devices.AddBytes(2, Disk(512, 8, {})).refuseLock = true;
    EXPECT_FALSE(disk.Probe("PHYSICALDRIVE0"));  // absent
    EXPECT_FALSE(disk.Probe("PHYSICALDRIVE1"));  // no sector size
    // The count covers both probes so far. The absent drive adds nothing, while the one that
    // failed after being opened must have been released.
    EXPECT_EQ(devices.CountCalls(Kind::Release), 1);
    EXPECT_FALSE(disk.Probe("PHYSICALDRIVE2"));  // held by another program
}

TEST_F(CFatDiskProbe, FailedProbeForgetsTheDriveBefore)
{
    devices.AddBytes(0, Disk(512, 2880, {{0, BootRecord(Bpb{})}}));
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    EXPECT_FALSE(disk.Probe("PHYSICALDRIVE7"));
    DriveInfo info;
    VolumeStart start;
    FatLayout layout;
    EXPECT_FALSE(disk.GetDriveInfo(info));
    EXPECT_FALSE(disk.GetVolumeStart(start));
    EXPECT_FALSE(start.valid);
    EXPECT_FALSE(disk.GetLayout(layout));
    EXPECT_EQ(disk.GetMediaTypeText(), "Unknown");
    std::uint8_t buffer[512];
    EXPECT_FALSE(disk.ReadSectorAt(0, buffer));
}

TEST_F(CFatDiskProbe, UnreadableSectorZeroStillAnswers)
{
    devices.AddBytes(0, Disk(512, 8, {{0, BootRecord(Bpb{})}})).failReadsFrom = 0;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 0);
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));
    // A failed read of sector 0 is not followed by a second one for the layout.
    EXPECT_EQ(devices.CountCalls(Kind::Read), 1);
}

struct MediaTextCase {
    int mediaType;
    const char* text;
};

class CFatDiskMediaText : public CFatDiskProbe, public testing::WithParamInterface<MediaTextCase> {};

TEST_P(CFatDiskMediaText, FollowsTheMediaClass)
{
    devices.AddBytes(0, Disk(512, 8, {})).mediaType = GetParam().mediaType;
    EXPECT_EQ(disk.GetMediaTypeText(), "Unknown");  // before any probe
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    EXPECT_EQ(disk.GetMediaTypeText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, CFatDiskMediaText,
                         testing::Values(MediaTextCase{0, "Unknown"}, MediaTextCase{11, "RemovableMedia"},
                                         MediaTextCase{12, "FixedMedia"}, MediaTextCase{2, "Floppy"}));

// The offset 457 is the last byte of the first partition entry's start sector: the entry begins at
// 446 and that four-byte field 8 bytes into it. The drive stays readable in its own 256-byte
// sectors.
TEST_F(CFatDiskProbe, SmallSectorsHoldNoRecordAndAreNotReadBeyond)
{
    // A 256-byte sector ending in the signature after a jump byte: the probe
    // would read offsets up to 457 to take it for either record.
    std::vector<std::uint8_t> sector(256, 0x11);
    sector[0] = 0xEB;
    sectors::Sign(sector);
    devices.AddBytes(0, Disk(256, 16, {{0, sector}})).bytesPerSector = 256;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));
    std::vector<std::uint8_t> page(256);
    EXPECT_TRUE(disk.ReadSectorAt(256, page.data()));
}

TEST_F(CFatDiskProbe, SignatureIsTakenFromTheLastTwoBytesOfTheSector)
{
    std::vector<std::uint8_t> boot = BootRecord(Bpb{}, 4096);
    // Puts the signature where a 512-byte sector would end and clears it at the real end, so a
    // check at a fixed offset 510 would wrongly accept this sector.
    boot[510] = 0x55;
    boot[511] = 0xAA;
    boot[4094] = boot[4095] = 0;
    devices.AddBytes(0, Disk(4096, 8, {{0, boot}})).bytesPerSector = 4096;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));
}

class CFatDiskReadSectorAt : public CFatDiskProbe {
protected:
    void SetUp() override
    {
        std::vector<std::uint8_t> bytes = Disk(512, 16, {{0, BootRecord(Bpb{})}});
        // Fills each sector after the boot record with its own number, so the data read tells
        // which sector it came from: sector 5 is all fives.
        for (std::size_t i = 512; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i / 512);
        devices.AddBytes(0, bytes);
        ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
        // Drops the probe's calls, so the tests count only those of the read.
        devices.ClearLog();
    }
};

TEST_F(CFatDiskReadSectorAt, OpensReadsAndClosesEachTime)
{
    std::vector<std::uint8_t> page(512);
    ASSERT_TRUE(disk.ReadSectorAt(5 * 512, page.data()));
    EXPECT_EQ(page[0], 5);
    EXPECT_EQ(page[511], 5);
    EXPECT_EQ(devices.CountCalls(Kind::Open), 1);
    EXPECT_EQ(devices.CountCalls(Kind::Dismount), 1);
    EXPECT_EQ(devices.CountCalls(Kind::Release), 1);
}

TEST_F(CFatDiskReadSectorAt, FailedReadLeavesTheDestination)
{
    std::vector<std::uint8_t> page(512, 0xCD);
    // The image has sectors 0 to 15, so this offset is the first byte past its end.
    EXPECT_FALSE(disk.ReadSectorAt(16 * 512, page.data()));
    EXPECT_EQ(page, std::vector<std::uint8_t>(512, 0xCD));
    devices.GetDrive(0).refuseLock = true;
    EXPECT_FALSE(disk.ReadSectorAt(0, page.data()));
    EXPECT_EQ(page, std::vector<std::uint8_t>(512, 0xCD));
}

TEST_F(CFatDiskReadSectorAt, MediumWithAnotherSectorSizeIsNotCopied)
{
    // Another medium in the drive since the probe: the destination was sized
    // for the probed sector, so neither a larger nor a smaller sector is copied.
    for (const std::uint32_t size : {4096U, 256U}) {
        // ReadSectorAt gets a bare pointer and cannot check the room behind it. Copying 4096 bytes
        // would overrun the 512-byte page, and 256 would fill only half of it.
        devices.GetDrive(0).bytesPerSector = size;
        std::vector<std::uint8_t> page(512, 0xCD);
        EXPECT_FALSE(disk.ReadSectorAt(0, page.data())) << size;
        EXPECT_EQ(page, std::vector<std::uint8_t>(512, 0xCD)) << size;
    }
}

TEST(CFatDiskUnbound, TouchesNoDrive)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, Disk(512, 8, {{0, BootRecord(Bpb{})}}));
    CFatDisk disk;
    std::uint8_t page[512];
    EXPECT_FALSE(disk.ReadSectorAt(0, page));
    FatLayout layout;
    EXPECT_FALSE(disk.GetLayout(layout));
    // Drive 0 exists and would answer, so an empty log shows that an unprobed disk does not fall
    // back to it, not even to open it.
    EXPECT_TRUE(devices.GetLog().empty());
}

}  // namespace
