/*
 * Drives a raw disk reader against an in-memory device layer that logs the calls it gets. A test
 * sets up a drive's bytes, geometry or failures, opens it by name and checks the results and,
 * where order matters, the log. The layer is not passed to the disk, yet it receives the disk's
 * calls, so it is built first. The reference from AddBytes lets a test change a drive while the
 * disk has it open. An opened handle goes back through Close, in TearDown for the read tests.
 */
#include <gtest/gtest.h>

#include "disk/CRawDisk.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

using Kind = CTestDeviceLayer::CallKind;

// Keeps order and repeats, so comparing the result pins the exact sequence of calls, not just
// which ones occurred.
std::vector<Kind> Kinds(const CTestDeviceLayer& devices)
{
    std::vector<Kind> kinds;
    for (const auto& call : devices.GetLog())
        kinds.push_back(call.kind);
    return kinds;
}

TEST(CRawDiskOpen, BuildsTheDevicePathAndLocks)
{
    CTestDeviceLayer devices;
    devices.AddBytes(2, std::vector<std::uint8_t>(4096));
    CRawDisk disk;
    const DeviceHandle handle = disk.Open("PHYSICALDRIVE2");
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(devices.GetLog().front().path, "\\\\.\\PHYSICALDRIVE2");
    EXPECT_TRUE(disk.Close(handle));
    // Open accounts for the first two entries. Close dismounts while it still holds the handle,
    // and only then releases it.
    EXPECT_EQ(Kinds(devices), (std::vector<Kind>{Kind::Open, Kind::Lock, Kind::Dismount, Kind::Release}));
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

TEST(CRawDiskOpen, MissingDriveOrRefusedLockLeavesNothingOpen)
{
    CTestDeviceLayer devices;
    devices.AddBytes(1, std::vector<std::uint8_t>(4096)).refuseLock = true;
    CRawDisk disk;
    // Drive 0 was never added, so its attempt logs an Open and nothing else; drive 1 opens and
    // then fails at the lock.
    EXPECT_EQ(disk.Open("PHYSICALDRIVE0"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(disk.Open("PHYSICALDRIVE1"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(devices.CountOpenHandles(), 0);
    // The refused lock releases the handle without asking for a dismount.
    EXPECT_EQ(Kinds(devices), (std::vector<Kind>{Kind::Open, Kind::Open, Kind::Lock, Kind::Release}));
}

TEST(CRawDiskClose, NoDeviceSendsNothing)
{
    CTestDeviceLayer devices;
    CRawDisk disk;
    // Both values count as "no handle"; neither may reach the device layer.
    EXPECT_FALSE(disk.Close(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(disk.Close(0));
    EXPECT_TRUE(devices.GetLog().empty());
}

struct MediaCase {
    int mediaType;
    // Makes the geometry query fail, in which case mediaType must not count.
    bool failGeometry;
    MediaClass expected;
};

class CRawDiskMediaClass : public testing::TestWithParam<MediaCase> {};

TEST_P(CRawDiskMediaClass, MapsTheGeometryMediaType)
{
    CTestDeviceLayer devices;
    auto& drive = devices.AddBytes(0, std::vector<std::uint8_t>(512));
    drive.mediaType = GetParam().mediaType;
    drive.failGeometry = GetParam().failGeometry;
    CRawDisk disk;
    const DeviceHandle handle = disk.Open("PHYSICALDRIVE0");
    EXPECT_EQ(disk.GetMediaClass(handle), GetParam().expected);
    disk.Close(handle);
}

// Type 12 appears twice: fixed when the query works, unknown when it fails. The floppy rows take
// values from both sides of 11 and 12, so a single range check would not pass.
INSTANTIATE_TEST_SUITE_P(Table, CRawDiskMediaClass,
                         testing::Values(MediaCase{11, false, kMediaClassRemovable}, MediaCase{12, false, kMediaClassFixed},
                                         MediaCase{0, false, kMediaClassUnknown}, MediaCase{12, true, kMediaClassUnknown},
                                         MediaCase{2, false, kMediaClassFloppy}, MediaCase{1, false, kMediaClassFloppy},
                                         MediaCase{10, false, kMediaClassFloppy}, MediaCase{13, false, kMediaClassFloppy},
                                         MediaCase{25, false, kMediaClassFloppy}));

TEST(CRawDiskSize, OldSystemsMultiplyTheGeometryPlusOne)
{
    CTestDeviceLayer devices;
    auto& drive = devices.AddBytes(0, std::vector<std::uint8_t>(512));
    drive.reportedSize = 123456789;
    drive.cylinders = 1000;
    drive.tracksPerCylinder = 16;
    drive.sectorsPerTrack = 63;
    CRawDisk disk;
    const DeviceHandle handle = disk.Open("PHYSICALDRIVE0");
    devices.versionMajor = 4;
    // (1000 + 1) * (16 + 1) * (63 + 1) * 512 = 557613056; reportedSize is ignored below version 5.
    EXPECT_EQ(disk.GetDiskSize(handle), 557613056);
    devices.versionMajor = 5;
    EXPECT_EQ(disk.GetDiskSize(handle), 123456789);
    devices.versionMajor = 0x105;  // only the low byte is the major version
    EXPECT_EQ(disk.GetDiskSize(handle), 123456789);
    // Failure shows as size 0 on both version paths, so callers must treat 0 as "unknown".
    drive.failGeometry = true;
    EXPECT_EQ(disk.GetDiskSize(handle), 0);
    EXPECT_EQ(disk.GetBytesPerSector(handle), 0U);
    devices.versionMajor = 4;
    EXPECT_EQ(disk.GetDiskSize(handle), 0);
    disk.Close(handle);
}

TEST(CRawDiskSize, OldSystemGeometryProductWrapsAt64Bits)
{
    CTestDeviceLayer devices;
    auto& drive = devices.AddBytes(0, std::vector<std::uint8_t>(512));
    // The zero factor makes the whole product 0. Were the + 1 done in 64 bits, the factor would be
    // 2^32 and the wrapped product 2^47.
    drive.cylinders = std::int64_t{1} << 40;
    drive.tracksPerCylinder = 0xFFFFFFFF;  // + 1 wraps to 0 in 32 bits
    drive.sectorsPerTrack = 63;
    devices.versionMajor = 3;
    CRawDisk disk;
    const DeviceHandle handle = disk.Open("PHYSICALDRIVE0");
    EXPECT_EQ(disk.GetDiskSize(handle), 0);
    disk.Close(handle);
}

class CRawDiskRead : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::uint8_t> bytes(8 * 512);
        // Sector n is filled with n + 1, so a byte read back tells which sector it came from, and
        // 0 never occurs.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i / 512 + 1);
        devices.AddBytes(0, bytes);
        handle = disk.Open("PHYSICALDRIVE0");
    }
    void TearDown() override { disk.Close(handle); }

    // Declared before disk, so it is constructed first and destroyed last.
    CTestDeviceLayer devices;
    CRawDisk disk;
    DeviceHandle handle = INVALID_HANDLE_VALUE;
};

TEST_F(CRawDiskRead, ReadsOneSectorAtTheOffset)
{
    const std::uint8_t* sector = nullptr;
    ASSERT_TRUE(disk.ReadSector(handle, 3 * 512, sector));
    EXPECT_EQ(sector[0], 4);
    EXPECT_EQ(sector[511], 4);
    EXPECT_EQ(disk.GetBufferSize(), 512U);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sector) % 4096, 0U);
}

TEST_F(CRawDiskRead, FailuresLeaveTheOutArgumentAlone)
{
    const std::uint8_t marker = 0;
    // The first offset past the end, one far past it, and a negative one.
    for (const std::int64_t offset : {std::int64_t{8 * 512}, std::int64_t{100 * 512}, std::int64_t{-512}}) {
        const std::uint8_t* sector = &marker;
        EXPECT_FALSE(disk.ReadSector(handle, offset, sector)) << offset;
        EXPECT_EQ(sector, &marker) << offset;
    }
    devices.GetDrive(0).failReadsFrom = 2 * 512;
    const std::uint8_t* sector = &marker;
    EXPECT_TRUE(disk.ReadSector(handle, 512, sector));
    // The successful read moved the pointer, so it is set back before the failing one.
    sector = &marker;
    EXPECT_FALSE(disk.ReadSector(handle, 2 * 512, sector));
    EXPECT_EQ(sector, &marker);
}

TEST_F(CRawDiskRead, ShortReadAtTheEndFails)
{
    // Only 100 of the 512 bytes asked for exist at this offset; a partial sector counts as
    // failure.
    devices.GetDrive(0).bytes.resize(8 * 512 + 100);
    const std::uint8_t* sector = nullptr;
    EXPECT_FALSE(disk.ReadSector(handle, 8 * 512, sector));
    EXPECT_EQ(sector, nullptr);
}

TEST_F(CRawDiskRead, EveryReadAsksForTheSectorSizeAgain)
{
    const std::uint8_t* sector = nullptr;
    ASSERT_TRUE(disk.ReadSector(handle, 0, sector));
    devices.GetDrive(0).bytesPerSector = 1024;
    // At 1024 bytes per sector this covers the old sectors 2 and 3, filled with 3 and 4.
    ASSERT_TRUE(disk.ReadSector(handle, 1024, sector));
    EXPECT_EQ(disk.GetBufferSize(), 1024U);
    EXPECT_EQ(sector[0], 3);
    EXPECT_EQ(sector[1023], 4);
    // One query per read; Open makes none.
    EXPECT_EQ(devices.CountCalls(Kind::Geometry), 2);
}

TEST_F(CRawDiskRead, NoSectorSizeReadsNothing)
{
    devices.GetDrive(0).failGeometry = true;
    const std::uint8_t* sector = nullptr;
    EXPECT_FALSE(disk.ReadSector(handle, 0, sector));
    EXPECT_EQ(devices.CountCalls(Kind::Read), 0);
}

}  // namespace
