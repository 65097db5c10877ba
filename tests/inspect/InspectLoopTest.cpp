// Volumes and tables of 4096-byte sectors, made through loop devices of
// that sector size (which needs root): the structures hold there as on
// 512-byte sectors.
#include <gtest/gtest.h>

#include <string>

#include "InspectedImage.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PartitionImages.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

std::int64_t Decimal(const StructureView& view, const char* name)
{
    const StructureRow* row = FindRow(view, name);
    return row == nullptr ? -1 : std::stoll(Utf8(row->value), nullptr, 0);
}

void ExpectNoProblem(const StructureView& view)
{
    for (const StructureRow& row : view.rows)
        EXPECT_TRUE(row.problem.IsEmpty()) << Utf8(row.name) << ": " << Utf8(row.problem) << "\n" << Dump(view);
}

// exFAT on a drive of 4096-byte sectors, formatted through a loop device of
// that sector size: the regions are 12 sectors of 4096 bytes, the checksum
// sector holds 1024 copies.
TEST(LargeSectors, ExFatBootRegionsAndRoot)
{
    if (!exfatimages::HaveTools())
        SKIP_OR_FAIL() << "exfatprogs or sfdisk is not installed";
    TempDir dir;
    const std::string image = dir.File("card.img");
    std::string reason;
    if (!exfatimages::MakeSuperfloppy4096(image, 64, "32K", reason))
        SKIP_OR_FAIL() << reason;
    CInspectedImage inspected(image, 4096);
    ASSERT_TRUE(inspected.Facts().layout.valid);
    for (int sector = 0; sector < 24; ++sector) {
        const StructureView view = inspected.Inspect(sector * 4096);
        EXPECT_TRUE(view.coversSector && CoversExactly(view, 4096)) << sector << "\n" << Dump(view);
        ExpectNoProblem(view);
    }
    const StructureView boot = inspected.Inspect(0);
    EXPECT_EQ(Decimal(boot, "BytesPerSectorShift"), 12);
    EXPECT_EQ(FindRow(boot, "ExcessSpace")->length, 4096U - 512U);
    const StructureView root = inspected.Inspect(inspected.Facts().layout.rootStart);
    EXPECT_EQ(root.kind, StructureKind::kExFatDirectory);
    EXPECT_TRUE(CoversExactly(root, 4096)) << Dump(root);
    ExpectNoProblem(root);
}

// A GUID partition table of 4096-byte sectors: the header at byte 4096, the
// array of 128 entries in four sectors, the backup at the last sector.
TEST(LargeSectors, GptHeadersAndEntries)
{
    if (!partitionimages::HaveTools())
        SKIP_OR_FAIL() << "sfdisk, mkfs.fat or mkfs.exfat is not installed";
    TempDir dir;
    const std::string image = dir.File("card.img");
    std::string reason;
    if (!partitionimages::MakeGpt4096(image, false, reason))
        SKIP_OR_FAIL() << reason;
    CInspectedImage inspected(image, 4096);
    const std::int64_t sectors = 8192;
    const StructureView header = inspected.Inspect(4096);
    ASSERT_EQ(header.kind, StructureKind::kGptHeader) << Dump(header);
    EXPECT_TRUE(CoversExactly(header, 4096));
    ExpectNoProblem(header);
    EXPECT_EQ(Decimal(header, "AlternateLBA"), sectors - 1);
    EXPECT_EQ(RowsEndingIn(header, "Reserved").back()->length, 4096U - 92U);
    const StructureView backup = inspected.Inspect((sectors - 1) * 4096);
    ASSERT_EQ(backup.kind, StructureKind::kGptHeader);
    EXPECT_TRUE(backup.backup);
    ExpectNoProblem(backup);
    // 32 entries a sector; the array's four sectors are all entries.
    const std::int64_t array = Decimal(header, "PartitionEntryLBA");
    for (std::int64_t lba = array; lba < array + 4; ++lba) {
        const StructureView entries = inspected.Inspect(lba * 4096);
        ASSERT_EQ(entries.kind, StructureKind::kGptEntries) << lba << "\n" << Dump(entries);
        EXPECT_TRUE(CoversExactly(entries, 4096)) << Dump(entries);
        ExpectNoProblem(entries);
    }
    const StructureView first = inspected.Inspect(array * 4096);
    EXPECT_EQ(Decimal(first, "Entry[0].StartingLBA"), 256);
    EXPECT_EQ(Utf8(FindRow(first, "Entry[0].PartitionName")->value), "\"exFAT 4K\"");
    EXPECT_NE(FindRow(first, "Entry[31].PartitionTypeGUID"), nullptr);
    // The partition's exFAT boot sector, in its own sectors of 4096 bytes.
    const StructureView boot = inspected.Inspect(256 * 4096);
    EXPECT_EQ(boot.kind, StructureKind::kExFatBootSector) << Dump(boot);
    EXPECT_TRUE(CoversExactly(boot, 4096));
}

}  // namespace
