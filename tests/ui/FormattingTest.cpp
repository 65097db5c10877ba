// The dialog's number formatters and the address parser, which use no state.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/CKeldraDlg.h"

namespace {

TEST(FormatGrouped, GroupsThousandsWithTheSignBeforeTheDigits)
{
    EXPECT_EQ(CKeldraDlg::FormatGrouped(0), "0");
    EXPECT_EQ(CKeldraDlg::FormatGrouped(100), "100");
    // Three digits are the longest run without a comma; the next case, 1000, is the first to get
    // one.
    EXPECT_EQ(CKeldraDlg::FormatGrouped(512), "512");
    EXPECT_EQ(CKeldraDlg::FormatGrouped(1000), "1,000");
    EXPECT_EQ(CKeldraDlg::FormatGrouped(4096), "4,096");
    EXPECT_EQ(CKeldraDlg::FormatGrouped(123456), "123,456");
    EXPECT_EQ(CKeldraDlg::FormatGrouped(1991999488), "1,991,999,488");
    // The minus sign must not count as a digit, or a three-digit negative would come out as
    // "-,512".
    EXPECT_EQ(CKeldraDlg::FormatGrouped(-512), "-512");
    EXPECT_EQ(CKeldraDlg::FormatGrouped(-1024), "-1,024");
    EXPECT_EQ(CKeldraDlg::FormatGrouped(-123456), "-123,456");
    // The lowest 64-bit value has no positive counterpart, so negating it as a signed number would
    // overflow.
    EXPECT_EQ(CKeldraDlg::FormatGrouped(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
}

TEST(FormatAddress, EightDigitsAtLeastByTheBits)
{
    EXPECT_EQ(CKeldraDlg::FormatAddress(0), "00000000");
    // 16896 is 0x4200, four digits, so four zeros are put in front.
    EXPECT_EQ(CKeldraDlg::FormatAddress(16896), "00004200");
    EXPECT_EQ(CKeldraDlg::FormatAddress(4198400), "00401000");
    // 2^32 needs nine digits: eight is a minimum width, and higher digits are not cut off.
    EXPECT_EQ(CKeldraDlg::FormatAddress(std::int64_t{1} << 32), "100000000");
    // A negative value shows its 64-bit two's complement pattern, not a sign.
    EXPECT_EQ(CKeldraDlg::FormatAddress(-1), "ffffffffffffffff");
}

TEST(ParseHex, DigitsOnlyAndTheLastSixteenCount)
{
    EXPECT_EQ(CKeldraDlg::ParseHex(""), 0);
    EXPECT_EQ(CKeldraDlg::ParseHex("1234"), 0x1234);
    EXPECT_EQ(CKeldraDlg::ParseHex("aBcDeF"), 0xabcdef);
    // One bad character makes the whole result 0; the valid digits around it are not used.
    EXPECT_EQ(CKeldraDlg::ParseHex("0x10"), 0);
    EXPECT_EQ(CKeldraDlg::ParseHex("10 "), 0);
    // Of these seventeen digits the leading 1 drops out, leaving 0x200.
    EXPECT_EQ(CKeldraDlg::ParseHex("10000000000000200"), 0x200);
    EXPECT_EQ(CKeldraDlg::ParseHex("8000000000000000"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(CKeldraDlg::ParseHex("ffffffffffffffff"), -1);
    EXPECT_EQ(CKeldraDlg::ParseHex("\x82\x4f"), 0) << "a double-byte digit is no digit";
}

TEST(FatTypeName, OneAndFourNameThemselvesEverythingElseIsFat32)
{
    EXPECT_EQ(CKeldraDlg::FatTypeName(1), "FAT12");
    EXPECT_EQ(CKeldraDlg::FatTypeName(4), "FAT16");
    EXPECT_EQ(CKeldraDlg::FatTypeName(11), "FAT32");
    // Unknown values get no error or empty name.
    EXPECT_EQ(CKeldraDlg::FatTypeName(0), "FAT32");
    EXPECT_EQ(CKeldraDlg::FatTypeName(0xFFFF), "FAT32");
}

}  // namespace
