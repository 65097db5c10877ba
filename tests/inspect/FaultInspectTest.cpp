// Real images with one field made wrong: each check of the structure rows
// marks exactly the field it is for, and a checksum or CRC says what is
// stored and what the bytes give.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "InspectedImage.h"
#include "ToolOutput.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

std::vector<std::uint8_t> LeBytes(std::uint32_t value, int width)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

std::string Hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

// The images the faults are made in. FAT32: 40 MiB, 1 sector a cluster, a
// file with a long name in the root; FAT16: 32 MiB of 2 KiB clusters;
// exFAT: 16 MiB with the writer's sample files.
enum class Volume { kFat32, kFat16, kExFat };

bool MakeVolume(Volume kind, const TempDir& dir, const std::string& image)
{
    if (kind == Volume::kExFat)
        return exfatimages::MakeSuperfloppy(image, 16, "4K") && exfatimages::AddSampleFiles(image, 0);
    std::vector<std::string> argv = {"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276"};
    // Clusters of which the program and a FAT driver count the same type.
    if (kind == Volume::kFat32)
        argv.insert(argv.end(), {"-F", "32", "-s", "1", image, "40960"});
    else
        argv.insert(argv.end(), {"-F", "16", "-s", "4", image, "32768"});
    return imagetools::Run(argv) && imagetools::RunScript("export MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1302220800\n"
                                              "cd '" + dir.Path() + "'\n"
                                              "seq 1 2000 >NUMBERS.TXT\n"
                                              "printf 'x' >'Long file name.txt'\n"
                                              "mcopy -i card.img NUMBERS.TXT 'Long file name.txt' ::/\n");
}

// Where things are on the images above, from their own bytes.
struct Places {
    std::vector<std::uint8_t> bytes;
    std::int64_t fat1 = 0;
    std::int64_t fat2 = 0;
    std::int64_t root = 0;
};

Places Find(Volume kind, const std::string& image)
{
    Places p;
    p.bytes = imagetools::ReadFile(image);
    const auto& b = p.bytes;
    if (kind == Volume::kExFat) {
        const std::int64_t sector = std::int64_t{1} << b[108];
        p.fat1 = Le(b, 80, 4) * sector;
        p.root = (Le(b, 88, 4) + ((std::int64_t{Le(b, 96, 4)} - 2) << b[109])) * sector;
        return p;
    }
    const std::int64_t fatSectors = Le(b, 22, 2) != 0 ? Le(b, 22, 2) : Le(b, 36, 4);
    p.fat1 = Le(b, 14, 2) * 512;
    p.fat2 = p.fat1 + fatSectors * 512;
    p.root = p.fat1 + b[16] * fatSectors * 512;
    return p;
}

// The offset of the first entry at or after `from` in the root whose
// attribute byte (FAT) or type byte (exFAT) is `value`.
std::int64_t EntryAt(const Places& p, std::size_t field, std::uint8_t value, int skip = 0)
{
    for (std::int64_t at = p.root; at < p.root + 4096; at += 32)
        if (p.bytes[static_cast<std::size_t>(at) + field] == value && skip-- == 0)
            return at;
    return -1;
}

struct Patch {
    std::int64_t at;
    std::vector<std::uint8_t> bytes;
};

struct FaultCase {
    const char* name;
    Volume volume;
    // The bytes to change, and the sector to look at, from the image's places.
    std::function<std::vector<Patch>(const Places&)> patches;
    std::function<std::int64_t(const Places&)> sector;
    const char* field;  // the row that must be marked
    // The problem text's beginning, from the image's places and bytes before
    // the change; empty when any text will do.
    std::function<std::string(const Places&)> problem;
    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

std::int64_t BootSector(const Places&)
{
    return 0;
}

// The long-name pieces of "Long file name.txt": two, then its short entry.
std::int64_t FirstPiece(const Places& p)
{
    return EntryAt(p, 11, 0x0F);
}

std::int64_t FirstFileSet(const Places& p)
{
    return EntryAt(p, 0, 0x85);
}

const FaultCase kFaultCases[] = {
    {"MediaByteAgainstFat0", Volume::kFat32, [](const Places&) { return std::vector<Patch>{{21, {0xF0}}}; }, BootSector,
     "BPB_Media", [](const Places&) { return std::string("FAT[0] の下位バイトは 0xf8"); }},
    {"ClusterOfThreeSectors", Volume::kFat32, [](const Places&) { return std::vector<Patch>{{13, {3}}}; }, BootSector,
     "BPB_SecPerClus", [](const Places&) { return std::string("1 から 128 までの 2 の累乗のはず"); }},
    {"RootEntriesEndInsideASector", Volume::kFat16, [](const Places&) { return std::vector<Patch>{{17, LeBytes(500, 2)}}; },
     BootSector, "BPB_RootEntCnt", [](const Places&) { return std::string("ルートディレクトリがセクタの区切りで終わらない"); }},
    {"FatTooSmallForItsClusters", Volume::kFat16, [](const Places&) { return std::vector<Patch>{{22, LeBytes(8, 2)}}; },
     BootSector, "BPB_FATSz16", [](const Places&) { return std::string("小さすぎる"); }},
    {"VolumeLargerThanTheDisk", Volume::kFat32, [](const Places&) { return std::vector<Patch>{{32, LeBytes(163840, 4)}}; },
     BootSector, "BPB_TotSec32", [](const Places&) { return std::string("ボリューム (80.0 MiB) が入れ物 (40.0 MiB) より大きい"); }},
    {"FatHighClusterWordOnFat16", Volume::kFat16,
     [](const Places& p) { return std::vector<Patch>{{EntryAt(p, 11, 0x20) + 20, {0x01, 0x00}}}; },
     [](const Places& p) { return p.root; }, "DIR_FstClusHI", [](const Places&) { return std::string("FAT12/16 では 0 のはず"); }},
    {"FsInfoFreeCountStale", Volume::kFat32, [](const Places&) { return std::vector<Patch>{{512 + 488, LeBytes(5, 4)}}; },
     [](const Places&) { return std::int64_t{512}; }, "FSI_Free_Count",
     [](const Places& p) { return "古い: FAT1 の空きは " + std::to_string(Le(p.bytes, 512 + 488, 4)); }},
    {"BackupBootSectorDiffers", Volume::kFat32, [](const Places&) { return std::vector<Patch>{{6 * 512 + 71, {'X'}}}; },
     [](const Places&) { return std::int64_t{6 * 512}; }, "BS_VolLab",
     [](const Places&) { return std::string("主のコピーと異なる (主では \"NO NAME    \")"); }},
    {"Fat2DiffersFromFat1", Volume::kFat32, [](const Places& p) { return std::vector<Patch>{{p.fat2 + 4 * 3, LeBytes(7, 4)}}; },
     [](const Places& p) { return p.fat2; }, "FAT[3]",
     [](const Places& p) { return "FAT1 では " + std::to_string(Le(p.bytes, static_cast<std::size_t>(p.fat1) + 4 * 3, 4)); }},
    {"ClusterInUseByNoFile", Volume::kFat32,
     [](const Places& p) { return std::vector<Patch>{{p.fat1 + 4 * 100, LeBytes(0x0FFFFFFF, 4)}}; },
     [](const Places& p) { return p.fat1; }, "FAT[100]", [](const Places&) { return std::string("使用中だが"); }},
    {"LongNameChecksumWrong", Volume::kFat32,
     [](const Places& p) {
         const std::uint8_t wrong = static_cast<std::uint8_t>(p.bytes[static_cast<std::size_t>(FirstPiece(p)) + 13] ^ 0x5A);
         return std::vector<Patch>{{FirstPiece(p) + 13, {wrong}}, {FirstPiece(p) + 32 + 13, {wrong}}};
     },
     FirstPiece, "LDIR_Chksum",
     [](const Places& p) {
         const std::uint8_t good = p.bytes[static_cast<std::size_t>(FirstPiece(p)) + 13];
         return "記録値 " + Hex(good ^ 0x5A, 2) + "、計算値 " + Hex(good, 2);
     }},
    {"LongNamePieceOutOfOrder", Volume::kFat32,
     [](const Places& p) { return std::vector<Patch>{{FirstPiece(p), {0x43}}}; }, FirstPiece, "LDIR_Ord",
     [](const Places&) { return std::string("孤立した断片"); }},
    // A byte of the volume serial number, which mkfs.exfat draws at random,
    // turned into another value whatever it was.
    {"ExFatBootChecksumWrong", Volume::kExFat,
     [](const Places& p) { return std::vector<Patch>{{100, {static_cast<std::uint8_t>(p.bytes[100] ^ 0xFF)}}}; },
     [](const Places&) { return std::int64_t{11 * 512}; }, "BootChecksum",
     [](const Places& p) {
         // exFAT's boot region sum, written out here on its own.
         std::vector<std::uint8_t> region(p.bytes.begin(), p.bytes.begin() + 11 * 512);
         region[100] ^= 0xFF;
         std::uint32_t sum = 0;
         for (std::size_t i = 0; i < region.size(); ++i)
             if (i != 106 && i != 107 && i != 112)
                 sum = ((sum & 1) != 0 ? 0x80000000U : 0) + (sum >> 1) + region[i];
         return "記録値 " + Hex(Le(p.bytes, 11 * 512, 4), 8) + "、計算値 " + Hex(sum, 8);
     }},
    {"ExFatSetChecksumWrong", Volume::kExFat,
     [](const Places& p) { return std::vector<Patch>{{FirstFileSet(p) + 2, {0x00, 0x00}}}; },
     FirstFileSet, "SetChecksum",
     [](const Places& p) { return "記録値 0x0000、計算値 " + Hex(Le(p.bytes, static_cast<std::size_t>(FirstFileSet(p)) + 2, 2), 4); }},
    {"ExFatNameHashWrong", Volume::kExFat,
     [](const Places& p) { return std::vector<Patch>{{FirstFileSet(p) + 32 + 4, {0x34, 0x12}}}; },
     FirstFileSet, "NameHash",
     [](const Places& p) {
         return "記録値 0x1234、計算値 " + Hex(Le(p.bytes, static_cast<std::size_t>(FirstFileSet(p)) + 32 + 4, 2), 4);
     }},
    {"ExFatValidDataLengthBeyondDataLength", Volume::kExFat,
     [](const Places& p) { return std::vector<Patch>{{FirstFileSet(p) + 32 + 8, LeBytes(0x7FFFFFFF, 4)}}; }, FirstFileSet,
     "ValidDataLength", [](const Places&) { return std::string("DataLength ("); }},
};

class FaultyImage : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultyImage, MarksTheWrongField)
{
    const FaultCase& c = GetParam();
    if (c.volume == Volume::kExFat ? !exfatimages::HaveTools() : !imagetools::HaveTools({"mkfs.fat", "mcopy"}))
        SKIP_OR_FAIL() << "the tools of the image are not installed";
    const TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(MakeVolume(c.volume, dir, image)) << imagetools::LastFailure();
    const Places places = Find(c.volume, image);
    const std::int64_t sector = c.sector(places);
    ASSERT_GE(sector, 0);
    {
        // Unchanged, nothing in the sector is marked.
        CInspectedImage clean(image);
        const StructureView view = clean.Inspect(sector);
        for (const StructureRow& row : view.rows)
            EXPECT_TRUE(row.problem.IsEmpty()) << "before the change: " << Utf8(row.name) << ": " << Utf8(row.problem);
    }
    const std::string expected = c.problem(places);
    for (const Patch& patch : c.patches(places))
        imagetools::PatchFile(image, patch.at, patch.bytes);
    CInspectedImage faulty(image);
    const StructureView view = faulty.Inspect(sector);
    const StructureRow* row = FindRow(view, c.field);
    ASSERT_NE(row, nullptr) << Dump(view);
    EXPECT_EQ(Utf8(row->problem).substr(0, expected.size()), expected) << Dump(view);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyImage, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// exFAT's VolumeFlags and PercentInUse change as the volume is used, and the
// boot checksum leaves them out: changing them marks nothing.
TEST(FaultyExFatImage, VolumeFlagsAndPercentInUseAreNotSummed)
{
    if (!exfatimages::HaveTools())
        SKIP_OR_FAIL() << "exfatprogs is not installed";
    const TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(exfatimages::MakeSuperfloppy(image, 16, "4K"));
    imagetools::PatchFile(image, 106, {0x02, 0x00});
    imagetools::PatchFile(image, 112, {0x00});
    CInspectedImage inspected(image);
    const StructureView view = inspected.Inspect(11 * 512);
    for (const StructureRow& row : view.rows)
        EXPECT_TRUE(row.problem.IsEmpty()) << Utf8(row.name) << ": " << Utf8(row.problem);
    EXPECT_NE(Utf8(FindRow(inspected.Inspect(0), "VolumeFlags")->meaning).find("VolumeDirty"), std::string::npos);
}

// A FAT32 volume read in sectors of 4096 bytes though its boot record states
// 512: BPB_BytsPerSec says so, as start-up does on stderr.
TEST(FaultyFatImage, ASectorSizeOtherThanStatedIsTold)
{
    if (!imagetools::HaveTools({"mkfs.fat"}))
        SKIP_OR_FAIL() << "mkfs.fat is not installed";
    const TempDir dir;
    const std::string image = dir.File("card.img");
    // The copy of FSInfo ends at byte 4095 with 0x55 0xAA, so that read in
    // 4096-byte sectors sector 0 still passes for a boot record.
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "-F", "32", "--invariant", "-i", "51251251", "-s", "1", image, "40960"}));
    CInspectedImage inspected(image, 4096);
    const StructureView view = inspected.Inspect(0);
    const StructureRow* row = FindRow(view, "BPB_BytsPerSec");
    ASSERT_NE(row, nullptr) << Dump(view);
    EXPECT_EQ(Utf8(row->problem), "ドライブは 4096 バイトのセクタで読まれている: アドレスと大きさはすべてその比で変わる");
}

}  // namespace
