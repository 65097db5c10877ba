// The exFAT boot sector in the probe and the layout, on hand-made sectors;
// RealExFatImageTest.cpp checks the same against mkfs.exfat and dump.exfat.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "disk/CFatDisk.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

using sectors::BootRecord;
using sectors::Bpb;
using sectors::Disk;
using sectors::ExFatBoot;
using sectors::ExFatBootSector;
using sectors::MasterBootRecord;

// Fits in an int before it is widened; kTiB below does not and has to shift a 64-bit one.
constexpr std::int64_t kMiB = 1 << 20;

// Which boot record the probe keeps, for sectors that the FAT test takes
// or refuses and for exFAT boot sectors. Whatever the FAT test takes stays
// FAT; whatever it refuses stays refused unless it is an exFAT boot sector.
struct ProbeCase {
    const char* name;
    std::uint32_t sectorSize;
    std::vector<std::uint8_t> sector0;
    // Whether GetLayout succeeds. Probe itself succeeds in every case, even for a sector of zeros.
    bool layout;
    // Compared only when layout is true; the refused cases put 0 here.
    FatType fatType;
};

// Overwrites bytes in a copy of the sector and returns it, so calls can be nested to patch several
// places. The length does not change: offset plus the number of bytes must stay within the sector,
// as std::copy does not grow it.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> sector, std::size_t offset, std::vector<std::uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), sector.begin() + static_cast<std::ptrdiff_t>(offset));
    return sector;
}

// The jump and name of an exFAT boot sector, 11 bytes. Laid over a FAT boot record they end just
// before its bytes-per-sector field at offset 11, so the FAT parameters stay intact and the record
// must still be taken as FAT.
const std::vector<std::uint8_t> kExFatName = {0xEB, 0x76, 0x90, 'E', 'X', 'F', 'A', 'T', ' ', ' ', ' '};

class ExFatProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(ExFatProbe, KeepsTheBootRecordOfTheRightKind)
{
    const ProbeCase& c = GetParam();
    CTestDeviceLayer devices;
    // The drive has to report the same sector size as the image was built with, since the probe
    // compares the boot sector's shift with it.
    devices.AddBytes(0, Disk(c.sectorSize, 8, {{0, c.sector0}})).bytesPerSector = c.sectorSize;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 0);
    FatLayout layout;
    ASSERT_EQ(disk.GetLayout(layout), c.layout);
    // The valid flag must agree with the return value, on refusal too.
    EXPECT_EQ(layout.valid, c.layout);
    if (c.layout) {
        EXPECT_EQ(layout.fatType, c.fatType);
    }
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

// On 4096-byte sectors the signature's place differs: exFAT has it at 510, FAT at the sector's
// end, and each kind is refused with the other's. The sector shift must give the drive's own
// sector size: 12 means 4096 and fails on a 512-byte drive. Shift 41 is there because a 32-bit
// shift that takes its count modulo 32 would turn it into 9, thus 512, and let it pass. Writing 1,
// 1, 0 at offset 13 gives one sector per cluster and one reserved sector, enough for the FAT test
// to claim the sector first.
INSTANTIATE_TEST_SUITE_P(Sectors, ExFatProbe, testing::Values(
    ProbeCase{"ExFat", 512, ExFatBootSector({}), true, kFatTypeExFat},
    ProbeCase{"ExFatOn4096ByteSectorsSignedAt510", 4096, ExFatBootSector({.bytesPerSectorShift = 12, .sectorsPerClusterShift = 0}, 4096),
              true, kFatTypeExFat},
    ProbeCase{"ExFatSignedOnlyAtTheSectorEnd", 4096,
              With(With(ExFatBootSector({.bytesPerSectorShift = 12}, 4096), 510, {0, 0}), 4094, {0x55, 0xAA}), false, 0},
    ProbeCase{"ExFatWithoutSignature", 512, With(ExFatBootSector({}), 510, {0, 0}), false, 0},
    ProbeCase{"ExFatWithFatJump", 512, With(ExFatBootSector({}), 1, {0x3C}), false, 0},
    ProbeCase{"ExFatWithNearJump", 512, With(ExFatBootSector({}), 0, {0xE9}), false, 0},
    ProbeCase{"ExFatWithoutNop", 512, With(ExFatBootSector({}), 2, {0x00}), false, 0},
    ProbeCase{"NameInLowerCase", 512, With(ExFatBootSector({}), 3, {'e', 'x', 'f', 'a', 't'}), false, 0},
    ProbeCase{"NameOfAnotherFileSystem", 512, With(ExFatBootSector({}), 3, {'N', 'T', 'F', 'S', ' '}), false, 0},
    ProbeCase{"SectorShiftOf4096OnA512ByteDrive", 512, ExFatBootSector({.bytesPerSectorShift = 12}), false, 0},
    ProbeCase{"SectorShiftOf512OnA4096ByteDrive", 4096, ExFatBootSector({}, 4096), false, 0},
    ProbeCase{"SectorShiftZero", 512, ExFatBootSector({.bytesPerSectorShift = 0}), false, 0},
    ProbeCase{"SectorShiftBeyondTheWord", 512, ExFatBootSector({.bytesPerSectorShift = 41}), false, 0},
    // What the FAT test decides today stands.
    ProbeCase{"FatBootRecord", 512, BootRecord(Bpb{}), true, kFatType12},
    ProbeCase{"FatBootRecordNamedExFat", 512, With(BootRecord(Bpb{}), 0, kExFatName), true, kFatType12},
    ProbeCase{"ExFatWithReservedSectorsIsFat", 512, With(ExFatBootSector({}), 13, {1, 1, 0}), true, kFatType12},
    ProbeCase{"FatWithoutReservedSectors", 512, BootRecord(Bpb{.reservedSectors = 0}), false, 0},
    ProbeCase{"FatWithNearJump", 512, With(BootRecord(Bpb{}), 0, {0xE9}), false, 0},
    ProbeCase{"FatUnsigned", 512, With(BootRecord(Bpb{}), 510, {0, 0}), false, 0},
    ProbeCase{"Fat4096SignedOnlyAt510", 4096, With(With(BootRecord(Bpb{}, 4096), 4094, {0, 0}), 510, {0x55, 0xAA}), false, 0},
    ProbeCase{"ZeroSector", 512, std::vector<std::uint8_t>(512), false, 0}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

TEST(ExFatProbe, BootSectorBehindTheMasterBootRecord)
{
    CTestDeviceLayer devices;
    // 2049 sectors are just enough to hold the boot sector at 2048. The FAT and heap it describes
    // lie past the end of the image, so the layout has to come from the boot sector's fields
    // alone.
    devices.AddBytes(2, Disk(512, 2049, {{0, MasterBootRecord(2048)}, {2048, ExFatBootSector({})}}));
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE2"));
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, kMiB);
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fatType, kFatTypeExFat);
    // Addresses count from the start of the drive, not of the volume: partition at 1 MiB plus FAT
    // offset 2048 * 512 gives 2 MiB.
    EXPECT_EQ(layout.fat1Start, kMiB + 2048 * 512);
    EXPECT_EQ(layout.dataStart, kMiB + 4096 * 512);
}

// A new probe forgets that the last drive was exFAT.
TEST(ExFatProbe, NextProbeOfAFatDriveIsFat)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, Disk(512, 1, {{0, ExFatBootSector({})}}));
    devices.AddBytes(1, Disk(512, 2880, {{0, BootRecord(Bpb{})}}));
    // One disk object serves both probes, so anything kept from the exFAT drive would show in the
    // second layout.
    CFatDisk disk;
    FatLayout layout;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fatType, kFatTypeExFat);
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE1"));
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fatType, kFatType12);
    // One reserved sector comes before the first FAT.
    EXPECT_EQ(layout.fat1Start, 512);
}

struct LayoutCase {
    const char* name;
    std::uint32_t sectorSize;
    // 0 puts the boot sector in sector 0 with no master boot record; otherwise it is the sector
    // the partition starts at.
    std::uint32_t volumeLba;
    ExFatBoot boot;
    // Byte addresses on the drive and byte sizes, except rootCluster, which is a cluster number.
    // fat2Start is one FAT size after fat1Start even when there is a single FAT; fatEnd then
    // equals it. With two FATs, fatEnd lies one FAT size further.
    std::int64_t fat1Start, fatSize, fat2Start, fatEnd, rootStart, rootCluster, dataStart, dataSize, clusterSize,
        tailSlack;
};

class ExFatLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ExFatLayout, RegionsFromTheBootSector)
{
    const LayoutCase& c = GetParam();
    CTestDeviceLayer devices;
    std::vector<std::uint8_t> drive;
    // The image ends right after the boot sector in both branches, which keeps even the hugest
    // volume cheap to test.
    if (c.volumeLba == 0)
        drive = Disk(c.sectorSize, 1, {{0, ExFatBootSector(c.boot, c.sectorSize)}});
    else
        drive = Disk(c.sectorSize, c.volumeLba + 1,
                     {{0, MasterBootRecord(c.volumeLba, c.sectorSize)}, {c.volumeLba, ExFatBootSector(c.boot, c.sectorSize)}});
    devices.AddBytes(0, drive).bytesPerSector = c.sectorSize;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_TRUE(layout.valid);
    EXPECT_EQ(layout.fatType, kFatTypeExFat);
    EXPECT_EQ(layout.fat1Start, c.fat1Start);
    EXPECT_EQ(layout.fatSize, c.fatSize);
    EXPECT_EQ(layout.fat2Start, c.fat2Start);
    EXPECT_EQ(layout.fatEnd, c.fatEnd);
    EXPECT_EQ(layout.rootStart, c.rootStart);
    // Zero for every case: the exFAT root is a cluster chain in the heap, without a fixed region
    // as on FAT12 and FAT16.
    EXPECT_EQ(layout.rootSize, 0);
    EXPECT_EQ(layout.rootCluster, c.rootCluster);
    EXPECT_EQ(layout.dataStart, c.dataStart);
    EXPECT_EQ(layout.dataSize, c.dataSize);
    EXPECT_EQ(layout.clusterSize, c.clusterSize);
    EXPECT_EQ(layout.tailSlack, c.tailSlack);
}

constexpr std::int64_t kTiB = std::int64_t{1} << 40;

// Clusters are numbered from 2, so rootStart is dataStart plus (rootCluster - 2) * clusterSize:
// cluster 5 lies 3 * 4096 into the heap. The slack is what the clusters leave of the volume:
// 131082 - 4096 - 15872 * 8 = 10 sectors, or 5120 bytes. In the largest case a cluster is 512 <<
// 16 = 32 MiB and a FAT 0x80000000 * 512 bytes = 1 TiB.
INSTANTIATE_TEST_SUITE_P(BootSectors, ExFatLayout, testing::Values(
    // mkfs.exfat's 64 MiB image: FAT at sector 2048, heap at 4096, root in cluster 5.
    LayoutCase{"Superfloppy", 512, 0, {},
               kMiB, 65536, kMiB + 65536, kMiB + 65536, 2 * kMiB + 3 * 4096, 5, 2 * kMiB, 15872 * 4096, 4096, 0},
    LayoutCase{"BehindAMasterBootRecord", 512, 2048, {},
               2 * kMiB, 65536, 2 * kMiB + 65536, 2 * kMiB + 65536, 3 * kMiB + 3 * 4096, 5, 3 * kMiB, 15872 * 4096, 4096, 0},
    // Two FATs; 10 sectors after the last whole cluster.
    LayoutCase{"TwoFatsAndSlack", 512, 0, {.volumeLength = 131082, .numberOfFats = 2},
               kMiB, 65536, kMiB + 65536, kMiB + 2 * 65536, 2 * kMiB + 3 * 4096, 5, 2 * kMiB, 15872 * 4096, 4096, 5120},
    LayoutCase{"Sectors4096", 4096, 0,
               {.volumeLength = 16384, .fatOffset = 256, .fatLength = 16, .clusterHeapOffset = 512, .clusterCount = 15872,
                .rootCluster = 4, .bytesPerSectorShift = 12, .sectorsPerClusterShift = 0, .numberOfFats = 1},
               kMiB, 65536, kMiB + 65536, kMiB + 65536, 2 * kMiB + 2 * 4096, 4, 2 * kMiB, 15872 * 4096, 4096, 0},
    // The root may be the heap's last cluster.
    LayoutCase{"RootInTheLastCluster", 512, 0, {.rootCluster = 15873},
               kMiB, 65536, kMiB + 65536, kMiB + 65536, 2 * kMiB + 15871 * 4096, 15873, 2 * kMiB, 15872 * 4096, 4096, 0},
    // 32 MiB clusters, the largest; the volume length needs all 64 bits of
    // its field, and the sizes need 64-bit sums.
    LayoutCase{"LargestClustersOnAHugeVolume", 512, 0,
               {.volumeLength = std::uint64_t{1} << 49, .fatOffset = 128, .fatLength = 0x80000000u, .clusterHeapOffset = 0xFFFFFF00u,
                .clusterCount = 0xFFFFFFF5u, .rootCluster = 0xFFFFFFF6u, .sectorsPerClusterShift = 16, .numberOfFats = 2},
               65536, kTiB, 65536 + kTiB, 65536 + 2 * kTiB, 0xFFFFFF00ll * 512 + 0xFFFFFFF4ll * (1 << 25), 0xFFFFFFF6ll,
               0xFFFFFF00ll * 512, 0xFFFFFFF5ll * (1 << 25), 1 << 25,
               ((std::int64_t{1} << 49) - 0xFFFFFF00ll - 0xFFFFFFF5ll * 65536) * 512}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Values that describe no volume give no layout rather than odd addresses.
struct RefusedCase {
    const char* name;
    // Fields not named in a case keep the defaults of the good volume, so a case shows only what
    // makes it bad.
    ExFatBoot boot;
};

class ExFatRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(ExFatRefused, GivesNoLayout)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, Disk(512, 1, {{0, ExFatBootSector(GetParam().boot)}}));
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    FatLayout layout;
    // Set beforehand so that the check below proves GetLayout clears the flag, rather than leaving
    // it as it was.
    layout.valid = true;
    EXPECT_FALSE(disk.GetLayout(layout));
    EXPECT_FALSE(layout.valid);
    VolumeStart start;
    // Only the layout is refused; the probe still found a boot record and knows where it is.
    EXPECT_TRUE(disk.GetVolumeStart(start));
}

// Most cases sit right at a limit. Shift 17 gives 64 MiB clusters, with a volume long enough that
// only their size is at fault. The default heap ends at 4096 + 15872 * 8 = 131072, so a length of
// 131071 is one sector short. The last cluster is 15872 + 1 = 15873, which makes 15874 the first
// bad root. 2^54 sectors of 512 bytes are 2^63 bytes, one more than a signed 64-bit value holds.
INSTANTIATE_TEST_SUITE_P(BootSectors, ExFatRefused, testing::Values(
    RefusedCase{"ClustersBeyond32MiB", {.volumeLength = std::uint64_t{1} << 40, .clusterCount = 4, .sectorsPerClusterShift = 17}},
    RefusedCase{"ClusterShiftThatWouldWrap", {.sectorsPerClusterShift = 255}},
    RefusedCase{"HeapOneSectorPastTheVolume", {.volumeLength = 131071}},
    RefusedCase{"HeapOffsetPastTheVolume", {.volumeLength = 4095, .clusterCount = 0}},
    RefusedCase{"ClusterCountPastTheVolume", {.clusterCount = 0xFFFFFFFFu}},
    RefusedCase{"NoClusters", {.clusterCount = 0, .rootCluster = 2}},
    RefusedCase{"RootClusterZero", {.rootCluster = 0}},
    RefusedCase{"RootClusterOne", {.rootCluster = 1}},
    RefusedCase{"RootClusterPastTheHeap", {.rootCluster = 15874}},
    RefusedCase{"RootClusterAtTheTop", {.rootCluster = 0xFFFFFFFFu}},
    RefusedCase{"VolumeBeyondSignedAddresses", {.volumeLength = (std::uint64_t{1} << 54)}},
    RefusedCase{"VolumeLengthAllOnes", {.volumeLength = std::numeric_limits<std::uint64_t>::max()}}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
