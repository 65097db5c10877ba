// Cards that real writers made, fresh and with a tree copied in: the check
// finds no warning and no error on any of them, and the file system's own
// checker agrees that they are clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckedImage.h"
#include "SampleCards.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

// Selects the branch of Make, and with it how `options` is read.
enum class Writer { kMkfsFat, kMkfsExFat, kMformat, kSampleCard };

// One row of the parameter table. The name becomes part of the GoogleTest name, so it must be
// unique and made of letters and digits.
struct CleanCase {
    const char* name;
    Writer writer;
    // mkfs.fat's options, then its size in KiB; mkfs.exfat's cluster size
    // and the size in MiB; mformat's options.
    std::vector<std::string> options;
    // Nothing derives this from `options`: it must agree with the -S given to mkfs.fat, because
    // Make places the extra boot signature by it and CheckImage sets the drive's sector size from
    // it.
    std::uint32_t sectorSize;
    // Read for mkfs.fat and mformat only; the other writers ignore it.
    bool withTree;  // the sample tree copied in with mtools (FAT)
    samplecards::Card card = samplecards::Card::kFat12;  // kSampleCard
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CleanCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const CleanCase& c, std::ostream* out)
{
    *out << c.name;
}

using samplecards::Card;

// Make reads the mkfs.fat options by position: the FAT width must stay second and the size in KiB
// last. Sizes have to suit the width: 40960 KiB are 81920 sectors, which at one sector a cluster
// stay above FAT32's minimum of 65525 clusters.
const CleanCase kCleanCases[] = {
    {"Fat12Floppy", Writer::kMkfsFat, {"-F", "12", "-s", "1", "1440"}, 512, false},
    {"Fat12FloppyWithTree", Writer::kMkfsFat, {"-F", "12", "-s", "1", "1440"}, 512, true},
    {"Fat12Clusters4K", Writer::kMkfsFat, {"-F", "12", "-s", "8", "8192"}, 512, true},
    {"Fat12Sectors4K", Writer::kMkfsFat, {"-F", "12", "-S", "4096", "-s", "1", "8192"}, 4096, true},
    {"Fat16Clusters512", Writer::kMkfsFat, {"-F", "16", "-s", "1", "8192"}, 512, true},
    {"Fat16Clusters2K", Writer::kMkfsFat, {"-F", "16", "-s", "4", "32768"}, 512, false},
    {"Fat16Clusters2KWithTree", Writer::kMkfsFat, {"-F", "16", "-s", "4", "32768"}, 512, true},
    {"Fat16Clusters32K", Writer::kMkfsFat, {"-F", "16", "-s", "64", "262144"}, 512, true},
    {"Fat16Sectors4K", Writer::kMkfsFat, {"-F", "16", "-S", "4096", "-s", "1", "32768"}, 4096, true},
    {"Fat32Clusters512", Writer::kMkfsFat, {"-F", "32", "-s", "1", "40960"}, 512, false},
    {"Fat32Clusters512WithTree", Writer::kMkfsFat, {"-F", "32", "-s", "1", "40960"}, 512, true},
    {"Fat32Clusters4K", Writer::kMkfsFat, {"-F", "32", "-s", "8", "307200"}, 512, true},
    {"Fat32Sectors4K", Writer::kMkfsFat, {"-F", "32", "-S", "4096", "-s", "1", "307200"}, 4096, true},
    {"MformatFloppy", Writer::kMformat, {"-f", "1440"}, 512, true},
    {"MformatFat16", Writer::kMformat, {"-T", "65536", "-h", "16", "-s", "32", "-c", "4"}, 512, true},
    {"ExFatClusters4K", Writer::kMkfsExFat, {"4K", "16"}, 512, false},
    {"ExFatClusters32K", Writer::kMkfsExFat, {"32K", "64"}, 512, false},
    {"ExFatClusters128K", Writer::kMkfsExFat, {"128K", "256"}, 512, false},
    {"Fat32CardBehindAPartitionTable", Writer::kSampleCard, {}, 512, false, Card::kFat32},
    {"ExFatCardBehindAPartitionTable", Writer::kSampleCard, {}, 512, false, Card::kExFat},
};

// Gives the volume long and non-ASCII names, nested folders, an empty file and an empty folder.
// IMG_0001.JPG has 13893 bytes, 28 clusters of 512 bytes but a single one of 32 KiB. GAP.TXT is
// deleted after the copy, which leaves a deleted entry in the root and its clusters free. The
// UTF-8 locale is needed for the Japanese names.
bool CopyTree(const std::string& image)
{
    return imagetools::RunScript(
        "export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC\n"
        "img='" + image + "'\n"
        "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
        "mkdir -p \"$d/DCIM/100CANON/深い\" \"$d/Long folder name\"\n"
        "seq 1 3000 >\"$d/DCIM/100CANON/IMG_0001.JPG\"\n"
        "printf 'nihongo' >\"$d/DCIM/100CANON/深い/日本語のファイル.txt\"\n"
        "printf 'long' >\"$d/Long folder name/A file with a long name.txt\"\n"
        "seq 1 300 >\"$d/GAP.TXT\"; : >\"$d/EMPTY.TXT\"\n"
        "touch -d 2011-04-07T10:04:00 \"$d\"/* \"$d\"/*/* \n"
        "mcopy -i \"$img\" -s -m \"$d/DCIM\" \"$d/Long folder name\" \"$d/GAP.TXT\" \"$d/EMPTY.TXT\" ::/\n"
        "mdel -i \"$img\" ::/GAP.TXT\n"
        "mmd -i \"$img\" ::/EMPTYDIR\n");
}

// Builds the case's image at the given path. False means that a tool failed, and the test then
// prints LastFailure.
bool Make(const CleanCase& c, const std::string& image)
{
    switch (c.writer) {
    case Writer::kMkfsFat: {
        std::vector<std::string> argv = {"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-n", "MORVANE"};
        // mkfs.fat takes the size after the file name, so the last option is held back and added
        // behind the image: "-F 12 -s 1 card.img 1440".
        argv.insert(argv.end(), c.options.begin(), c.options.end() - 1);
        argv.insert(argv.end(), {image, c.options.back()});
        if (!imagetools::Run(argv) || (c.withTree && !CopyTree(image)))
            return false;
        // A medium of 4096-byte sectors carries the boot signature at the
        // end of the sector too, where the program looks for it; mkfs.fat
        // writes it at byte 510 only. So does the backup of FAT32's.
        if (c.sectorSize > 512) {
            const bool fat32 = c.options[1] == "32";
            // Sector 6 holds the backup boot sector of FAT32; with 4096-byte sectors its signature
            // goes to 6 * 4096 + 4094 = 28670. FAT12 and FAT16 have no backup, so there only
            // sector 0 is patched.
            for (const std::int64_t sector : {0, 6})
                if (sector == 0 || fat32)
                    imagetools::PatchFile(image, sector * c.sectorSize + c.sectorSize - 2, {0x55, 0xAA});
        }
        return true;
    }
    case Writer::kMformat: {
        // The variable goes in through env because the command is a list of arguments and not a
        // shell line.
        std::vector<std::string> argv = {"env", "MTOOLS_SKIP_CHECK=1", "mformat", "-C", "-i", image, "-v", "MORVANE", "-N", "4d6f7276"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back("::");
        return imagetools::Run(argv) && (!c.withTree || CopyTree(image));
    }
    case Writer::kMkfsExFat:
        // The options hold the cluster size first and the MiB second, the reverse of the order
        // this call takes.
        return exfatimages::MakeSuperfloppy(image, std::stoi(c.options[1]), c.options[0].c_str());
    case Writer::kSampleCard:
        return samplecards::Make(c.card, image);
    }
    return false;
}

class CleanCard : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanCard, HasNoWarningAndNoError)
{
    const CleanCase& c = GetParam();
    // `card` keeps its default for the other writers, so it counts only together with kSampleCard.
    const bool exfat = c.writer == Writer::kMkfsExFat || (c.writer == Writer::kSampleCard && c.card == Card::kExFat);
    const bool haveTools = exfat ? exfatimages::HaveTools()
                                 : imagetools::HaveTools({"mkfs.fat", "fsck.fat", "mcopy", "mformat", "sfdisk"});
    if (!haveTools)
        SKIP_OR_FAIL() << "the card's writer or checker is not installed";
    const TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(Make(c, image)) << imagetools::LastFailure();

    // The file system's own checker finds it clean, on the volume alone.
    const samplecards::CardBytes card(imagetools::ReadFile(image));
    ASSERT_TRUE(card.Valid());
    // The sample cards have a partition table, which fsck cannot take as a volume, so the volume
    // is cut out for it. CheckImage below gets the whole image and has to find the volume itself.
    // With -n, fsck changes nothing.
    const std::string volume = dir.File("volume.img");
    samplecards::WriteVolume(card, volume);
    EXPECT_TRUE(imagetools::Run({exfat ? "fsck.exfat" : "fsck.fat", "-n", volume})) << imagetools::LastFailure();

    const CheckedImage checked = CheckImage(image, c.sectorSize);
    ASSERT_TRUE(checked.probed);
    EXPECT_TRUE(checked.done && checked.complete);
    EXPECT_EQ(ListFault(checked), "");
    // Findings of information are allowed on a clean card; ListFault has already held them to the
    // same rules as the rest.
    const std::vector<CheckFinding> above = WarningsAndErrors(checked.findings);
    EXPECT_TRUE(above.empty()) << Dump(above);
}

INSTANTIATE_TEST_SUITE_P(Writers, CleanCard, testing::ValuesIn(kCleanCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
