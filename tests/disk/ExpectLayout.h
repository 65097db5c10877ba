/*
 * Compares two layout records field by field with gtest checks, so that tests of different volumes
 * share one comparison.
 */
#pragma once

#include <gtest/gtest.h>

#include "disk/FatLayout.h"

// Every field of a layout against the one expected, each failure named.
inline void ExpectSameLayout(const FatLayout& layout, const FatLayout& expected)
{
    // EXPECT rather than ASSERT, so a wrong first field does not hide the others and one run shows
    // the whole difference.
    EXPECT_EQ(layout.valid, expected.valid);
    EXPECT_EQ(layout.fatType, expected.fatType);
    EXPECT_EQ(layout.fat1Start, expected.fat1Start);
    EXPECT_EQ(layout.fatSize, expected.fatSize);
    EXPECT_EQ(layout.fat2Start, expected.fat2Start);
    EXPECT_EQ(layout.fatEnd, expected.fatEnd);
    EXPECT_EQ(layout.rootStart, expected.rootStart);
    EXPECT_EQ(layout.rootSize, expected.rootSize);
    EXPECT_EQ(layout.rootCluster, expected.rootCluster);
    EXPECT_EQ(layout.dataStart, expected.dataStart);
    EXPECT_EQ(layout.dataSize, expected.dataSize);
    EXPECT_EQ(layout.clusterSize, expected.clusterSize);
    EXPECT_EQ(layout.tailSlack, expected.tailSlack);
}
