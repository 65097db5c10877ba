// Names as the files window shows them, each against The Sleuth Kit's
// entry for the same clusters: short names whose first byte 0x05 stands for
// 0xE5, short names kept in capitals with the flags that make them
// lowercase, and long names on FAT and exFAT with characters that code page
// 932 has none of, each of which shows as "?".
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ExFatImages.h"
#include "FileListDriver.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "SleuthKit.h"
#include "disk/bytes/LittleEndian.h"
#include "platform/dialog/CWnd.h"
#include "ui/CFileListDlg.h"

using namespace filelistdriver;

namespace {

// The 32-byte entry of the FAT16 root whose first bytes are `head`; null
// when none is.
std::uint8_t* RootEntry(std::vector<std::uint8_t>& image, const std::string& head)
{
    const std::size_t root = (ReadLe16(image.data() + 14) + std::size_t{image[16]} * ReadLe16(image.data() + 22)) * 512;
    const std::size_t end = root + std::size_t{ReadLe16(image.data() + 17)} * 32;
    for (std::size_t at = root; at + 32 <= end && at + 32 <= image.size(); at += 32)
        if (std::memcmp(image.data() + at, head.data(), head.size()) == 0)
            return image.data() + at;
    return nullptr;
}

// mtools writes what it can: lowercase 8.3 names as capitals with the
// lowercase flags (in code page 850, as a European camera might), a long
// name for the rest. It cannot write a character
// beyond the BMP, nor a short name whose first byte is 0xE5: those two are
// patched in.
bool MakeFatNames(const std::string& image)
{
    if (!imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-n", "NAMES", "-F", "16", "-s", "1", "-r",
                          "512", image, "8192"}) ||
        !imagetools::RunScript("export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC\n"
                               "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
                               "for f in readme.txt NOTES.txt both.TXT café.txt 'Café au lait.txt' 'XX smile.txt' E5NAME.TXT; do\n"
                               "  printf 'x\\r\\n' >\"$d/$f\"\n"
                               "done\n"
                               "cd \"$d\" && mcopy -i '" + image + "' -- * ::/\n"))
        return false;
    std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    // "蕁" is 0xE5 0x40 in code page 932: as a name's first byte, 0xE5 is
    // stored as 0x05.
    std::uint8_t* escaped = RootEntry(bytes, "E5NAME  TXT");
    // The long-name piece of "XX smile.txt": its first two units become
    // U+1F600 as a surrogate pair. The piece's checksum covers the short
    // name alone, so it stays right.
    std::uint8_t* piece = RootEntry(bytes, std::string("\x41X\0X\0", 5));
    if (escaped == nullptr || piece == nullptr || piece[11] != 0x0F)
        return false;
    escaped[0] = 0x05;
    escaped[1] = 0x40;
    piece[1] = 0x3D;
    piece[2] = 0xD8;
    piece[3] = 0x00;
    piece[4] = 0xDE;
    imagetools::WriteFile(image, bytes);
    return imagetools::Run({"fsck.fat", "-n", image});
}

bool MakeExFatNames(const std::string& image)
{
    using exfatimages::TreeItem;
    return exfatimages::MakeSuperfloppy(image, 8, "4K") &&
           exfatimages::AddTree(image, 0,
                                {TreeItem{u"€ price.txt", false, 10}, TreeItem{u"한글.txt", false, 10},
                                 TreeItem{u"😀 smile.txt", false, 10}, TreeItem{u"日本語.txt", false, 10}}) &&
           exfatimages::Check(image);
}

struct NameCase {
    const char* name;
    bool (*make)(const std::string& image);
    // fls's path, and the path the window shows for the same clusters.
    std::map<std::string, std::string> paths;
};

const NameCase kNames[] = {
    {"Fat16",
     MakeFatNames,
     {
         {"readme.txt", "readme.txt"},    // both flags
         {"NOTES.txt", "NOTES.txt"},      // the extension's flag
         {"both.TXT", "both.TXT"},        // the base name's flag
         // mtools keeps "é" in the short name as code page 850 has it,
         // 0x90: a lead byte of code page 932 without its second byte.
         // It shows as one unknown character, and the "." after it stays.
         {"caf^.txt", "caf\uFFFD.txt"},
         {"Café au lait.txt", "Caf? au lait.txt"},
         {"😀 smile.txt", "? smile.txt"},  // one "?" for the pair of units
         {"^@NAME.TXT", "蕁NAME.TXT"},    // fls shows no code page 932
     }},
    {"ExFat",
     MakeExFatNames,
     {
         {"€ price.txt", "? price.txt"},
         {"한글.txt", "??.txt"},
         {"😀 smile.txt", "? smile.txt"},
         {"日本語.txt", "日本語.txt"},
         {"$ALLOC_BITMAP", "$ALLOC_BITMAP"},
         {"$UPCASE_TABLE", "$UPCASE_TABLE"},
     }},
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class Names : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override
    {
        if (!sleuthkit::HaveTools() || !imagetools::HaveTools({"mkfs.fat", "mcopy", "fsck.fat"}) ||
            !exfatimages::HaveTools())
            SKIP_OR_FAIL() << "dosfstools, mtools, exfatprogs, sfdisk and sleuthkit are needed";
    }

    imagetools::TempDir m_dir;
    CTestDeviceLayer m_devices;
};

TEST_P(Names, ShowAsCodePage932HoldsThemForTheSameClustersAsFls)
{
    const NameCase& c = GetParam();
    const std::string image = m_dir.File("names.img");
    ASSERT_TRUE(c.make(image)) << "the recipe failed: " << imagetools::LastFailure();
    std::map<std::string, sleuthkit::Listed> fls;
    ASSERT_TRUE(sleuthkit::ListFiles(image, fls)) << imagetools::LastFailure();
    ASSERT_EQ(fls.size(), c.paths.size());
    m_devices.AddImage(0, image);
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        const Rows rows = AllRows(*files);
        EXPECT_EQ(rows.size(), fls.size() + 1);
        for (const auto& [flsPath, shown] : c.paths) {
            SCOPED_TRACE(shown);
            const auto listed = fls.find(flsPath);
            ASSERT_NE(listed, fls.end()) << flsPath << " is not listed by fls";
            ASSERT_FALSE(listed->second.deleted);
            ASSERT_FALSE(listed->second.clusters.empty());
            const int row = RowOf(*files, shown);
            ASSERT_GE(row, 0) << "not in the window";
            const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
            EXPECT_EQ(cells[2], std::to_string(listed->second.clusters.front()));
            EXPECT_EQ(cells[3], std::to_string(listed->second.clusters.size()));
            EXPECT_EQ(cells[5], "正常");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Volumes, Names, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
