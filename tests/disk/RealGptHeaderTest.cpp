// GPT headers that real tables can have and hand-made sectors cannot show
// whole: a table made by sfdisk on a small card and copied onto a larger
// one, and a header that fills its sector. sfdisk and, where it is
// installed, sgdisk say what they make of the same image.
#include <gtest/gtest.h>

#include <regex>

#include "disk/CFatDisk.h"
#include "tests/disk/ExpectPartitions.h"
#include "tests/disk/HeaderFaults.h"
#include "tests/disk/PartitionSectors.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PartitionImages.h"
#include "tests/support/SkipOrFail.h"

namespace {

using Kind = PartitionFaultKind;

struct RealGptCase {
    const char* name;
    bool (*make)(const std::string& path);
    PartitionScheme scheme;
    std::vector<HeaderFault> faults;
    std::vector<ExpectedPartition> rows;
    std::int64_t volumeStart;
    FatType volumeType;
    // sfdisk finds the GPT (else it shows the protective MBR alone), and
    // what its --verify and sgdisk -v print among their words.
    bool sfdiskFindsTheGpt;
    const char* sfdiskSays;
    const char* sgdiskSays;
};

void PrintTo(const RealGptCase& c, std::ostream* out)
{
    *out << c.name;
}

bool Grown(const std::string& path) { return partitionimages::MakeGrownGpt(path, false); }
bool GrownPrimaryCorrupted(const std::string& path) { return partitionimages::MakeGrownGpt(path, true); }

// The Windows-like table with a primary header of HeaderSize 512, the bytes
// from 92 on not zero, and its CRC over `crcBytes` of them.
bool HeaderOf512(const std::string& path, std::size_t crcBytes)
{
    if (!partitionimages::MakeWindowsLike(path))
        return false;
    std::vector<std::uint8_t> image = imagetools::ReadFile(path);
    std::vector<std::uint8_t> header(image.begin() + 512, image.begin() + 1024);
    sectors::PutLe32(header, 12, 512);
    for (std::size_t i = 92; i < header.size(); ++i)
        header[i] = static_cast<std::uint8_t>(i * 7 + 1) | 1;
    sectors::PutLe32(header, 16, 0);
    sectors::PutLe32(header, 16, partitionsectors::BitwiseCrc32(header, crcBytes));
    imagetools::PatchFile(path, 512, header);
    return true;
}
bool HeaderOf512WithItsCrc(const std::string& path) { return HeaderOf512(path, 512); }
bool HeaderOf512CrcOver92(const std::string& path) { return HeaderOf512(path, 92); }

const ExpectedPartition kGrownRow = {1, 1048576, 8388608, "Microsoft basic data", "Grown card", kFatType16};

const RealGptCase kCases[] = {
    {"GrownCard", Grown, PartitionScheme::kGptPrimary, {{Kind::kHeaderNotAtEnd, true}}, {kGrownRow}, 1048576,
     kFatType16, true, "The backup GPT table is not on the end of the device",
     "secondary header's self-pointer indicates that it doesn't reside"},
    // sfdisk and sgdisk look for the backup at the end alone, and so find no
    // table; the primary's AlternateLBA still names the backup.
    {"GrownCardPrimaryCorrupted", GrownPrimaryCorrupted, PartitionScheme::kGptBackup,
     {{Kind::kHeaderCrc, false}, {Kind::kHeaderNotAtEnd, true}}, {kGrownRow}, 1048576, kFatType16, false,
     "GPT PMBR size mismatch", "Creating new GPT entries"},
    {"HeaderOf512WithItsCrc", HeaderOf512WithItsCrc, PartitionScheme::kGptPrimary, {}, kWindowsLikePartitions, 17825792,
     kFatType32, true, "No errors detected", "No problems found"},
    {"HeaderOf512CrcOver92", HeaderOf512CrcOver92, PartitionScheme::kGptBackup, {{Kind::kHeaderCrc, false}},
     kWindowsLikePartitions, 17825792, kFatType32, true, "The primary GPT table is corrupt, but the backup appears OK",
     "Main header: ERROR"},
};

// A tool's stdout and stderr together.
std::string Said(const std::string& command, const std::string& image)
{
    std::string text;
    imagetools::Run({"sh", "-c", command + " \"$1\" 2>&1", "sh", image}, &text);
    return text;
}

struct ToolRow {
    std::int64_t start, size;  // sectors
    std::string name;
};

// The partitions of `sfdisk --json`: start and size in sectors, and the
// name where it has one.
std::vector<ToolRow> SfdiskRows(const std::string& json)
{
    std::vector<ToolRow> rows;
    const std::regex partition(R"re(\{[^{}]*"start":\s*(\d+),\s*"size":\s*(\d+)[^{}]*\})re");
    const std::regex name(R"re("name":\s*"([^"]*)")re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), partition); it != std::sregex_iterator(); ++it) {
        const std::string block = (*it)[0];
        std::smatch named;
        rows.push_back({std::stoll((*it)[1]), std::stoll((*it)[2]),
                        std::regex_search(block, named, name) ? named[1].str() : std::string()});
    }
    return rows;
}

class RealGptHeader : public testing::TestWithParam<RealGptCase> {
protected:
    void SetUp() override
    {
        if (!partitionimages::HaveTools())
            SKIP_OR_FAIL() << "sfdisk, mkfs.fat or mkfs.exfat is not installed";
        ASSERT_TRUE(GetParam().make(m_image)) << imagetools::LastFailure();
    }

    imagetools::TempDir m_dir;
    std::string m_image = m_dir.File("disk.img");
};

TEST_P(RealGptHeader, GivesTheTableTheToolsFindAndTheDefaultVolume)
{
    const RealGptCase& c = GetParam();
    CTestDeviceLayer devices;
    devices.AddImage(2, m_image);
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE2"));
    // The probe reads the table too: it finds the same volume.
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, c.volumeStart);
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.fatType, c.volumeType);

    DrivePartitions partitions;
    ASSERT_TRUE(disk.GetPartitions(partitions));
    EXPECT_EQ(partitions.table.scheme, c.scheme);
    EXPECT_EQ(HeaderFaultsOf(partitions.table), c.faults);
    ExpectSamePartitions(partitions, c.rows);
    EXPECT_EQ(devices.CountOpenHandles(), 0);

    // What sfdisk finds, row by row; where it finds no GPT, it lists the
    // protective MBR's one entry over the disk.
    std::string json;
    ASSERT_TRUE(imagetools::Run({"sfdisk", "--json", m_image}, &json)) << imagetools::LastFailure();
    const std::vector<ToolRow> toolRows = SfdiskRows(json);
    EXPECT_EQ(json.find("\"label\": \"gpt\"") != std::string::npos, c.sfdiskFindsTheGpt) << json;
    if (c.sfdiskFindsTheGpt) {
        ASSERT_EQ(toolRows.size(), c.rows.size()) << json;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(toolRows[i].start * 512, c.rows[i].start) << i;
            EXPECT_EQ(toolRows[i].size * 512, c.rows[i].size) << i;
            EXPECT_EQ(toolRows[i].name, c.rows[i].name) << i;
        }
    }
    const std::string verified = Said("sfdisk --verify", m_image);
    EXPECT_NE(verified.find(c.sfdiskSays), std::string::npos) << verified;
    if (imagetools::HaveTools({"sgdisk"})) {
        const std::string checked = Said("sgdisk -v", m_image);
        EXPECT_NE(checked.find(c.sgdiskSays), std::string::npos) << checked;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RealGptHeader, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
