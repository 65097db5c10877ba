#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "disk/CFatDisk.h"
#include "render/DirEntries.h"
#include "render/ExFatEntries.h"
#include "render/FatEntries.h"
#include "render/PageText.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

// Pages of real images made by mkfs.fat and mtools, against golden texts in
// tests/render/golden: the page bytes exactly as the dump edit receives them
// (code page 932, rows joined by CR LF, no break after the last row).
// MORVANE_UPDATE_GOLDEN=1 rewrites the files instead and fails, naming each
// file it wrote, so that an update run can never pass for a checked one;
// check every byte of a rewritten file by hand before committing it.

namespace {

struct GoldenCase {
    const char* name;
    const char* mkfsArguments;  // type and size
};

// Files with long names (Japanese among them), a subdirectory, a file of
// several clusters and a deleted file, all with fixed times. mtools writes
// no code page 932 short names, so the Japanese file gets the short name
// Windows would give it, 日本語~1.TXT, patched in below.
std::string MakeImageScript(const std::string& dir, const char* mkfsArguments)
{
    return "cd '" + dir + "'\n"
           "export MTOOLS_SKIP_CHECK=1 TZ=UTC LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=1302220798\n"
           "mkfs.fat -C img " + mkfsArguments + " --invariant -i 1234abcd -n MORVANE >/dev/null\n"
           "printf 'hello\\n' > a; touch -d '2011-04-07 23:59:58' a\n"
           "head -c 5000 /dev/zero > big; touch -d '2011-04-08 10:04:00' big\n"
           "mcopy -m -i img a '::README.TXT'\n"
           "mcopy -m -i img a '::Long file name.txt'\n"
           "mcopy -m -i img a '::\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab.txt'\n"
           "mmd -i img '::Sub directory'\n"
           "mcopy -m -i img a '::deleted me.bak'\n"
           "mcopy -m -i img big '::BIG.BIN'\n"
           "mdel -i img '::deleted me.bak'\n";
}

std::uint8_t ShortNameChecksum(const std::uint8_t* name11)
{
    std::uint8_t sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name11[i]);
    return sum;
}

// Gives the entry that mtools named "________TXT" the Shift_JIS short name,
// and its long-name pieces (the entries right before it) the new checksum.
void PatchJapaneseShortName(const std::string& image, std::int64_t rootAddress)
{
    const std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    const std::vector<std::uint8_t> root(bytes.begin() + rootAddress, bytes.begin() + rootAddress + 512);
    const std::uint8_t mtoolsName[] = "________TXT";
    const std::vector<std::uint8_t> name = {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, '~', '1', 'T', 'X', 'T'};
    for (std::size_t entry = 0; entry < root.size(); entry += 32) {
        if (std::memcmp(root.data() + entry, mtoolsName, 11) != 0)
            continue;
        imagetools::PatchFile(image, rootAddress + static_cast<std::int64_t>(entry), name);
        const std::uint8_t checksum = ShortNameChecksum(name.data());
        for (std::size_t piece = entry; piece >= 32 && root[piece - 32 + 11] == 0x0F; piece -= 32)
            imagetools::PatchFile(image, rootAddress + static_cast<std::int64_t>(piece - 32 + 13), {checksum});
        return;
    }
    ADD_FAILURE() << "mtools wrote no ________TXT entry";
}

std::string GoldenPath(const std::string& name)
{
    return std::string(MORVANE_GOLDEN_DIR) + "/" + name + ".txt";
}

void ExpectGolden(const std::string& name, const CString& page)
{
    const std::string path = GoldenPath(name);
    if (std::getenv("MORVANE_UPDATE_GOLDEN") != nullptr) {
        imagetools::WriteFile(path, std::vector<std::uint8_t>(page.View().begin(), page.View().end()));
        ADD_FAILURE() << "wrote " << path << " (MORVANE_UPDATE_GOLDEN is set): compare it by hand, then run again without";
        return;
    }
    const std::vector<std::uint8_t> golden = imagetools::ReadFile(path);
    EXPECT_EQ(page.View(), std::string(golden.begin(), golden.end())) << "golden text " << path;
}

class GoldenPage : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPage, RootDirectoryAndFirstFatSectorReadAsTheGoldenTexts)
{
    if (!imagetools::HaveTools({"mkfs.fat", "mcopy", "mmd", "mdel"}))
        SKIP_OR_FAIL() << "mkfs.fat or mtools missing";
    imagetools::TempDir dir;
    ASSERT_TRUE(imagetools::RunScript(MakeImageScript(dir.Path(), GetParam().mkfsArguments))) << imagetools::LastFailure();
    const std::string image = dir.File("img");

    CTestDeviceLayer devices;
    devices.AddImage(0, image);
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    DriveInfo info;
    FatLayout layout;
    ASSERT_TRUE(disk.GetDriveInfo(info));
    ASSERT_TRUE(disk.GetLayout(layout));
    const std::int64_t root = layout.rootSize != 0 ? layout.rootStart
                                                   : layout.dataStart + (layout.rootCluster - 2) * layout.clusterSize;
    PatchJapaneseShortName(image, root);

    ColumnProducers producers;
    producers.fatEntries = [&layout](std::int64_t rowAddress, RowView row, bool notLastRow) {
        return FormatFatEntries(true, layout, rowAddress, row, notLastRow);
    };
    producers.dirEntryHead = FormatDirEntryHead;
    producers.dirEntryTail = FormatDirEntryTail;

    std::vector<std::uint8_t> sector(info.bytesPerSector);
    ASSERT_TRUE(disk.ReadSectorAt(root, sector.data()));
    ExpectGolden(std::string(GetParam().name) + "-root",
                 FormatPageText(root, sector.data(), info.bytesPerSector, RowInterpretation::DirectoryEntries, producers));
    ASSERT_TRUE(disk.ReadSectorAt(layout.fat1Start, sector.data()));
    ExpectGolden(std::string(GetParam().name) + "-fat1",
                 FormatPageText(layout.fat1Start, sector.data(), info.bytesPerSector, RowInterpretation::FatEntries, producers));
}

INSTANTIATE_TEST_SUITE_P(RealImages, GoldenPage, testing::Values(
    GoldenCase{"fat12", "1440 -F 12"},
    GoldenCase{"fat16", "16384 -F 16"},
    GoldenCase{"fat32", "65536 -F 32"}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// An exFAT card of 32 MiB with 4 KiB clusters, the files of the tests' own
// writer in its root: long and Japanese names, a folder, a file chained in
// the FAT and a deleted file.
TEST(GoldenExFatPage, RootDirectoryAndFirstFatSectorReadAsTheGoldenTexts)
{
    if (!exfatimages::HaveTools())
        SKIP_OR_FAIL() << "exfatprogs missing";
    imagetools::TempDir dir;
    const std::string image = dir.File("img");
    ASSERT_TRUE(exfatimages::MakeSuperfloppy(image, 32, "4K")) << imagetools::LastFailure();
    ASSERT_TRUE(exfatimages::AddSampleFiles(image, 0));

    CTestDeviceLayer devices;
    devices.AddImage(0, image);
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    DriveInfo info;
    FatLayout layout;
    ASSERT_TRUE(disk.GetDriveInfo(info));
    ASSERT_TRUE(disk.GetLayout(layout));
    ASSERT_EQ(layout.fatType, kFatTypeExFat);

    ColumnProducers producers;
    producers.fatEntries = [&layout](std::int64_t rowAddress, RowView row, bool notLastRow) {
        return FormatFatEntries(true, layout, rowAddress, row, notLastRow);
    };
    producers.dirEntryHead = FormatExFatEntryHead;
    producers.dirEntryTail = FormatExFatEntryTail;

    std::vector<std::uint8_t> sector(info.bytesPerSector);
    ASSERT_TRUE(disk.ReadSectorAt(layout.rootStart, sector.data()));
    ExpectGolden("exfat-root", FormatPageText(layout.rootStart, sector.data(), info.bytesPerSector,
                                              RowInterpretation::DirectoryEntries, producers));
    ASSERT_TRUE(disk.ReadSectorAt(layout.fat1Start, sector.data()));
    ExpectGolden("exfat-fat1", FormatPageText(layout.fat1Start, sector.data(), info.bytesPerSector,
                                              RowInterpretation::FatEntries, producers));
}

}  // namespace
