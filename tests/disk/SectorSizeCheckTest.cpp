// The drive's sector size against the one the volume's boot record states,
// as the probe leaves them: what start-up tells on stderr and the structure
// of a volume shows.
#include <gtest/gtest.h>

#include "disk/CFatDisk.h"
#include "tests/disk/Sectors.h"
#include "tests/support/CTestDeviceLayer.h"

namespace {

enum class Record { Fat, ExFat, None };

struct CheckCase {
    const char* name;
    Record record;
    std::uint32_t driveBytes;
    std::uint16_t stated;  // FAT: bytes per sector; exFAT: the shift
    bool valid;
    std::uint32_t statedBytes;
    bool differs;
    friend void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }
};

constexpr CheckCase kCheckCases[] = {
    {"Agree512", Record::Fat, 512, 512, true, 512, false},
    // 4096 given for a volume of 512-byte sectors: its sizes read 8 times
    // too large.
    {"DriveLargerThanStated", Record::Fat, 4096, 512, true, 512, true},
    {"DriveSmallerThanStated", Record::Fat, 512, 4096, true, 4096, true},
    // Read as it is, little-endian, whatever it says.
    {"StatedSizeNoDriveHas", Record::Fat, 512, 0x1234, true, 0x1234, true},
    {"StatesNothing", Record::Fat, 512, 0, true, 0, true},
    {"ExFatAgrees", Record::ExFat, 4096, 12, true, 4096, false},
    {"NoBootRecordNothingToCompare", Record::None, 512, 0, false, 0, false},
};

class SectorSizeCheckTable : public testing::TestWithParam<CheckCase> {};

TEST_P(SectorSizeCheckTable, ComparesTheDriveWithTheBootRecord)
{
    const CheckCase& c = GetParam();
    std::vector<std::uint8_t> sector(c.driveBytes);
    if (c.record == Record::Fat) {
        sector = sectors::BootRecord(sectors::Bpb{}, c.driveBytes);
        sectors::PutLe16(sector, 11, c.stated);
    } else if (c.record == Record::ExFat) {
        sectors::ExFatBoot boot;
        boot.bytesPerSectorShift = static_cast<std::uint8_t>(c.stated);
        boot.sectorsPerClusterShift = 0;
        sector = sectors::ExFatBootSector(boot, c.driveBytes);
    }
    CTestDeviceLayer devices;
    devices.AddBytes(0, sectors::Disk(c.driveBytes, 8, {{0, sector}})).bytesPerSector = c.driveBytes;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    SectorSizeCheck check;
    check.valid = !c.valid;
    EXPECT_EQ(disk.GetSectorSizeCheck(check), c.valid);
    EXPECT_EQ(check.valid, c.valid);
    EXPECT_EQ(check.differs, c.differs);
    if (c.valid) {
        EXPECT_EQ(check.driveBytes, c.driveBytes);
        EXPECT_EQ(check.statedBytes, c.statedBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SectorSizeCheckTable, testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SectorSizeCheck, ARecordTooShortForTheFieldIsNotCompared)
{
    const std::uint8_t boot[12] = {0xEB};
    EXPECT_FALSE(CheckSectorSize(boot, sizeof boot, false, 512).valid);
    EXPECT_FALSE(CheckSectorSize(nullptr, 512, false, 512).valid);
    const std::uint8_t exFat[108] = {0xEB};
    EXPECT_FALSE(CheckSectorSize(exFat, sizeof exFat, true, 512).valid);
}

}  // namespace
