/*
 * Pins ReadLe16 and ReadLe32 to low byte first, without sign extension for bytes of 0x80 and above
 * (0x80 0x81 gives 0x8180), and to starts one byte into a buffer, where 0x34 0x12 reads as 0x1234.
 */
#include <gtest/gtest.h>

#include "disk/bytes/LittleEndian.h"

TEST(LittleEndian, ReadsUnsignedBytesLowFirst)
{
    const std::uint8_t signature[] = {0x55, 0xAA};
    const std::uint8_t lba8192[] = {0x00, 0x20, 0x00, 0x00};
    const std::uint8_t allSet[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t highBytes[] = {0x80, 0x81, 0xFE, 0x90};
    const std::uint8_t unaligned[] = {0x00, 0x34, 0x12, 0x78, 0x56};
    EXPECT_EQ(ReadLe16(signature), 0xAA55);
    EXPECT_EQ(ReadLe32(lba8192), 8192U);
    EXPECT_EQ(ReadLe16(allSet), 0xFFFF);
    EXPECT_EQ(ReadLe32(allSet), 0xFFFFFFFFU);
    EXPECT_EQ(ReadLe16(highBytes), 0x8180);
    EXPECT_EQ(ReadLe32(highBytes), 0x90FE8180U);
    EXPECT_EQ(ReadLe16(unaligned + 1), 0x1234);
    EXPECT_EQ(ReadLe32(unaligned + 1), 0x56781234U);
}
