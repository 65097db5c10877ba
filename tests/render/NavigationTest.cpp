/*
 * Checks the address arithmetic behind paging: rounding an address to its sector, stepping one
 * sector back or forward, and finding where a cluster starts. The functions work on plain numbers,
 * so no device is needed. Extreme values get much of the attention, since typed addresses may be
 * any 64-bit number. The two that report success must leave the caller's address untouched when
 * they refuse.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "render/Navigation.h"

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

DriveInfo Drive(std::uint32_t bytesPerSector, std::int64_t diskSize)
{
    DriveInfo info;
    info.valid = true;
    info.bytesPerSector = bytesPerSector;
    info.diskSize = diskSize;
    return info;
}

}  // namespace

// Divides and multiplies back, so negative addresses round up toward zero: -513 becomes -512, not
// -1024. The case with 0xFFFFFFFF needs the sector size widened as unsigned; read as signed it
// would be -1.
TEST(AlignToSector, TruncatesTowardZero)
{
    EXPECT_EQ(AlignToSector(0x1234, 512), 0x1200);
    EXPECT_EQ(AlignToSector(0x1ff, 512), 0);
    EXPECT_EQ(AlignToSector(0xabcdef, 512), 0xabcc00);
    EXPECT_EQ(AlignToSector(-1, 512), 0) << "ffffffffffffffff shows sector 0";
    EXPECT_EQ(AlignToSector(-513, 512), -512);
    EXPECT_EQ(AlignToSector(kMin, 512), kMin) << "8000000000000000 stays as typed";
    EXPECT_EQ(AlignToSector(kMin, 520), kMin / 520 * 520);
    EXPECT_EQ(AlignToSector(kMax, 0xFFFFFFFFu), kMax / 0xFFFFFFFF * 0xFFFFFFFF);
    EXPECT_EQ(AlignToSector(1039, 520), 520);
}

struct StepCase {
    const char* name;
    std::int64_t current;
    bool backwards;
    std::uint32_t bytesPerSector;
    std::int64_t diskSize;
    bool moves;
    // Not looked at when `moves` is false; the test then expects its own start value, 12345.
    std::int64_t next;
};

class StepPageAddressTest : public testing::TestWithParam<StepCase> {};

TEST_P(StepPageAddressTest, GivesThePageOfTheKey)
{
    const StepCase& c = GetParam();
    std::int64_t next = 12345;
    EXPECT_EQ(StepPageAddress(c.current, c.backwards, Drive(c.bytesPerSector, c.diskSize), next), c.moves);
    EXPECT_EQ(next, c.moves ? c.next : 12345) << "a page that stays leaves the address alone";
}

// An address of -1 means no page yet and leads to 0 in either direction, unless the sector size is
// 0. A forward step needs a whole sector after it: from 1473536 the next page ends exactly at
// 1474560. With a disk size of kMin + 100, subtracting a sector would wrap to a large positive
// limit, and the step must still be refused.
constexpr StepCase kStepCases[] = {
    {"NoPageYetForwards", -1, false, 512, 1474560, true, 0},
    {"NoPageYetBackwards", -1, true, 512, 1474560, true, 0},
    {"BackFromSectorZero", 0, true, 512, 1474560, false, 0},
    {"BackOneSector", 0x1200, true, 512, 1474560, true, 0x1000},
    {"ForwardToTheLastSector", 1473536, false, 512, 1474560, true, 1474048},
    {"ForwardFromTheLastSector", 1474048, false, 512, 1474560, false, 0},
    {"ForwardBeyondTheEnd", 0x10000000, false, 512, 1474560, false, 0},
    {"DiskOfSizeZero", 0, false, 512, 0, false, 0},
    {"DiskSizeNearTheBottomOfTheRange", kMin, false, 512, kMin + 100, false, 0},
    {"BackFromTheMostNegativeAddressWraps", kMin, true, 512, 1474560, true, kMax - 511},
    {"NoSectorSize", -1, false, 0, 1474560, false, 0},
    {"OddSectorSize", 520, false, 520, 2080, true, 1040},
};

INSTANTIATE_TEST_SUITE_P(Navigation, StepPageAddressTest, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(ClusterStartAddress, CountsFromClusterTwoAtTheDataArea)
{
    FatLayout layout;
    layout.valid = true;
    layout.dataStart = 4458496;
    layout.clusterSize = 32768;
    std::int64_t address = -7;
    EXPECT_TRUE(ClusterStartAddress(2, layout, address));
    EXPECT_EQ(address, 4458496);
    EXPECT_TRUE(ClusterStartAddress(3, layout, address));
    EXPECT_EQ(address, 4491264);
    // 98 clusters past the first: 4458496 + 98 * 32768 = 7669760.
    EXPECT_TRUE(ClusterStartAddress(100, layout, address));
    EXPECT_EQ(address, 7669760);
    EXPECT_TRUE(ClusterStartAddress(std::numeric_limits<std::int32_t>::max(), layout, address));
    // About 7 * 10^13, so the product has to be computed in 64 bits.
    EXPECT_EQ(address, 4458496 + (std::int64_t{std::numeric_limits<std::int32_t>::max()} - 2) * 32768);
    address = -7;
    // Numbers below 2 name no data cluster; cluster 1 would otherwise land one cluster before the
    // data area.
    for (const std::int32_t refused : {1, 0, -5, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_FALSE(ClusterStartAddress(refused, layout, address)) << refused;
        EXPECT_EQ(address, -7);
    }
}
