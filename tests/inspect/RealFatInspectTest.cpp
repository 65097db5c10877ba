// The FAT boot sector, FSInfo and FAT rows on images that mkfs.fat and
// mtools make at test time, compared with what fsck.fat -n -v and minfo
// print for the same images: FAT12, FAT16 and FAT32, clusters of one to 64
// sectors, and 4096-byte sectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InspectedImage.h"
#include "ToolOutput.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;
using tooloutput::Lower;
using tooloutput::Match;
using tooloutput::Number;

// One volume to make and how to read it back. `sectorSize` must agree with any -S in `mkfs`, as
// the image is opened with it, and `fat32` chooses which fields and sectors the tests look at.
struct FatCase {
    const char* name;
    std::vector<std::string> mkfs;  // after mkfs.fat -C --invariant -i 4d6f7276
    // The size in blocks of 1024 bytes, kept as text because it goes straight onto the mkfs.fat
    // command line.
    const char* kibibytes;
    std::uint32_t sectorSize;
    bool fat32;
    // Lets gtest name the case in its messages instead of dumping the struct's bytes.
    friend void PrintTo(const FatCase& c, std::ostream* out) { *out << c.name; }
};

// FAT32 needs at least 65525 clusters, which bounds its sizes from below: 40960 KiB in 512-byte
// clusters is 81920 sectors, and 270000 KiB in 4096-byte ones is 67500, still enough after the
// reserved sectors and the FATs.
const FatCase kFatCases[] = {
    {"Fat12Floppy", {"-F", "12", "-f", "2", "-r", "224", "-s", "1", "-R", "1"}, "1440", 512, false},
    {"Fat12Clusters2", {"-F", "12", "-s", "2", "-r", "112"}, "4096", 512, false},
    {"Fat16Clusters4", {"-F", "16", "-s", "4", "-R", "4"}, "65536", 512, false},
    {"Fat16Clusters64", {"-F", "16", "-s", "64", "-r", "1024"}, "262144", 512, false},
    {"Fat32Clusters1", {"-F", "32", "-s", "1"}, "40960", 512, true},
    {"Fat32Clusters2OneFat", {"-F", "32", "-s", "2", "-f", "1"}, "81920", 512, true},
    {"Fat16Sectors4096", {"-F", "16", "-S", "4096", "-s", "1", "-r", "512"}, "32768", 4096, false},
    {"Fat32Sectors4096", {"-F", "32", "-S", "4096", "-s", "1"}, "270000", 4096, true},
};

// Makes the case's image afresh for each test, puts files on it and keeps both tools' reports as
// text, so a test only has to open the image and compare.
class RealFatImage : public testing::TestWithParam<FatCase> {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "fsck.fat", "minfo", "mcopy"}))
            SKIP_OR_FAIL() << "dosfstools or mtools is not installed";
        const FatCase& c = GetParam();
        std::vector<std::string> argv = {"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276"};
        argv.insert(argv.end(), c.mkfs.begin(), c.mkfs.end());
        argv.insert(argv.end(), {m_image, c.kibibytes});
        ASSERT_TRUE(imagetools::Run(argv)) << imagetools::LastFailure();
        // The files give the FAT chains to show: NUMBERS.TXT has 8893 bytes, which is 18 clusters
        // of 512 bytes but a single one of 32 KiB. The fixed epoch keeps the time stamps the same
        // from run to run.
        ASSERT_TRUE(imagetools::RunScript("export MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1302220800\n"
                                          "cd '" + m_dir.Path() + "'\n"
                                          "seq 1 2000 >NUMBERS.TXT\n"
                                          "printf 'x' >'Long file name.txt'\n"
                                          "mcopy -i card.img NUMBERS.TXT 'Long file name.txt' ::/\n"
                                          "mmd -i card.img ::/FOLDER\n"))
            << imagetools::LastFailure();
        // mkfs.fat signs a larger sector at 510 only; a drive of 4096-byte
        // sectors wants the signature at its end too, or the probe finds no
        // volume (as the window shows it).
        if (c.sectorSize > 512) {
            imagetools::PatchFile(m_image, c.sectorSize - 2, {0x55, 0xAA});
            // FAT32 keeps a backup boot sector, here at sector 6, which must get the same two
            // bytes or it would differ from the first: 6 * 4096 + 4094 = 28670.
            if (c.fat32)
                imagetools::PatchFile(m_image, 6 * c.sectorSize + c.sectorSize - 2, {0x55, 0xAA});
        }
        // Runs after the copying and patching, so the reports describe the image the tests open.
        // With -n fsck.fat changes nothing, and an error it finds ends the setup.
        ASSERT_TRUE(imagetools::Run({"fsck.fat", "-n", "-v", m_image}, &m_fsck)) << imagetools::LastFailure();
        ASSERT_TRUE(imagetools::Run({"env", "MTOOLS_SKIP_CHECK=1", "minfo", "-i", m_image, "::"}, &m_minfo)) << imagetools::LastFailure();
    }

    TempDir m_dir;
    // Built from m_dir, which must therefore be declared first.
    std::string m_image = m_dir.File("card.img");
    std::string m_fsck;
    std::string m_minfo;
};

// A missing row comes back as a text that names it, so a comparison fails with a readable message
// instead of following a null pointer.
std::string Value(const StructureView& view, const char* name)
{
    const StructureRow* row = FindRow(view, name);
    return row != nullptr ? Utf8(row->value) : "(no row " + std::string(name) + ")";
}

// Reads the number at the front of a row's value; base 0 takes both 512 and 0x200. A missing row,
// known by the '(' that opens Value's text for it, or an empty value gives -1. A value that does
// not start with a number, such as a quoted label, makes stoll throw.
std::int64_t Decimal(const StructureView& view, const char* name)
{
    const std::string text = Value(view, name);
    return text.empty() || text[0] == '(' ? -1 : std::stoll(text, nullptr, 0);
}

// Checks the sector's kind and coverage first, then its fields against whichever tool prints them.
// On FAT32 the boot sector's own rows then give the addresses of FSInfo and the backup, so a wrong
// row there also misdirects the later checks.
TEST_P(RealFatImage, BootSectorAgreesWithFsckFatAndMinfo)
{
    const FatCase& c = GetParam();
    CInspectedImage image(m_image, c.sectorSize);
    ASSERT_TRUE(image.Probed());
    ASSERT_TRUE(image.Facts().layout.valid);
    const StructureView boot = image.Inspect(0);
    ASSERT_EQ(boot.kind, StructureKind::kFatBootSector) << Dump(boot);
    EXPECT_TRUE(boot.coversSector && CoversExactly(boot, c.sectorSize)) << Dump(boot);
    for (const StructureRow& row : boot.rows)
        EXPECT_TRUE(row.problem.IsEmpty()) << Utf8(row.name) << ": " << Utf8(row.problem);

    EXPECT_EQ(Value(boot, "BS_OEMName"), "\"" + Match(m_fsck, "System ID \"([^\"]*)\"") + "\"");
    EXPECT_EQ(Value(boot, "BPB_Media"), Match(m_fsck, "Media byte (0x[0-9a-f]+)"));
    EXPECT_EQ(Decimal(boot, "BPB_BytsPerSec"), Number(m_fsck, "(\\d+) bytes per logical sector"));
    // The boot sector stores sectors per cluster while fsck.fat prints bytes, so 4 sectors of 512
    // must match 2048.
    EXPECT_EQ(Decimal(boot, "BPB_SecPerClus") * Decimal(boot, "BPB_BytsPerSec"), Number(m_fsck, "(\\d+) bytes per cluster"));
    EXPECT_EQ(Decimal(boot, "BPB_RsvdSecCnt"), Number(m_fsck, "(\\d+) reserved sectors?"));
    EXPECT_EQ(Decimal(boot, "BPB_NumFATs"), Number(m_fsck, "(\\d+) FATs?,"));
    // FAT32 leaves the 16-bit size at zero and uses the 32-bit field.
    EXPECT_EQ(Decimal(boot, c.fat32 ? "BPB_FATSz32" : "BPB_FATSz16"), Number(m_fsck, "bytes per FAT \\(= (\\d+) sectors\\)"));
    EXPECT_EQ(Decimal(boot, "BPB_SecPerTrk"), Number(m_fsck, "(\\d+) sectors/track"));
    EXPECT_EQ(Decimal(boot, "BPB_NumHeads"), Number(m_fsck, "sectors/track, (\\d+) heads"));
    EXPECT_EQ(Decimal(boot, "BPB_HiddSec"), Number(m_fsck, "(\\d+) hidden sectors"));
    // The 32-bit field counts when it is not zero, otherwise the 16-bit one: the floppy's 2880
    // sectors fit in 16 bits, the 131072 of a 65536 KiB volume do not.
    const std::int64_t total = Decimal(boot, "BPB_TotSec32") != 0 ? Decimal(boot, "BPB_TotSec32") : Decimal(boot, "BPB_TotSec16");
    EXPECT_EQ(total, Number(m_fsck, "(\\d+) sectors total"));
    // The data clusters as the FAT format counts them, which fsck.fat prints too.
    EXPECT_NE(Utf8(boot.rows[0].meaning).find(" " + Match(m_fsck, "(\\d+) data clusters") + " "), std::string::npos)
        << Utf8(boot.rows[0].meaning);

    // The pattern takes minfo's serial without a 0x prefix, so one is added, and letter case is
    // levelled on both sides.
    EXPECT_EQ(Lower(Value(boot, "BS_VolID")), "0x" + Lower(Match(m_minfo, "serial number: ([0-9A-Fa-f]+)")));
    EXPECT_EQ(Value(boot, "BS_VolLab"), "\"" + Match(m_minfo, "disk label=\"([^\"]*)\"") + "\"");
    EXPECT_EQ(Value(boot, "BS_FilSysType"), "\"" + Match(m_minfo, "disk type=\"([^\"]*)\"") + "\"");
    // Both sides pass through Number, so these compare by value and not by how the hexadecimal is
    // spelt.
    EXPECT_EQ(Number(Value(boot, "BS_DrvNum"), "(.*)"), Number(m_minfo, "physical drive id: (0x[0-9a-f]+)"));
    EXPECT_EQ(Number(Value(boot, "BS_BootSig"), "(.*)"), Number(m_minfo, "dos4=(0x[0-9a-f]+)"));
    // FAT12 and FAT16 end here: the fields and sectors checked below belong to FAT32 alone.
    if (!c.fat32) {
        EXPECT_EQ(Decimal(boot, "BPB_RootEntCnt"), Number(m_fsck, "(\\d+) root directory entries"));
        return;
    }
    EXPECT_EQ(Decimal(boot, "BPB_FATSz32"), Number(m_minfo, "Big fatlen=(\\d+)"));
    EXPECT_EQ(Number(Value(boot, "BPB_ExtFlags"), "(.*)"), Number(m_minfo, "Extended flags=(0x[0-9a-f]+)"));
    EXPECT_EQ(Value(boot, "BPB_FSVer"), "0.0");
    EXPECT_EQ(Decimal(boot, "BPB_RootClus"), Number(m_minfo, "rootCluster=(\\d+)"));
    EXPECT_EQ(Decimal(boot, "BPB_FSInfo"), Number(m_minfo, "infoSector location=(\\d+)"));
    EXPECT_EQ(Decimal(boot, "BPB_BkBootSec"), Number(m_minfo, "backup boot sector=(\\d+)"));

    // FSInfo: mcopy kept its hints, and FAT1 agrees with them.
    const StructureView info = image.Inspect(Decimal(boot, "BPB_FSInfo") * c.sectorSize);
    ASSERT_EQ(info.kind, StructureKind::kFsInfo) << Dump(info);
    EXPECT_TRUE(CoversExactly(info, c.sectorSize)) << Dump(info);
    EXPECT_EQ(Number(Value(info, "FSI_LeadSig"), "(.*)"), Number(m_minfo, "signature=(0x[0-9a-f]+)"));
    EXPECT_EQ(Decimal(info, "FSI_Free_Count"), Number(m_minfo, "free clusters=(\\d+)"));
    // minfo words this hint as the last allocated cluster, while the field's name speaks of the
    // next free one; the stored number is the same.
    EXPECT_EQ(Decimal(info, "FSI_Nxt_Free"), Number(m_minfo, "last allocated cluster=(\\d+)"));
    for (const StructureRow& row : info.rows)
        EXPECT_TRUE(row.problem.IsEmpty()) << Utf8(row.name) << ": " << Utf8(row.problem);

    // The backup boot sector is the boot sector again, with nothing marked.
    const StructureView backup = image.Inspect(Decimal(boot, "BPB_BkBootSec") * c.sectorSize);
    ASSERT_EQ(backup.kind, StructureKind::kFatBootSector);
    EXPECT_TRUE(backup.backup);
    for (const StructureRow& row : backup.rows)
        EXPECT_TRUE(row.problem.IsEmpty()) << Utf8(row.name) << ": " << Utf8(row.problem);
}

// Every FAT sector's entries are those the FAT holds: each row's value is
// its entry read here on its own from the image, and every entry that
// begins in the sector has a row, FAT12's pairs cut at sector boundaries
// included.
TEST_P(RealFatImage, FatSectorsShowEveryEntryOfTheFat)
{
    const FatCase& c = GetParam();
    CInspectedImage image(m_image, c.sectorSize);
    const FatLayout layout = image.Facts().layout;
    ASSERT_TRUE(layout.valid);
    const std::vector<std::uint8_t> bytes = imagetools::ReadFile(m_image);
    const int bits = layout.fatType == kFatType12 ? 12 : layout.fatType == kFatType16 ? 16 : 32;
    // At most the first three sectors of FAT1 are read. That is enough for FAT12 with 512-byte
    // sectors, whose three-byte pairs meet the sector starts 0, 512 and 1024 at each of their
    // three bytes.
    for (std::int64_t at = layout.fat1Start; at < layout.fat1Start + std::min<std::int64_t>(layout.fatSize, 3 * c.sectorSize);
         at += c.sectorSize) {
        const StructureView fat = image.Inspect(at);
        ASSERT_EQ(fat.kind, StructureKind::kFat) << Dump(fat);
        ASSERT_TRUE(CoversExactly(fat, c.sectorSize)) << Dump(fat);
        // The entry that holds the sector's first bit. The second 512-byte sector starts at entry
        // 256 in FAT16 and 128 in FAT32; in FAT12 4096 / 12 gives 341, whose pair 340 and 341
        // fills bytes 510 to 512, so the row expected first is 340.
        const std::uint64_t first = static_cast<std::uint64_t>(at - layout.fat1Start) * 8 / bits;
        // Row 0 describes the whole sector; the entries start at row 1.
        const StructureRow& row = fat.rows[1];
        // The entry's number begins at the fifth character of the name, and stoull stops at the
        // first character that is not a digit.
        const std::uint64_t shown = std::stoull(Utf8(row.name).substr(4));
        // The first row holds the entry the sector's first byte belongs to.
        EXPECT_EQ(shown, bits == 12 ? first / 2 * 2 : first) << Dump(fat);
        for (const StructureRow& entry : fat.rows) {
            // Rows without bytes of their own and those for unused space carry no entry number to
            // parse.
            if (entry.length == 0 || entry.name.View().starts_with("Unused"))
                continue;
            const std::string name = Utf8(entry.name);
            const std::uint64_t n = std::stoull(name.substr(4));
            // Counted from the start of the FAT, not of the sector, so an entry cut by a sector
            // boundary is still read whole. FAT12's entry 3 starts at 4.5 bytes, rounded down to
            // byte 4.
            const std::uint64_t offset = static_cast<std::uint64_t>(layout.fat1Start) + n * bits / 8;
            std::uint32_t value = bytes[offset] | bytes[offset + 1] << 8;
            if (bits == 32)
                value |= static_cast<std::uint32_t>(bytes[offset + 2] << 16 | bytes[offset + 3] << 24);
            // Two FAT12 entries share three bytes: an odd one is the upper 12 bits of the 16 just
            // read, an even one the lower 12.
            if (bits == 12)
                value = (n & 1) != 0 ? value >> 4 : value & 0xFFF;
            // Only the text before the first space is the number; without a space the whole text
            // is taken.
            const std::string text = Utf8(entry.value);
            const std::string firstValue = text.substr(0, text.find(' '));
            // Cluster numbers are decimal, FAT32's without the top four bits;
            // every other value is the entry as stored, in hexadecimal.
            const bool hex = firstValue.starts_with("0x");
            EXPECT_EQ(std::stoull(firstValue, nullptr, hex ? 16 : 10), bits == 32 && !hex ? value & 0x0FFFFFFF : value)
                << name;
        }
    }
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Images, RealFatImage, testing::ValuesIn(kFatCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
