// The dialog's number formatters and the address parser, which use no state.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/Formatting.h"

namespace {

// Pins the formatters and the hexadecimal parser to fixed pairs of input and output, each call
// standing alone, with most pairs at an edge: where a comma first appears, where a width is
// outgrown, and where the top bit decides the sign.
TEST(FormatGrouped, GroupsThousandsWithTheSignBeforeTheDigits)
{
    EXPECT_EQ(FormatGrouped(0), "0");
    EXPECT_EQ(FormatGrouped(100), "100");
    EXPECT_EQ(FormatGrouped(512), "512");
    EXPECT_EQ(FormatGrouped(1000), "1,000");
    EXPECT_EQ(FormatGrouped(4096), "4,096");
    EXPECT_EQ(FormatGrouped(123456), "123,456");
    EXPECT_EQ(FormatGrouped(1991999488), "1,991,999,488");
    // The sign is no part of a group: counting it as a fourth character would give "-,512".
    EXPECT_EQ(FormatGrouped(-512), "-512");
    EXPECT_EQ(FormatGrouped(-1024), "-1,024");
    EXPECT_EQ(FormatGrouped(-123456), "-123,456");
    // Negating this value as a signed number would overflow, since 2^63 has no positive
    // std::int64_t.
    EXPECT_EQ(FormatGrouped(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
}

TEST(FormatAddress, EightDigitsAtLeastByTheBits)
{
    EXPECT_EQ(FormatAddress(0), "00000000");
    EXPECT_EQ(FormatAddress(16896), "00004200");
    EXPECT_EQ(FormatAddress(4198400), "00401000");
    // Eight is a minimum width, not a limit: 2^32 needs nine digits and keeps them all.
    EXPECT_EQ(FormatAddress(std::int64_t{1} << 32), "100000000");
    EXPECT_EQ(FormatAddress(-1), "ffffffffffffffff");
}

TEST(ParseHex, DigitsOnlyAndTheLastSixteenCount)
{
    EXPECT_EQ(ParseHex(""), 0);
    EXPECT_EQ(ParseHex("1234"), 0x1234);
    EXPECT_EQ(ParseHex("aBcDeF"), 0xabcdef);
    // One foreign character voids the whole text, so this gives 0 and not 16.
    EXPECT_EQ(ParseHex("0x10"), 0);
    EXPECT_EQ(ParseHex("10 "), 0);
    // The leading 1 lies before the last sixteen digits and drops out, leaving 0x200.
    EXPECT_EQ(ParseHex("10000000000000200"), 0x200);
    EXPECT_EQ(ParseHex("8000000000000000"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseHex("ffffffffffffffff"), -1);
    EXPECT_EQ(ParseHex("\x82\x4f"), 0) << "a double-byte digit is no digit";
}

TEST(FatTypeName, OneAndFourNameThemselvesEverythingElseIsFat32)
{
    EXPECT_EQ(FatTypeName(1), "FAT12");
    EXPECT_EQ(FatTypeName(4), "FAT16");
    EXPECT_EQ(FatTypeName(11), "FAT32");
    EXPECT_EQ(FatTypeName(0), "FAT32");
    EXPECT_EQ(FatTypeName(0xFFFF), "FAT32");
}

TEST(FormatGroupedUnsigned, IsUnsignedAndWhole)
{
    EXPECT_EQ(std::string(FormatGroupedUnsigned(0).View()), "0");
    EXPECT_EQ(std::string(FormatGroupedUnsigned(999).View()), "999");
    EXPECT_EQ(std::string(FormatGroupedUnsigned(1000).View()), "1,000");
    EXPECT_EQ(std::string(FormatGroupedUnsigned(std::uint64_t{1} << 40).View()), "1,099,511,627,776");
    // Past 2^63 a signed view turns negative.
    EXPECT_EQ(std::string(FormatGroupedUnsigned(std::uint64_t{1} << 63).View()), "9,223,372,036,854,775,808");
    EXPECT_EQ(std::string(FormatGroupedUnsigned(UINT64_MAX).View()), "18,446,744,073,709,551,615");
}

}  // namespace
