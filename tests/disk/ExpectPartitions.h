#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "disk/CFatDisk.h"

// A row of a drive's partition table as a case expects it, and the file
// system the probe finds there (0: none).
struct ExpectedPartition {
    int number;
    std::int64_t start, size;
    const char* typeName;
    const char* name;
    FatType fileSystem;
};

// Every row of the drive's table and the file system at each against the
// ones expected, each failure named by its row.
inline void ExpectSamePartitions(const DrivePartitions& partitions, const std::vector<ExpectedPartition>& expected)
{
    ASSERT_EQ(partitions.table.rows.size(), expected.size());
    ASSERT_EQ(partitions.fileSystems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PartitionRow& row = partitions.table.rows[i];
        EXPECT_EQ(row.number, expected[i].number) << i;
        EXPECT_EQ(row.start, expected[i].start) << i;
        EXPECT_EQ(row.size, expected[i].size) << i;
        EXPECT_EQ(row.typeName, expected[i].typeName) << i;
        EXPECT_EQ(row.name, expected[i].name) << i;
        EXPECT_EQ(partitions.fileSystems[i], expected[i].fileSystem) << i;
    }
}

// The two rows of partitionimages::MakeWindowsLike, from its recipe: the
// reserved partition, and FAT32 in the basic data partition.
inline const std::vector<ExpectedPartition> kWindowsLikePartitions = {
    {1, 1048576, 16777216, "Microsoft reserved", "Microsoft reserved partition", 0},
    {2, 17825792, 50331648, "Microsoft basic data", "Basic data partition", kFatType32}};
