// exFAT's boot regions and root directory on volumes that mkfs.exfat makes
// at test time, compared with what dump.exfat prints for them; and the
// entry sets the tests' own writer adds, checked against the sums it
// computes on its own.
#include <gtest/gtest.h>

#include <string>

#include "InspectedImage.h"
#include "ToolOutput.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;
using tooloutput::Lower;
using tooloutput::Match;
using tooloutput::Number;

struct ExFatCase {
    const char* name;
    bool card;  // behind a master boot record at sector 2048
    int megabytes;
    const char* clusterSize;
    bool sampleFiles;
    friend void PrintTo(const ExFatCase& c, std::ostream* out) { *out << c.name; }
};

const ExFatCase kExFatCases[] = {
    {"Superfloppy4K", false, 16, "4K", true},
    {"Superfloppy512", false, 16, "512", false},
    {"Superfloppy128K", false, 64, "128K", true},
    {"Card32K", true, 48, "32K", true},
};

class RealExFatImage : public testing::TestWithParam<ExFatCase> {
protected:
    void SetUp() override
    {
        if (!exfatimages::HaveTools())
            SKIP_OR_FAIL() << "exfatprogs or sfdisk is not installed";
        const ExFatCase& c = GetParam();
        if (c.card) {
            ASSERT_TRUE(exfatimages::MakeCard(m_image, m_volume, c.megabytes, c.clusterSize)) << imagetools::LastFailure();
            m_start = 2048 * 512;
        } else {
            ASSERT_TRUE(exfatimages::MakeSuperfloppy(m_image, c.megabytes, c.clusterSize)) << imagetools::LastFailure();
            m_volume = m_image;
        }
        if (c.sampleFiles) {
            ASSERT_TRUE(exfatimages::AddSampleFiles(m_image, m_start));
            // dump.exfat reads the volume alone; give it the files too.
            if (c.card) {
                ASSERT_TRUE(imagetools::Run({"dd", "if=" + m_image, "of=" + m_volume, "bs=512", "skip=2048", "status=none"}));
            }
        }
        ASSERT_TRUE(imagetools::Run({"dump.exfat", m_volume}, &m_dump)) << imagetools::LastFailure();
    }

    TempDir m_dir;
    std::string m_image = m_dir.File("card.img");
    std::string m_volume = m_dir.File("volume.img");
    std::int64_t m_start = 0;
    std::string m_dump;
};

std::int64_t Decimal(const StructureView& view, const char* name)
{
    const StructureRow* row = FindRow(view, name);
    return row == nullptr ? -1 : std::stoll(Utf8(row->value), nullptr, 0);
}

void ExpectNoProblem(const StructureView& view, const char* except = "")
{
    for (const StructureRow& row : view.rows) {
        if (row.name != except) {
            EXPECT_TRUE(row.problem.IsEmpty()) << Utf8(row.name) << ": " << Utf8(row.problem) << "\n" << Dump(view);
        }
    }
}

TEST_P(RealExFatImage, BootRegionsAgreeWithDumpExFat)
{
    CInspectedImage image(m_image);
    ASSERT_TRUE(image.Facts().layout.valid);
    const StructureView boot = image.Inspect(m_start);
    ASSERT_EQ(boot.kind, StructureKind::kExFatBootSector) << Dump(boot);
    EXPECT_TRUE(CoversExactly(boot, 512));
    ExpectNoProblem(boot, "PercentInUse");
    EXPECT_EQ(Decimal(boot, "VolumeLength"), Number(m_dump, "Volume Length\\(sectors\\):\\s+(\\d+)"));
    EXPECT_EQ(Decimal(boot, "FatOffset"), Number(m_dump, "FAT Offset\\(sector offset\\):\\s+(\\d+)"));
    EXPECT_EQ(Decimal(boot, "FatLength"), Number(m_dump, "FAT Length\\(sectors\\):\\s+(\\d+)"));
    EXPECT_EQ(Decimal(boot, "ClusterHeapOffset"), Number(m_dump, "Cluster Heap Offset \\(sector offset\\):\\s+(\\d+)"));
    EXPECT_EQ(Decimal(boot, "ClusterCount"), Number(m_dump, "Cluster Count:\\s+(\\d+)"));
    EXPECT_EQ(Decimal(boot, "FirstClusterOfRootDirectory"), Number(m_dump, "Root Cluster \\(cluster offset\\):\\s+(\\d+)"));
    EXPECT_EQ(Lower(Utf8(FindRow(boot, "VolumeSerialNumber")->value)), Lower(Match(m_dump, "Volume Serial:\\s+(0x[0-9a-fA-F]+)")));
    EXPECT_EQ(Decimal(boot, "BytesPerSectorShift"), Number(m_dump, "Sector Size Bits:\\s+(\\d+)"));
    EXPECT_EQ(Decimal(boot, "SectorsPerClusterShift"), Number(m_dump, "Sector per Cluster bits:\\s+(\\d+)"));
    // The bitmap's count in PercentInUse's meaning is dump.exfat's; the
    // tests' writer leaves the percentage as mkfs.exfat wrote it, which is
    // marked once the files make it another.
    const std::int64_t total = Number(m_dump, "Total Clusters:\\s+(\\d+)");
    const std::int64_t used = total - Number(m_dump, "Free Clusters:\\s+(\\d+)");
    const StructureRow* percent = FindRow(boot, "PercentInUse");
    EXPECT_NE(Utf8(percent->meaning).find(" " + std::to_string(used) + " "), std::string::npos) << Utf8(percent->meaning);
    const std::int64_t stored = Decimal(boot, "PercentInUse");
    const bool right = stored == used * 100 / total || stored == (used * 200 + total) / (2 * total);
    EXPECT_EQ(percent->problem.IsEmpty(), right) << Utf8(percent->problem);

    // Every sector of both regions: covered, and nothing marked on a volume
    // just made, the checksum sectors and the backup's comparison included.
    for (int sector = 1; sector < 24; ++sector) {
        const StructureView view = image.Inspect(m_start + sector * 512);
        EXPECT_TRUE(view.coversSector && CoversExactly(view, 512)) << sector << "\n" << Dump(view);
        EXPECT_EQ(view.backup, sector >= 12) << sector;
        ExpectNoProblem(view);
    }
    EXPECT_EQ(image.Inspect(m_start + 11 * 512).kind, StructureKind::kExFatBootChecksum);
    EXPECT_EQ(image.Inspect(m_start + 9 * 512).kind, StructureKind::kExFatOemParameters);
}

TEST_P(RealExFatImage, RootDirectoryAgreesWithDumpExFat)
{
    CInspectedImage image(m_image);
    const FatLayout layout = image.Facts().layout;
    ASSERT_TRUE(layout.valid);
    const StructureView root = image.Inspect(layout.rootStart);
    ASSERT_EQ(root.kind, StructureKind::kExFatDirectory) << Dump(root);
    EXPECT_TRUE(CoversExactly(root, 512)) << Dump(root);
    ExpectNoProblem(root);
    // The label, the bitmap and the up-case table, in the order mkfs.exfat writes them.
    EXPECT_EQ(Utf8(FindRow(root, "VolumeLabel")->value), "\"" + Match(m_dump, "Volume label:\\s+([^\\n]*)") + "\"");
    const auto clusters = RowsEndingIn(root, "FirstCluster");
    const auto lengths = RowsEndingIn(root, "DataLength");
    ASSERT_GE(clusters.size(), 2U);
    ASSERT_GE(lengths.size(), 2U);
    EXPECT_EQ(Utf8(clusters[0]->value), Match(m_dump, "Bitmap start cluster:\\s+(\\d+)"));
    EXPECT_EQ(Utf8(lengths[0]->value), Match(m_dump, "Bitmap size:\\s+(\\d+)"));
    EXPECT_EQ(Utf8(clusters[1]->value), Match(m_dump, "Upcase table start cluster:\\s+(\\d+)"));
    EXPECT_EQ(Utf8(lengths[1]->value), Match(m_dump, "Upcase table size:\\s+(\\d+)"));
    if (!GetParam().sampleFiles)
        return;
    // The writer's files, their sets summed by the writer itself.
    std::vector<std::string> names;
    for (const StructureRow& row : root.rows)
        if (row.name == "Name")
            names.push_back(Utf8(row.value));
    EXPECT_EQ(names, (std::vector<std::string>{"\"Long file name.txt\"", "\"日本語のファイル.txt\"", "\"Sub directory\"",
                                               "\"deleted me.bak\""}));
}

INSTANTIATE_TEST_SUITE_P(Images, RealExFatImage, testing::ValuesIn(kExFatCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
