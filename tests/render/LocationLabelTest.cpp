/*
 * Checks the region label that FormatLocation gives a sector's byte address, on drives built in
 * memory. AddVolume picks a geometry, Drive turns it into image bytes, and the device layer offers
 * them as drive 0; CFatDisk probes that drive and hands its volume facts to the formatters. The
 * FAT volumes are stored only up to their boot record, so the addresses in the FATs, the root and
 * the clusters lie past the stored bytes and the labels rest on computed geometry. A drive has to
 * be added before Probe runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "disk/CFatDisk.h"
#include "render/LocationLabel.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

// Low byte first, as FAT and master boot records store numbers: 0xAA55 becomes 55 AA. Nothing
// checks the offset, so offset + 1 must be inside the vector.
void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// AddVolume fills this by position, so the order of the fields matters. One of the two FAT sizes
// is 0: sectorsPerFat16 on the FAT32 volume, sectorsPerFat32 on the others. rootEntries is 0 on
// FAT32, whose root is a cluster chain.
struct Bpb {
    std::uint8_t sectorsPerCluster;
    std::uint16_t reservedSectors;
    std::uint8_t numberOfFats;
    std::uint16_t rootEntries;
    std::uint16_t sectorsPerFat16;
    std::uint32_t sectorsPerFat32;
    std::uint32_t totalSectors;
};

enum class Volume {
    Floppy,          // FAT12 at 0: FAT1 512, FAT2 5120, root 9728, data 16896 to 1474560
    Fat16AtSector63, // behind a master boot record, 4 sectors a cluster, a sector of slack
    Fat32,           // FAT1 16384, FAT2 528384, data (and root) 1040384
    OneFat,          // FAT12, FAT2 start equals the root start 5120
    ThreeFats,       // FAT12, FAT2 at 5120, a third FAT at 9728, root 14336
    Fat16Sectors4k,  // 4096-byte sectors: FAT1 at 4096
    NoFatVolume,     // a drive whose sector 0 is no boot record
};

constexpr std::uint32_t kSector = 512;

// A drive image of `sectors` sectors with the boot record at sector `lba`
// (and a master boot record pointing at it when lba is not 0).
std::vector<std::uint8_t> Drive(const Bpb& bpb, std::uint32_t lba, std::uint32_t sectorSize = kSector)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(lba + 1) * sectorSize, 0);
    if (lba != 0) {
        // The partition table starts at 446 and its first entry keeps the start sector 8 bytes in,
        // hence 454.
        PutLe32(bytes, 454, lba);
        PutLe16(bytes, sectorSize - 2, 0xAA55);
    }
    const std::size_t boot = static_cast<std::size_t>(lba) * sectorSize;
    bytes[boot] = 0xEB;
    // The bytes-per-sector field at offset 11 stays 0; the 4096-byte case sets the size on the
    // device instead.
    bytes[boot + 13] = bpb.sectorsPerCluster;
    PutLe16(bytes, boot + 14, bpb.reservedSectors);
    bytes[boot + 16] = bpb.numberOfFats;
    PutLe16(bytes, boot + 17, bpb.rootEntries);
    PutLe16(bytes, boot + 22, bpb.sectorsPerFat16);
    // The 16-bit field ends at 65535. The floppy's 2880 sectors go there, the FAT32 volume's
    // 100000 to the 32-bit field at 32, and the field not used stays 0.
    if (bpb.totalSectors < 0x10000)
        PutLe16(bytes, boot + 19, static_cast<std::uint16_t>(bpb.totalSectors));
    else
        PutLe32(bytes, boot + 32, bpb.totalSectors);
    PutLe32(bytes, boot + 36, bpb.sectorsPerFat32);
    PutLe32(bytes, boot + 44, 2);
    PutLe16(bytes, boot + sectorSize - 2, 0xAA55);
    return bytes;
}

void AddVolume(CTestDeviceLayer& devices, Volume volume)
{
    switch (volume) {
    case Volume::Floppy:
        // One reserved sector puts FAT1 at 512; 9 sectors are 4608 bytes, so FAT2 is at 5120 and
        // the root at 9728. Its 224 entries of 32 bytes take 7168, which brings the data to 16896.
        devices.AddBytes(0, Drive({1, 1, 2, 224, 9, 0, 2880}, 0));
        break;
    case Volume::Fat16AtSector63:
        // V 32256, FAT1 34304, FAT2 44544, root 54784, data 71168, 4981 whole
        // clusters of 2048 bytes to 10272256, then 512 bytes of slack.
        devices.AddBytes(0, Drive({4, 4, 2, 512, 20, 0, 20001}, 63));
        break;
    case Volume::Fat32:
        devices.AddBytes(0, Drive({1, 32, 2, 0, 0, 1000, 100000}, 0));
        break;
    case Volume::OneFat:
        devices.AddBytes(0, Drive({1, 1, 1, 224, 9, 0, 2880}, 0));
        break;
    case Volume::ThreeFats:
        devices.AddBytes(0, Drive({1, 1, 3, 224, 9, 0, 2880}, 0));
        break;
    case Volume::Fat16Sectors4k:
        devices.AddBytes(0, Drive({1, 1, 2, 512, 4, 0, 5000}, 0, 4096)).bytesPerSector = 4096;
        break;
    case Volume::NoFatVolume:
        devices.AddBytes(0, std::vector<std::uint8_t>(4 * kSector, 0));
        break;
    }
}

struct LabelCase {
    const char* name;
    Volume volume;
    // Counted from the start of the drive, not of the volume: the partition's boot sector is at 63
    // * 512.
    std::int64_t address;
    const char* label;
};

class LocationLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(LocationLabel, NamesTheRegionOfTheSector)
{
    CTestDeviceLayer devices;
    AddVolume(devices, GetParam().volume);
    CFatDisk disk;
    // ASSERT stops the case when the probe fails, so that no label is compared on facts from a
    // failed probe.
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    EXPECT_EQ(FormatLocation(GetParam().address, disk.GetVolumeFacts()).View(), GetParam().label);
}

// A FAT12 entry is 1.5 bytes long and counts for the sector where it begins. Entry 341 begins at
// byte 511 of the FAT and ends in the next sector, so the first label is 0-341 and the second
// starts at 342; 1024 entries fill three sectors exactly. With 4 sectors a cluster, sector 7 of
// the data area is 7 / 4 = 1 cluster past cluster 2, remainder 3: Clst:3 Sect:3.
INSTANTIATE_TEST_SUITE_P(LocationLabel, LocationLabel, testing::Values(
    LabelCase{"BootSectorAtZero", Volume::Floppy, 0, "BPB"},
    LabelCase{"Fat12FirstSector", Volume::Floppy, 512, "FAT1 0-341"},
    LabelCase{"Fat12SecondSector", Volume::Floppy, 1024, "FAT1 342-682"},
    LabelCase{"Fat12ThirdSector", Volume::Floppy, 1536, "FAT1 683-1023"},
    LabelCase{"Fat12FourthSector", Volume::Floppy, 2048, "FAT1 1024-1365"},
    LabelCase{"Fat2CountsFromItsStart", Volume::Floppy, 5120, "FAT2 0-341"},
    LabelCase{"Fat2SecondSector", Volume::Floppy, 5632, "FAT2 342-682"},
    LabelCase{"LastSectorOfFat2", Volume::Floppy, 9216, "FAT2 2731-3071"},
    LabelCase{"RootDirectoryStart", Volume::Floppy, 9728, "ROOT DIRECTORY"},
    LabelCase{"RootDirectoryEnd", Volume::Floppy, 16384, "ROOT DIRECTORY"},
    LabelCase{"FirstCluster", Volume::Floppy, 16896, "Clst:2 Sect:0"},
    LabelCase{"SecondCluster", Volume::Floppy, 17408, "Clst:3 Sect:0"},
    LabelCase{"LastCluster", Volume::Floppy, 1474048, "Clst:2848 Sect:0"},
    LabelCase{"PastTheVolume", Volume::Floppy, 1474560, "Free Space"},
    LabelCase{"FarPastTheVolume", Volume::Floppy, std::int64_t{1} << 40, "Free Space"},
    LabelCase{"HiddenSectorZero", Volume::Fat16AtSector63, 0, "HIDE"},
    LabelCase{"LastHiddenSector", Volume::Fat16AtSector63, 62 * 512, "HIDE"},
    LabelCase{"BootSectorAtThePartition", Volume::Fat16AtSector63, 63 * 512, "BPB"},
    LabelCase{"ReservedSectorsHaveNoLabel", Volume::Fat16AtSector63, 64 * 512, ""},
    LabelCase{"LastReservedSector", Volume::Fat16AtSector63, 66 * 512, ""},
    LabelCase{"Fat16FirstSector", Volume::Fat16AtSector63, 34304, "FAT1 0-255"},
    LabelCase{"Fat16SecondSector", Volume::Fat16AtSector63, 34816, "FAT1 256-511"},
    LabelCase{"Fat16Fat2", Volume::Fat16AtSector63, 44544, "FAT2 0-255"},
    LabelCase{"Fat16Root", Volume::Fat16AtSector63, 54784, "ROOT DIRECTORY"},
    LabelCase{"Fat16FirstCluster", Volume::Fat16AtSector63, 71168, "Clst:2 Sect:0"},
    LabelCase{"SectorWithinACluster", Volume::Fat16AtSector63, 71168 + 7 * 512, "Clst:3 Sect:3"},
    LabelCase{"LastSectorOfTheLastCluster", Volume::Fat16AtSector63, 10272256 - 512, "Clst:4982 Sect:3"},
    LabelCase{"TailSlack", Volume::Fat16AtSector63, 10272256, "Free Space"},
    LabelCase{"Fat32InformationSector", Volume::Fat32, 512, ""},
    LabelCase{"Fat32BackupBootSector", Volume::Fat32, 6 * 512, ""},
    LabelCase{"Fat32FirstSector", Volume::Fat32, 16384, "FAT1 0-127"},
    LabelCase{"Fat32SecondSector", Volume::Fat32, 16896, "FAT1 128-255"},
    LabelCase{"Fat32Fat2", Volume::Fat32, 528384, "FAT2 0-127"},
    LabelCase{"Fat32RootIsACluster", Volume::Fat32, 1040384, "Clst:2 Sect:0"},
    LabelCase{"OneFatHasNoFat2", Volume::OneFat, 4608, "FAT1 2731-3071"},
    LabelCase{"OneFatRoot", Volume::OneFat, 5120, "ROOT DIRECTORY"},
    LabelCase{"ThirdFatCountsOnFromFat2", Volume::ThreeFats, 9728, "FAT2 3072-3413"},
    LabelCase{"ThirdFatRoot", Volume::ThreeFats, 14336, "ROOT DIRECTORY"},
    LabelCase{"Fat16With4kSectors", Volume::Fat16Sectors4k, 4096, "FAT1 0-2047"},
    LabelCase{"Fat16With4kSectorsSecond", Volume::Fat16Sectors4k, 8192, "FAT1 2048-4095"},
    LabelCase{"NoFatVolumeBootSector", Volume::NoFatVolume, 0, "BPB"},
    LabelCase{"NoFatVolumeOtherSectors", Volume::NoFatVolume, 512, ""}),
    [](const testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

// Address 0 is empty here, while a probed drive without a FAT volume gives BPB for it: the boot
// label needs a probe first.
TEST(LocationLabel, EmptyBeforeAnyProbe)
{
    const CFatDisk disk;
    EXPECT_TRUE(FormatLocation(0, disk.GetVolumeFacts()).IsEmpty());
    EXPECT_TRUE(FormatLocation(512, disk.GetVolumeFacts()).IsEmpty());
}

// The parts leave the label as it was when the sector is not theirs.
TEST(LocationLabel, PartsLeaveTheLabelOutsideTheirRegion)
{
    CTestDeviceLayer devices;
    AddVolume(devices, Volume::Floppy);
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    CString label = "before";
    // These addresses sit on the borders: 0 is the boot sector before FAT1, 9728 the first byte
    // after FAT2, and 16384 the last root sector before the data at 16896.
    EXPECT_FALSE(FormatFatLocation(0, disk.GetVolumeFacts(), label));
    EXPECT_FALSE(FormatFatLocation(9728, disk.GetVolumeFacts(), label));
    EXPECT_FALSE(FormatClusterLocation(16384, disk.GetVolumeFacts(), label));
    EXPECT_EQ(label, "before");
    EXPECT_TRUE(FormatFatLocation(1024, disk.GetVolumeFacts(), label));
    EXPECT_EQ(label, "FAT1 342-682");
    EXPECT_TRUE(FormatClusterLocation(16896 + 1024, disk.GetVolumeFacts(), label));
    EXPECT_EQ(label, "Clst:4 Sect:0");
    // The cluster part labels any address from the data area on, past the
    // last whole cluster too; only the whole label calls that "Free Space".
    EXPECT_TRUE(FormatClusterLocation(1474560, disk.GetVolumeFacts(), label));
    // (1474560 - 16896) / 512 is 2847, and clusters count from 2: 2849, one more than the last
    // whole cluster.
    EXPECT_EQ(label, "Clst:2849 Sect:0");

    const CFatDisk unprobed;
    EXPECT_FALSE(FormatFatLocation(1024, unprobed.GetVolumeFacts(), label));
    EXPECT_FALSE(FormatClusterLocation(16896, unprobed.GetVolumeFacts(), label));
    EXPECT_EQ(label, "Clst:2849 Sect:0");
}

}  // namespace
