/*
 * Checks CString through its public interface: printf-style formatting with the Windows %I64
 * length modifier, copies that behave as separate values, raw bytes kept by an explicit length,
 * and slices cut to the text's range. Each test builds its own strings, so the tests share no
 * state and can run in any order. Expected texts are written out as literals, so a change in the
 * output shows directly.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/text/CString.h"

TEST(CStringFormat, SixtyFourBitConversions)
{
    EXPECT_EQ(CString::Format("%I64d", std::int64_t{-1}), "-1");
    EXPECT_EQ(CString::Format("%I64d", std::int64_t{1} << 40), "1099511627776");
    EXPECT_EQ(CString::Format("%I64x", std::int64_t{0xABCDEF0123}), "abcdef0123");
    EXPECT_EQ(CString::Format("%08I64x", std::int64_t{0x1F0}), "000001f0");
    // The width 8 is a minimum: 1 << 32 needs nine hex digits, and all nine are kept.
    EXPECT_EQ(CString::Format("%08I64x", std::int64_t{1} << 32), "100000000");
    EXPECT_EQ(CString::Format("%08I64x", std::int64_t{-1}), "ffffffffffffffff");
    EXPECT_EQ(CString::Format("%s %I64d-%I64d", "FAT1", std::int64_t{0}, std::int64_t{255}), "FAT1 0-255");
    EXPECT_EQ(CString::Format("Clst:%I64d Sect:%I64d", std::int64_t{2}, std::int64_t{0}), "Clst:2 Sect:0");
}

TEST(CStringFormat, OrdinaryConversionsAndPercent)
{
    EXPECT_EQ(CString::Format("%4x|%5d|%9x|%7u", 0xfffu, 3, 0xffffffffu, 3000000000u), " fff|    3| ffffffff|3000000000");
    EXPECT_EQ(CString::Format("%02d/%02d/%02d", 2011, 4, 7), "2011/04/07");
    EXPECT_EQ(CString::Format("100%% %s", "done"), "100% done");
    EXPECT_EQ(CString::Format("PHYSICALDRIVE%d", 9), "PHYSICALDRIVE9");
    EXPECT_EQ(CString::Format("%s", ""), "");
}

TEST(CStringValue, CopiesDoNotShareChanges)
{
    CString a = "abc";
    CString b = a;
    b += "def";
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "abcdef");
    a += 'x';
    EXPECT_EQ(a, "abcx");
    EXPECT_EQ(b, "abcdef");
}

TEST(CStringValue, HoldsAnyBytesIncludingZero)
{
    const char bytes[] = {'\x82', '\xa0', '\0', '\xff'};
    const CString text(bytes, sizeof bytes);
    // The length counts bytes, so the zero at index 2 does not end the text.
    EXPECT_EQ(text.GetLength(), 4);
    EXPECT_EQ(text.View(), std::string_view(bytes, sizeof bytes));
}

TEST(CStringValue, SlicesStayInRange)
{
    const CString text = "PHYSICALDRIVE3";
    EXPECT_EQ(text.Left(8), "PHYSICAL");
    EXPECT_EQ(text.Left(99), "PHYSICALDRIVE3");
    EXPECT_EQ(text.Left(-1), "");
    EXPECT_EQ(text.Mid(13), "3");
    EXPECT_EQ(text.Mid(14), "");
    EXPECT_EQ(text.Mid(99, 2), "");
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString(nullptr), "");
}
