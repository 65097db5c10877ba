// Texts cut to their cells with a mark, so that a cut number never passes
// for a whole one and a path keeps the name at its end.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog/terminal/CCellGrid.h"
#include "platform/dialog/terminal/TextCut.h"

namespace {

std::string Utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t ch : text)
        AppendUtf8(out, ch);
    return out;
}

std::string Middle(const char* utf8, int width)
{
    return Utf8(ElideMiddle(Utf8ToUtf32(utf8), width));
}

std::string End(const char* utf8, int width)
{
    return Utf8(CutEnd(Utf8ToUtf32(utf8), width));
}

std::string Start(const char* utf8, int width)
{
    return Utf8(CutStart(Utf8ToUtf32(utf8), width));
}

TEST(TextCut, ElideMiddleKeepsBothEndsTheEndTakingTheLargerHalf)
{
    EXPECT_EQ(Middle("1,099,511,627,776", 17), "1,099,511,627,776");
    EXPECT_EQ(Middle("1,099,511,627,776", 30), "1,099,511,627,776");
    EXPECT_EQ(Middle("1,099,511,627,776", 11), "1,099~7,776");
    EXPECT_EQ(Middle("1,099,511,627,776", 12), "1,099~27,776");
    EXPECT_EQ(Middle("/DCIM/100CANON/IMG_0001.JPG", 16), "/DCIM/1~0001.JPG");
    EXPECT_EQ(Middle("abc", 1), "~");
    EXPECT_EQ(Middle("abc", 0), "");
}

TEST(TextCut, WideCharactersAreNeverHalved)
{
    // ループ is six cells; in five the mark takes one and the rest take two each.
    EXPECT_EQ(Middle("ループ", 6), "ループ");
    EXPECT_EQ(Middle("ループ", 5), "ル~プ");
    EXPECT_EQ(Middle("交差リンク", 6), "交~ク");
    EXPECT_LE(TextWidth(ElideMiddle(U"交差リンク", 4)), 4);
    EXPECT_EQ(End("交差リンク", 6), "交差~");
    EXPECT_EQ(Start("交差リンク", 6), "~ンク");
}

TEST(TextCut, CutEndAndCutStartKeepOneEnd)
{
    EXPECT_EQ(End("4,294,967,295", 13), "4,294,967,295");
    EXPECT_EQ(End("4,294,967,295", 11), "4,294,967,~");
    EXPECT_EQ(Start("4,294,967,295", 11), "~94,967,295");
    EXPECT_EQ(End("abc", 1), "~");
    EXPECT_EQ(Start("abc", 0), "");
}

}  // namespace
