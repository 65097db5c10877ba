// The probe's rules for sector 0 and a volume's first sector, and the FAT
// layout, as pure functions over hand-made sectors: no device behind them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "disk/BootRecord.h"
#include "disk/partitions/MbrReader.h"
#include "tests/disk/Sectors.h"

namespace {

using sectors::Bpb;

struct RecordCase {
    const char* name;
    std::vector<std::uint8_t> sector;
    bool masterBootRecord;
    bool fatBootRecord;
    bool volumeBootSector;
    bool exFat;
};

std::vector<std::uint8_t> With(std::vector<std::uint8_t> sector, std::size_t at, std::uint8_t value)
{
    sector[at] = value;
    return sector;
}

std::vector<std::uint8_t> SignedAt510Only(std::uint32_t size)
{
    std::vector<std::uint8_t> sector = sectors::BootRecord(Bpb{}, size);
    sector[size - 2] = 0;
    sector[size - 1] = 0;
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

std::vector<std::uint8_t> Mbr()
{
    std::vector<std::uint8_t> sector(512);
    sectors::Sign(sector);
    return sector;
}

const RecordCase kRecords[] = {
    {"FatBootRecord", sectors::BootRecord(Bpb{}), false, true, true, false},
    // The signature belongs at the end of the drive's sector, as written.
    {"FatIn4096WithTheSignatureAtItsEnd", sectors::BootRecord(Bpb{}, 4096), false, true, true, false},
    {"FatIn4096SignedAt510Only", SignedAt510Only(4096), false, false, false, false},
    // Only the short jump counts.
    {"NearJumpE9IsAMasterBootRecord", With(sectors::BootRecord(Bpb{}), 0, 0xE9), true, false, false, false},
    {"NoReservedSectors", With(With(sectors::BootRecord(Bpb{}), 14, 0), 15, 0), false, false, false, false},
    {"Unsigned", With(sectors::BootRecord(Bpb{}), 511, 0), false, false, false, false},
    {"MasterBootRecord", Mbr(), true, false, false, false},
    {"ExFat", sectors::ExFatBootSector(sectors::ExFatBoot{}), false, false, true, true},
    // Smaller than the fields the rules read: nothing.
    {"TooSmallASector", std::vector<std::uint8_t>(256, 0xAA), false, false, false, false},
};

class BootRecordRules : public ::testing::TestWithParam<RecordCase> {};

TEST_P(BootRecordRules, TellTheSectorsApart)
{
    const RecordCase& c = GetParam();
    const auto size = static_cast<std::uint32_t>(c.sector.size());
    EXPECT_EQ(IsMasterBootRecord(c.sector.data(), size), c.masterBootRecord);
    EXPECT_EQ(IsFatBootRecord(c.sector.data(), size), c.fatBootRecord);
    bool exFat = !c.exFat;
    EXPECT_EQ(IsVolumeBootSector(c.sector.data(), size, exFat), c.volumeBootSector);
    EXPECT_EQ(exFat, c.exFat);
}

INSTANTIATE_TEST_SUITE_P(Probe, BootRecordRules, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    Bpb bpb;
    std::int64_t volumeStart;
    FatType type;
    std::int64_t fat1Start;
    std::int64_t rootStart;
    std::int64_t dataStart;
    std::int64_t dataSize;
};

Bpb Fat32Bpb()
{
    Bpb b;
    b.sectorsPerCluster = 8;
    b.reservedSectors = 32;
    b.rootEntries = 0;
    b.totalSectors16 = 0;
    b.sectorsPerFat16 = 0;
    b.totalSectors32 = 4194304;
    b.sectorsPerFat32 = 4088;
    b.rootCluster = 2;
    return b;
}

Bpb Fat12At(std::uint32_t totalSectors)
{
    Bpb b;
    b.totalSectors16 = static_cast<std::uint16_t>(totalSectors);
    return b;
}

const LayoutCase kLayouts[] = {
    // A 1.44 MB floppy: 1 reserved sector, 2 FATs of 9, 224 root entries.
    {"Floppy", Bpb{}, 0, kFatType12, 512, 512 + 18 * 512, 512 + 18 * 512 + 224 * 32, (2880 - 33) * 512},
    // The type goes by the whole volume's sectors in clusters: 4084 is the
    // last count of FAT12, 4085 the first of FAT16.
    {"LastFat12Count", Fat12At(4084), 0, kFatType12, 512, 9728, 16896, (4084 - 33) * 512},
    {"FirstFat16Count", Fat12At(4085), 0, kFatType16, 512, 9728, 16896, (4085 - 33) * 512},
    // FAT32: no fixed root, the data area right after the FATs, here behind
    // a partition's start.
    {"Fat32InAPartition", Fat32Bpb(), 1048576, kFatType32, 1048576 + 32 * 512, 1048576 + (32 + 2 * 4088) * 512,
     1048576 + (32 + 2 * 4088) * 512, (4194304 - 32 - 2 * 4088) / 8 * 8 * 512},
};

class FatLayoutRules : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FatLayoutRules, PlaceTheRegions)
{
    const LayoutCase& c = GetParam();
    const std::vector<std::uint8_t> boot = sectors::BootRecord(c.bpb);
    FatLayout layout;
    ASSERT_TRUE(ComputeFatLayout(boot.data(), false, 512, c.volumeStart, layout));
    EXPECT_TRUE(layout.valid);
    EXPECT_EQ(layout.fatType, c.type);
    EXPECT_EQ(layout.fat1Start, c.fat1Start);
    EXPECT_EQ(layout.rootStart, c.rootStart);
    EXPECT_EQ(layout.dataStart, c.dataStart);
    EXPECT_EQ(layout.dataSize, c.dataSize);
}

INSTANTIATE_TEST_SUITE_P(Layout, FatLayoutRules, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatLayoutRules, KeepTheThirtyTwoBitProducts)
{
    // 65535 reserved sectors of 65536 bytes is 2^32 - 2^16: the product is
    // formed in 32 bits, as written, and so is a FAT of 2^16 such sectors.
    Bpb b = Fat32Bpb();
    b.reservedSectors = 0xFFFF;
    b.sectorsPerFat32 = 0x10000;
    const std::vector<std::uint8_t> boot = sectors::BootRecord(b, 512);
    FatLayout layout;
    ASSERT_TRUE(ComputeFatLayout(boot.data(), false, 65536, 0, layout));
    EXPECT_EQ(layout.fat1Start, std::int64_t{0xFFFF0000});
    EXPECT_EQ(layout.fatSize, 0);
}

TEST(FatLayoutRules, RefuseAClusterOfNoBytes)
{
    Bpb b;
    b.sectorsPerCluster = 0;
    const std::vector<std::uint8_t> boot = sectors::BootRecord(b);
    FatLayout layout;
    layout.valid = true;
    EXPECT_FALSE(ComputeFatLayout(boot.data(), false, 512, 0, layout));
    EXPECT_FALSE(layout.valid);
}

TEST(MbrEntry, ReadsTypeStartAndCountAsStored)
{
    std::vector<std::uint8_t> sector = Mbr();
    sector[446 + 16 + 4] = 0x0C;
    sectors::PutLe32(sector, 446 + 16 + 8, 0xFFFFFFFF);
    sectors::PutLe32(sector, 446 + 16 + 12, 0x80000000);
    const MbrEntry second = ReadMbrEntry(sector.data(), 1);
    EXPECT_EQ(second.type, 0x0C);
    EXPECT_EQ(second.firstLba, 0xFFFFFFFFu);
    EXPECT_EQ(second.sectorCount, 0x80000000u);
    EXPECT_EQ(ReadMbrEntry(sector.data(), 0).type, 0);
}

}  // namespace
