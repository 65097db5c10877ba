// The master boot record, its chain of extended boot records, and the GUID
// partition table's protective MBR, headers and entry arrays on images that
// sfdisk makes at test time, compared with what sfdisk --json and sgdisk
// print for them.
#include <gtest/gtest.h>

#include <string>

#include "InspectedImage.h"
#include "ToolOutput.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PartitionImages.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;
using tooloutput::Lower;
using tooloutput::Match;
using tooloutput::Number;

// Base 0 lets stoll read a row shown in decimal as well as one shown with 0x. A missing row gives
// -1, which no sector number, size or type byte on the disk can equal.
std::int64_t Decimal(const StructureView& view, const std::string& name)
{
    const StructureRow* row = FindRow(view, name);
    return row == nullptr ? -1 : std::stoll(Utf8(row->value), nullptr, 0);
}

// A missing row yields a text that names it, so a failed comparison prints which row was absent
// instead of an empty string.
std::string Value(const StructureView& view, const std::string& name)
{
    const StructureRow* row = FindRow(view, name);
    return row == nullptr ? "(no row " + name + ")" : Utf8(row->value);
}

void ExpectNoProblem(const StructureView& view)
{
    // EXPECT rather than ASSERT, so one run reports all rows with a problem, each with the dump of
    // the whole structure.
    for (const StructureRow& row : view.rows)
        EXPECT_TRUE(row.problem.IsEmpty()) << Utf8(row.name) << ": " << Utf8(row.problem) << "\n" << Dump(view);
}

// The n-th partition object of sfdisk --json, from 0.
std::string Partition(const std::string& json, int n)
{
    // The search starts at the key, because the braces before it belong to the enclosing objects.
    // The loop steps over n + 1 opening braces: for n = 1 it stops at the second one after the
    // key. With too few partitions the result is empty. The object ends at the first closing
    // brace, so it must hold no nested object.
    std::size_t at = json.find("\"partitions\"");
    for (int i = 0; i <= n && at != std::string::npos; ++i)
        at = json.find('{', at + 1);
    if (at == std::string::npos)
        return {};
    return json.substr(at, json.find('}', at) - at);
}

TEST(RealPartitionImage, MasterAndExtendedBootRecordsAgreeWithSfdisk)
{
    if (!partitionimages::HaveTools())
        SKIP_OR_FAIL() << "sfdisk, mkfs.fat or mkfs.exfat is not installed";
    TempDir dir;
    const std::string path = dir.File("card.img");
    ASSERT_TRUE(partitionimages::MakeMbrWithLogical(path)) << imagetools::LastFailure();
    std::string json;
    ASSERT_TRUE(imagetools::Run({"sfdisk", "--json", path}, &json)) << imagetools::LastFailure();
    CInspectedImage image(path);
    const StructureView mbr = image.Inspect(0);
    ASSERT_EQ(mbr.kind, StructureKind::kMbr) << Dump(mbr);
    EXPECT_TRUE(CoversExactly(mbr, 512));
    ExpectNoProblem(mbr);
    // The row is lowered because the pattern takes just lower-case hex digits from sfdisk's text.
    EXPECT_EQ(Lower(Value(mbr, "UniqueMBRDiskSignature")), Match(json, "\"id\": \"(0x[0-9a-f]+)\""));
    // The primary entries are sfdisk's first two partitions.
    for (int i = 0; i < 2; ++i) {
        const std::string p = Partition(json, i);
        const std::string prefix = "PartitionRecord[" + std::to_string(i) + "].";
        EXPECT_EQ(Decimal(mbr, prefix + "StartingLBA"), Number(p, "\"start\": (\\d+)")) << p;
        EXPECT_EQ(Decimal(mbr, prefix + "SizeInLBA"), Number(p, "\"size\": (\\d+)")) << p;
        // sfdisk prints the type in hex without a 0x prefix, so base 16 is given outright: "c" is
        // 12, and base 0 would throw on it.
        EXPECT_EQ(Decimal(mbr, prefix + "OSType"), std::stoll(Match(p, "\"type\": \"([0-9a-f]+)\""), nullptr, 16)) << p;
    }
    // Each logical partition sits in an extended boot record of the chain,
    // placed from the record; the record's link from the extended partition.
    const std::int64_t extended = Number(Partition(json, 1), "\"start\": (\\d+)");
    // The first extended boot record lies in the extended partition's own first sector, so the
    // chain starts there.
    std::int64_t record = extended;
    // sfdisk lists the logical partitions after the two primary entries, so they are objects 2 and
    // 3.
    for (int i = 2; i < 4; ++i) {
        const StructureView ebr = image.Inspect(record * 512);
        ASSERT_EQ(ebr.kind, StructureKind::kExtendedBootRecord) << record << "\n" << Dump(ebr);
        EXPECT_TRUE(CoversExactly(ebr, 512));
        ExpectNoProblem(ebr);
        const std::string p = Partition(json, i);
        // A logical partition's start counts from the record that describes it. With a record at
        // sector 10240 and a stored start of 2048, the partition begins at 12288, the absolute
        // number that sfdisk prints.
        EXPECT_EQ(record + Decimal(ebr, "PartitionRecord[0].StartingLBA"), Number(p, "\"start\": (\\d+)")) << p;
        EXPECT_EQ(Decimal(ebr, "PartitionRecord[0].SizeInLBA"), Number(p, "\"size\": (\\d+)")) << p;
        EXPECT_EQ(Decimal(ebr, "PartitionRecord[0].OSType"), std::stoll(Match(p, "\"type\": \"([0-9a-f]+)\""), nullptr, 16));
        const std::int64_t link = Decimal(ebr, "PartitionRecord[1].StartingLBA");
        // The last record of the chain has no successor, so its second entry has type 0. The link
        // computed after it is not followed, since the loop ends here.
        if (i == 3) {
            EXPECT_EQ(Decimal(ebr, "PartitionRecord[1].OSType"), 0);
        }
        // Links count from the start of the extended partition, not from the current record. With
        // the extended partition at 10240 and a link of 6144, the next record is at 16384; adding
        // to the current record would go wrong from the third record on.
        record = extended + link;
    }
    // The second logical partition's boot sector is decoded as its volume's.
    const StructureView second = image.Inspect(Number(Partition(json, 3), "\"start\": (\\d+)") * 512);
    EXPECT_EQ(second.kind, StructureKind::kFatBootSector) << Dump(second);
    EXPECT_EQ(Value(second, "BS_VolID"), "0x66666666");
}

// Builds a fresh image in its own directory for each test, so the test that patches a header
// cannot disturb the other. A skip or a failed ASSERT in SetUp keeps the test body from running.
class RealGptImage : public testing::Test {
protected:
    void SetUp() override
    {
        if (!partitionimages::HaveTools())
            SKIP_OR_FAIL() << "sfdisk, mkfs.fat or mkfs.exfat is not installed";
        ASSERT_TRUE(partitionimages::MakeWindowsLike(m_path)) << imagetools::LastFailure();
        ASSERT_TRUE(imagetools::Run({"sfdisk", "--json", m_path}, &m_json)) << imagetools::LastFailure();
    }

    TempDir m_dir;
    // Its initialiser calls m_dir, so m_dir has to stay declared above it.
    std::string m_path = m_dir.File("card.img");
    std::string m_json;
};

TEST_F(RealGptImage, HeadersAndEntriesAgreeWithSfdiskAndSgdisk)
{
    CInspectedImage image(m_path);
    // 143360 sectors of 512 bytes are 70 MiB. The backup header sits in the last one, 143359.
    const std::int64_t sectors = 143360;
    const StructureView protective = image.Inspect(0);
    ASSERT_EQ(protective.kind, StructureKind::kProtectiveMbr) << Dump(protective);
    ExpectNoProblem(protective);
    // The protective entry covers the disk from sector 1 to its end, all but the MBR itself.
    EXPECT_EQ(Decimal(protective, "PartitionRecord[0].SizeInLBA"), sectors - 1);

    for (const std::int64_t lba : {std::int64_t{1}, sectors - 1}) {
        const StructureView header = image.Inspect(lba * 512);
        ASSERT_EQ(header.kind, StructureKind::kGptHeader) << Dump(header);
        EXPECT_EQ(header.backup, lba != 1);
        EXPECT_TRUE(CoversExactly(header, 512));
        ExpectNoProblem(header);
        // The quote before id in the pattern keeps it from matching inside "uuid", so this is the
        // table's identifier and not a partition's. Both sides are lowered because GUIDs may be
        // printed in either case.
        EXPECT_EQ(Lower(Value(header, "DiskGUID")), Lower(Match(m_json, "\"id\": \"([0-9A-F-]+)\"")));
        EXPECT_EQ(Decimal(header, "FirstUsableLBA"), Number(m_json, "\"firstlba\": (\\d+)"));
        EXPECT_EQ(Decimal(header, "LastUsableLBA"), Number(m_json, "\"lastlba\": (\\d+)"));
        // Each header records its own position, so this differs between the two copies while the
        // usable range above is the same.
        EXPECT_EQ(Decimal(header, "MyLBA"), lba);
    }
    // The entries of the first array sector, primary and backup alike.
    const std::int64_t backupArray = Decimal(image.Inspect((sectors - 1) * 512), "PartitionEntryLBA");
    for (const std::int64_t lba : {std::int64_t{2}, backupArray}) {
        const StructureView entries = image.Inspect(lba * 512);
        ASSERT_EQ(entries.kind, StructureKind::kGptEntries) << Dump(entries);
        EXPECT_TRUE(CoversExactly(entries, 512));
        ExpectNoProblem(entries);
        for (int i = 0; i < 2; ++i) {
            const std::string p = Partition(m_json, i);
            const std::string prefix = "Entry[" + std::to_string(i) + "].";
            EXPECT_EQ(Lower(Value(entries, prefix + "PartitionTypeGUID")), Lower(Match(p, "\"type\": \"([0-9A-F-]+)\"")));
            EXPECT_EQ(Lower(Value(entries, prefix + "UniquePartitionGUID")), Lower(Match(p, "\"uuid\": \"([0-9A-F-]+)\"")));
            EXPECT_EQ(Decimal(entries, prefix + "StartingLBA"), Number(p, "\"start\": (\\d+)"));
            // EndingLBA is inclusive: a start of 2048 and a size of 4096 end at 6143.
            EXPECT_EQ(Decimal(entries, prefix + "EndingLBA"), Number(p, "\"start\": (\\d+)") + Number(p, "\"size\": (\\d+)") - 1);
            // The row shows the name between quotes, which the pattern leaves out of its group, so
            // they are put back.
            EXPECT_EQ(Value(entries, prefix + "PartitionName"), "\"" + Match(p, "\"name\": \"([^\"]*)\"") + "\"");
        }
    }
    // sgdisk is an optional second witness. Without it the test ends here on what sfdisk
    // confirmed.
    if (!imagetools::HaveTools({"sgdisk"}))
        return;
    std::string printed;
    std::string first;
    ASSERT_TRUE(imagetools::Run({"sgdisk", "-p", m_path}, &printed));
    // sgdisk counts partitions from 1, so its number 1 is Entry[0] below.
    ASSERT_TRUE(imagetools::Run({"sgdisk", "-i", "1", m_path}, &first));
    const StructureView header = image.Inspect(512);
    EXPECT_EQ(Lower(Value(header, "DiskGUID")), Lower(Match(printed, "Disk identifier \\(GUID\\): ([0-9A-F-]+)")));
    EXPECT_EQ(Decimal(header, "FirstUsableLBA"), Number(printed, "First usable sector is (\\d+)"));
    EXPECT_EQ(Decimal(header, "LastUsableLBA"), Number(printed, "last usable sector is (\\d+)"));
    EXPECT_EQ(Decimal(header, "NumberOfPartitionEntries"), Number(printed, "holds up to (\\d+) entries"));
    const StructureView entries = image.Inspect(2 * 512);
    EXPECT_EQ(Lower(Value(entries, "Entry[0].UniquePartitionGUID")), Lower(Match(first, "Partition unique GUID: ([0-9A-F-]+)")));
    // sgdisk prints the flags in bare hex. The two are compared as text, so the number of digits
    // has to agree too.
    EXPECT_EQ(Value(entries, "Entry[0].Attributes"), "0x" + Match(first, "Attribute flags: ([0-9a-f]+)"));
}

// A byte of the disk GUID changed in the primary header: its CRC no longer
// matches, and the row says what is stored and what the header's bytes give.
TEST_F(RealGptImage, ABrokenHeaderShowsItsStoredAndComputedCrc)
{
    std::vector<std::uint8_t> header = imagetools::ReadFile(m_path);
    // Dropping the MBR makes index 0 the header's first byte. The 92 bytes kept are the standard
    // header, the span that its CRC covers.
    header.erase(header.begin(), header.begin() + 512);
    header.resize(92);
    // The stored CRC is little-endian at offset 16: bytes 78 56 34 12 give 0x12345678. The top
    // byte is widened before its shift so that it cannot run into an int's sign bit. This must be
    // read before the field is zeroed below.
    const std::uint32_t stored = header[16] | header[17] << 8 | header[18] << 16 | static_cast<std::uint32_t>(header[19]) << 24;
    // The same flipped bit goes into the copy and into the image, so the CRC computed here is over
    // the bytes the inspector will read.
    header[56] ^= 0x01;
    imagetools::PatchFile(m_path, 512 + 56, {header[56]});
    // A plain bitwise CRC-32, apart from the program's table: the header
    // with its own CRC field as zero.
    header[16] = header[17] = header[18] = header[19] = 0;
    // The usual reflected CRC-32: it starts with all ones, takes the low bit first and is inverted
    // at the end. Leaving out either inversion would give another value.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : header) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320 : 0);
    }
    crc = ~crc;
    // Opened after the patch, so nothing read earlier can hide the changed byte.
    CInspectedImage image(m_path);
    const StructureView view = image.Inspect(512);
    const StructureRow* row = FindRow(view, "HeaderCRC32");
    ASSERT_NE(row, nullptr) << Dump(view);
    char expected[64];
    // The Japanese text reads "recorded value" and "computed value". Both numbers are padded to
    // eight hex digits, since the whole message is compared.
    std::snprintf(expected, sizeof expected, "記録値 0x%08x、計算値 0x%08x", stored, crc);
    EXPECT_EQ(Utf8(row->problem), expected);
    // The backup is untouched.
    ExpectNoProblem(image.Inspect(143359 * 512));
}

}  // namespace
