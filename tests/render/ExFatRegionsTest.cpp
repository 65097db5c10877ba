// FAT rows and the location label on exFAT volumes: the FATs hold 32-bit
// entries shown as FAT32's, and end before a gap and the cluster heap, which
// holds the root directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Bytes.h"
#include "disk/CFatDisk.h"
#include "render/FatEntries.h"
#include "render/LocationLabel.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

constexpr std::int64_t kMiB = 1 << 20;

// Two FATs of 64 KiB at 1 MiB, the heap at 2 MiB, root in cluster 5.
FatLayout ExFatLayout()
{
    // The parts must agree with one another, since the row and label cases name addresses inside
    // them. A FAT of 65536 bytes holds 16384 entries of four bytes, enough for the 15872 clusters
    // and the two reserved entries.
    FatLayout layout;
    layout.valid = true;
    layout.fat1Start = kMiB;
    layout.fatSize = 65536;
    layout.fat2Start = kMiB + 65536;
    // The FATs stop here, at 1 MiB + 128 KiB, well short of the heap. The gap up to dataStart is
    // what sets this layout apart from one whose FATs run on to the root.
    layout.fatEnd = kMiB + 2 * 65536;
    layout.dataStart = 2 * kMiB;
    // Clusters are numbered from 2, so cluster 5 is the fourth of the heap and starts 3 * 4096
    // bytes into it.
    layout.rootStart = 2 * kMiB + 3 * 4096;
    layout.rootCluster = 5;
    layout.clusterSize = 4096;
    layout.dataSize = 15872 * 4096;
    layout.fatType = kFatTypeExFat;
    return layout;
}

// Entries are little-endian: the bytes f8ffffff read as fffffff8, and 04000000 as 4. The column
// below puts a space before each entry and pads it to eight places, so the 4 follows eight spaces.
const std::vector<std::uint8_t> kFatRow = HexBytes("f8ffffff ffffffff ffffffff 04000000");
constexpr const char* kFat32Column = " fffffff8 ffffffff ffffffff        4";

struct FatRowCase {
    const char* name;
    std::int64_t address;
    bool entries;
};

class ExFatFatRow : public testing::TestWithParam<FatRowCase> {};

TEST_P(ExFatFatRow, EntriesOnlyInsideTheFats)
{
    // The same 16 bytes serve for each address, so a difference in the result can come only from
    // where the row lies.
    const RowView row(kFatRow.data(), kFatRow.size(), 0);
    EXPECT_EQ(FormatFatEntries(true, ExFatLayout(), GetParam().address, row, false).View(),
              GetParam().entries ? kFat32Column : "");
}

// Rows are 16 bytes long, so the last row of a FAT starts 16 bytes before its end. The cases sit
// on both sides of each border to catch a limit that is off by one row.
INSTANTIATE_TEST_SUITE_P(Rows, ExFatFatRow, testing::Values(
    FatRowCase{"BootRegion", 0, false},
    FatRowCase{"BackupBootRegion", 12 * 512, false},
    FatRowCase{"LastRowBeforeFat1", kMiB - 16, false},
    FatRowCase{"FirstRowOfFat1", kMiB, true},
    FatRowCase{"LastRowOfFat1", kMiB + 65536 - 16, true},
    FatRowCase{"FirstRowOfFat2", kMiB + 65536, true},
    FatRowCase{"LastRowOfFat2", kMiB + 2 * 65536 - 16, true},
    FatRowCase{"GapAfterTheFats", kMiB + 2 * 65536, false},
    FatRowCase{"LastRowBeforeTheHeap", 2 * kMiB - 16, false},
    FatRowCase{"Heap", 2 * kMiB, false},
    FatRowCase{"RootDirectory", 2 * kMiB + 3 * 4096, false},
    FatRowCase{"PastTheVolume", std::int64_t{1} << 40, false}),
    [](const testing::TestParamInfo<FatRowCase>& info) { return info.param.name; });

// The same numbers on a FAT32 layout keep FAT's rule: the FATs run to the root.
TEST(ExFatFatRow, Fat32LayoutStillEndsItsFatsAtTheRoot)
{
    FatLayout layout = ExFatLayout();
    // Only the type changes. The address used below equals fatEnd and gives an empty column under
    // exFAT, but it still lies before rootStart, so FAT32 shows entries there.
    layout.fatType = kFatType32;
    const RowView row(kFatRow.data(), kFatRow.size(), 0);
    EXPECT_EQ(FormatFatEntries(true, layout, kMiB + 2 * 65536, row, false).View(), kFat32Column);
}

enum class Drive {
    TwoFats,     // superfloppy: FAT1 at 1 MiB, FAT2 at 1 MiB + 64 KiB, heap at 2 MiB, 10 sectors of slack
    OneFat,      // as mkfs.exfat makes it
    BehindMbr,   // one FAT, the volume at sector 2048
    Sectors4096  // one FAT at 1 MiB, heap at 2 MiB, clusters of one sector
};

void AddDrive(CTestDeviceLayer& devices, Drive drive)
{
    using sectors::Disk;
    using sectors::ExFatBootSector;
    switch (drive) {
    case Drive::TwoFats:
        // 131082 sectors are the 131072 that reach to the end of the heap at 64 MiB, plus the 10
        // of slack behind it.
        devices.AddBytes(0, Disk(512, 1, {{0, ExFatBootSector({.volumeLength = 131082, .numberOfFats = 2})}}));
        break;
    case Drive::OneFat:
        devices.AddBytes(0, Disk(512, 1, {{0, ExFatBootSector({})}}));
        break;
    case Drive::BehindMbr:
        // Sector 2048 starts at 1 MiB, so the volume's regions move up by that much: its FAT is
        // expected at 2 MiB and its heap at 3 MiB.
        devices.AddBytes(0, Disk(512, 2049, {{0, sectors::MasterBootRecord(2048)}, {2048, ExFatBootSector({})}}));
        break;
    case Drive::Sectors4096:
        // Offsets and lengths count sectors of 4096 bytes: FAT at 256 * 4096 = 1 MiB, heap at 512
        // * 4096 = 2 MiB. The shift of 12 gives 2^12 = 4096 bytes per sector, and the device's own
        // bytesPerSector is set to match.
        devices.AddBytes(0, Disk(4096, 1, {{0, ExFatBootSector({.volumeLength = 16384, .fatOffset = 256, .fatLength = 16,
                                                                 .clusterHeapOffset = 512, .clusterCount = 15872,
                                                                 .rootCluster = 4, .bytesPerSectorShift = 12,
                                                                 .sectorsPerClusterShift = 0}, 4096)}}))
            .bytesPerSector = 4096;
        break;
    }
}

struct LabelCase {
    const char* name;
    Drive drive;
    std::int64_t address;
    // Empty where the sector belongs to no named region. A FAT sector lists the entries it holds,
    // 512 / 4 = 128 of them, so the last of 128 sectors reads 16256-16383; with 4096-byte sectors
    // it is 1024 entries each. Numbering starts again at 0 in FAT2.
    const char* label;
};

class ExFatLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(ExFatLabel, NamesTheRegionOfTheSector)
{
    CTestDeviceLayer devices;
    // The drive must be in place before Probe looks for PHYSICALDRIVE0, and Probe must succeed
    // before the volume facts mean anything.
    AddDrive(devices, GetParam().drive);
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    EXPECT_EQ(FormatLocation(GetParam().address, disk.GetVolumeFacts()).View(), GetParam().label);
}

// First byte behind the heap: 2 MiB + 62 MiB = 64 MiB. The sector before it is the last of cluster
// 15872 - 1 + 2 = 15873, and from here on the label is "Free Space".
constexpr std::int64_t kHeapEnd = 2 * kMiB + 15872 * 4096;

INSTANTIATE_TEST_SUITE_P(Labels, ExFatLabel, testing::Values(
    LabelCase{"BootSector", Drive::TwoFats, 0, "BPB"},
    LabelCase{"RestOfTheBootRegion", Drive::TwoFats, 512, ""},
    LabelCase{"BootChecksumSector", Drive::TwoFats, 11 * 512, ""},
    LabelCase{"BackupBootSector", Drive::TwoFats, 12 * 512, ""},
    LabelCase{"LastSectorBeforeTheFat", Drive::TwoFats, kMiB - 512, ""},
    LabelCase{"Fat1FirstSector", Drive::TwoFats, kMiB, "FAT1 0-127"},
    LabelCase{"Fat1SecondSector", Drive::TwoFats, kMiB + 512, "FAT1 128-255"},
    LabelCase{"Fat1LastSector", Drive::TwoFats, kMiB + 65536 - 512, "FAT1 16256-16383"},
    LabelCase{"Fat2CountsFromItsStart", Drive::TwoFats, kMiB + 65536, "FAT2 0-127"},
    LabelCase{"GapAfterTheFats", Drive::TwoFats, kMiB + 2 * 65536, ""},
    LabelCase{"LastSectorBeforeTheHeap", Drive::TwoFats, 2 * kMiB - 512, ""},
    LabelCase{"FirstCluster", Drive::TwoFats, 2 * kMiB, "Clst:2 Sect:0"},
    LabelCase{"RootDirectoryIsACluster", Drive::TwoFats, 2 * kMiB + 3 * 4096, "Clst:5 Sect:0"},
    LabelCase{"SectorWithinTheRoot", Drive::TwoFats, 2 * kMiB + 3 * 4096 + 7 * 512, "Clst:5 Sect:7"},
    LabelCase{"LastSectorOfTheHeap", Drive::TwoFats, kHeapEnd - 512, "Clst:15873 Sect:7"},
    LabelCase{"SlackAfterTheHeap", Drive::TwoFats, kHeapEnd, "Free Space"},
    LabelCase{"PastTheVolume", Drive::TwoFats, std::int64_t{1} << 40, "Free Space"},
    LabelCase{"OneFatHasNoFat2", Drive::OneFat, kMiB + 65536, ""},
    LabelCase{"OneFatLastSector", Drive::OneFat, kMiB + 65536 - 512, "FAT1 16256-16383"},
    LabelCase{"HiddenBeforeTheVolume", Drive::BehindMbr, kMiB - 512, "HIDE"},
    LabelCase{"BootSectorBehindMbr", Drive::BehindMbr, kMiB, "BPB"},
    LabelCase{"FatBehindMbr", Drive::BehindMbr, 2 * kMiB, "FAT1 0-127"},
    LabelCase{"FirstClusterBehindMbr", Drive::BehindMbr, 3 * kMiB, "Clst:2 Sect:0"},
    LabelCase{"Fat1With4096ByteSectors", Drive::Sectors4096, kMiB, "FAT1 0-1023"},
    LabelCase{"Fat1SecondSectorWith4096ByteSectors", Drive::Sectors4096, kMiB + 4096, "FAT1 1024-2047"},
    LabelCase{"RootWith4096ByteSectors", Drive::Sectors4096, 2 * kMiB + 2 * 4096, "Clst:4 Sect:0"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

}  // namespace
