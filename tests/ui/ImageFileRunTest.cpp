// The real program over image files, on the Linux device layer with no test
// layer in between: files from the command line and dropped on the window,
// and the files it refuses (LoopTwinTest.cpp shows each file as its
// loop-attached twin).
//
// Every case runs as an unprivileged user (run-as-user.sh switches when
// started as root), to show that reading a readable file needs no rights.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "FatImages.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "WindowPages.h"
#include "app/ProgramDevices.h"
#include "platform/devices/DeviceCatalogue.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/devices/LinuxDeviceLayer.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/testing/DropDriver.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_IMAGES();
        InstallProgramDevices().imageFiles.Forget();
        InstallProgramDevices().imageFiles.SetSectorSize(0);
    }
    void TearDown() override { InstallProgramDevices().imageFiles.SetSectorSize(0); }

    // A copy of a test image of this test's own, so that renaming and
    // removing files cannot touch another test's.
    std::string Copy(const std::string& image, const std::string& name)
    {
        const std::string path = m_dir.File(name);
        std::filesystem::copy_file(image, path);
        return path;
    }

    imagetools::TempDir m_dir;
};

TEST_F(ImageFiles, EachFileIsAnEntryAfterTheDrivesAndTheLastIsShown)
{
    const std::string floppy = Copy(Images().floppy12, "floppy.img");
    const std::string card = Copy(Images().card16, "card.img");
    RunProgram(
        [](CWnd& dialog) {
            const auto entries = wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE));
            ASSERT_GE(entries.size(), 2U);
            EXPECT_EQ(std::vector<std::string>(entries.end() - 2, entries.end()),
                      (std::vector<std::string>{"floppy.img", "card.img"}));
            for (std::size_t i = 0; i + 2 < entries.size(); ++i)
                EXPECT_EQ(entries[i].rfind("PHYSICALDRIVE", 0), 0U) << entries[i];
            EXPECT_EQ(SelectedEntry(dialog), "card.img");
            EXPECT_EQ(Summary(dialog), (std::vector<std::string>{"00100000", "00100800", "00110800", "00120800", "00124800",
                                                                 "67,108,864", "2,048", "65,536", "16,384", "65,894,400",
                                                                 "0", "FAT16", "FixedMedia"}));
            EXPECT_EQ(FirstDumpRow(dialog), "");

            wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), static_cast<int>(entries.size()) - 2);
            EXPECT_EQ(Shown(dialog, IDC_DISK_SIZE), "1,474,560");
            EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT12");
            Press(dialog, IDC_FAT1);
            EXPECT_EQ(Shown(dialog, IDC_LOCATION), "FAT1 0-341");
            EXPECT_EQ(FirstDumpRow(dialog).substr(0, 18), "00000200 f0ffff00 ");
        },
        {floppy, card});
}

TEST_F(ImageFiles, DirectoryPageWithJapaneseLongNames)
{
    const std::string image = Copy(Images().japaneseNames, "日本語.img");
    RunProgram(
        [](CWnd& dialog) {
            EXPECT_EQ(SelectedEntry(dialog), "日本語.img");
            Press(dialog, IDC_SHOW_DIRECTORY);
            Press(dialog, IDC_ROOT);
            const std::string page = Shown(dialog, IDC_DUMP);
            EXPECT_NE(page.find(" 日本語の説明書.txt"), std::string::npos) << page;
            EXPECT_NE(page.find("README  "), std::string::npos) << page;
        },
        {image});
}

struct BigSectorCase {
    const char* name;
    bool fat;                  // the 4096-byte FAT16 volume, else bytes without a boot record
    bool signedAtTheEnd;       // the volume's signature copied to the end of its 4096-byte sector
    std::uint32_t given;       // --sector-size, 0 when not given
    const char* secondPage;    // the address of the page two steps from 0
    const char* fatType;
};

constexpr BigSectorCase kBigSectors[] = {
    {"DetectedFromTheBootRecord", true, false, 0, "00001000", ""},
    {"GivenForAVolume", true, false, 4096, "00001000", ""},
    {"GivenForBytesWithoutBootRecord", false, false, 4096, "00001000", ""},
    {"NeitherGivenNorStatedIs512", false, false, 0, "00000200", ""},
    {"RecognisedAsFatWhenSignedAtTheSectorsEnd", true, true, 0, "00001000", "FAT16"},
};

class BigSectors : public ImageFiles, public ::testing::WithParamInterface<BigSectorCase> {};

TEST_P(BigSectors, PagesStepByTheFilesSectorSize)
{
    const BigSectorCase& c = GetParam();
    const std::string path = m_dir.File("big.img");
    if (c.fat) {
        ASSERT_TRUE(fatimages::MakeBigSector16(path)) << imagetools::LastFailure();
        if (c.signedAtTheEnd)
            imagetools::PatchFile(path, 4094, {0x55, 0xAA});
    } else {
        imagetools::WriteFile(path, std::vector<std::uint8_t>(64 * 1024, 0x5A));
    }
    InstallProgramDevices().imageFiles.SetSectorSize(c.given);
    RunProgram(
        [&](CWnd& dialog) {
            EXPECT_EQ(Shown(dialog, IDC_DISK_SIZE), c.fat ? "33,554,432" : "65,536");
            // mkfs.fat signs the boot record at byte 510, not at the end of a
            // 4096-byte sector, so the volume is not taken for FAT, as on a
            // drive of 4096-byte sectors, until the signature is at the end.
            EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), c.fatType);
            wd::PressKey(dialog, VK_NEXT);
            wd::PressKey(dialog, VK_NEXT);
            CString address;
            dialog.GetDlgItem(IDC_ADDRESS)->GetWindowText(address);
            EXPECT_EQ(wd::Utf8(address), std::string(c.secondPage).substr(std::string(c.secondPage).find_first_not_of('0')));
            EXPECT_EQ(DumpRow(dialog, 0).substr(0, 8), c.secondPage);
        },
        {path});
}

INSTANTIATE_TEST_SUITE_P(Cases, BigSectors, ::testing::ValuesIn(kBigSectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageFiles, ADroppedFileIsAddedAndChosen)
{
    const std::string floppy = Copy(Images().floppy12, "floppy.img");
    const std::string card = Copy(Images().card32, "card.img");
    RunProgram(
        [&](CWnd& dialog) {
            Press(dialog, IDC_FAT1);
            ASSERT_NE(FirstDumpRow(dialog), "");
            // Dropped on the dump, which would otherwise take it as text.
            wd::DropFiles(*dialog.GetDlgItem(IDC_DUMP), {card});
            EXPECT_EQ(wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)).back(), "card.img");
            EXPECT_EQ(SelectedEntry(dialog), "card.img");
            EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT32");
            EXPECT_EQ(Shown(dialog, IDC_DISK_SIZE), "50,331,648");
            EXPECT_EQ(FirstDumpRow(dialog), "");  // cleared, as a choice in the list clears it
            Press(dialog, IDC_FAT2);
            EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "00160a00");

            // The same file again is the same entry.
            const auto count = wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)).size();
            wd::DropFiles(dialog, {floppy, card});
            EXPECT_EQ(wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)).size(), count);
            EXPECT_EQ(SelectedEntry(dialog), "card.img");
        },
        {floppy});
}

TEST_F(ImageFiles, ARefusedDroppedFileIsReportedAndChangesNothing)
{
    const std::string card = Copy(Images().card16, "card.img");
    const std::string missing = m_dir.File("gone.img");
    CMessageBoxRecorder boxes;
    testing::internal::CaptureStderr();
    RunProgram(
        [&](CWnd& dialog) {
            const auto entries = wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE));
            Press(dialog, IDC_FAT1);
            const std::string page = Shown(dialog, IDC_DUMP);
            wd::DropFiles(*dialog.GetDlgItem(IDC_DUMP), {missing});
            EXPECT_EQ(wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE)), entries);
            EXPECT_EQ(SelectedEntry(dialog), "card.img");
            EXPECT_EQ(Shown(dialog, IDC_DUMP), page) << "the page on display stays";
        },
        {card});
    // The program's own lines on stderr; the toolkit may add lines of its own.
    std::istringstream said(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(said, line);)
        if (line.rfind("morvane: ", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{"morvane: ファイル「" + missing + "」を開けません。" + std::strerror(ENOENT)});
    ASSERT_EQ(boxes.GetRecords().size(), 1U);
    EXPECT_EQ(wd::Utf8(boxes.GetRecords()[0].text), "ファイル「" + missing + "」を開けません。\n" + std::strerror(ENOENT));
    EXPECT_EQ(boxes.GetRecords()[0].type & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(ImageFiles, RefusedFilesAreReportedAndTheOthersShown)
{
    const std::string card = Copy(Images().card16, "card.img");
    imagetools::WriteFile(m_dir.File("empty.img"), {});
    std::filesystem::create_directory(m_dir.File("folder"));
    std::vector<std::string> files = {m_dir.File("missing.img"), m_dir.File("folder"), m_dir.File("empty.img"), card};
    std::vector<std::string> expected = {
        "ファイル「" + files[0] + "」を開けません。\n" + std::strerror(ENOENT),
        "ファイル「" + files[1] + "」を開けません。\n" + std::strerror(EISDIR),
        "ファイル「" + files[2] + "」を開けません。\nファイルが空です。",
    };
    if (::geteuid() != 0) {
        const std::string locked = Copy(Images().floppy12, "locked.img");
        ::chmod(locked.c_str(), 0);
        files.insert(files.begin(), locked);
        expected.insert(expected.begin(), "ファイル「" + locked + "」を開けません。\n" + std::strerror(EACCES));
    }
    CMessageBoxRecorder boxes;
    RunProgram(
        [](CWnd& dialog) {
            EXPECT_EQ(SelectedEntry(dialog), "card.img");
            EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT16");
        },
        files);
    std::vector<std::string> shown;
    for (const auto& record : boxes.GetRecords()) {
        shown.push_back(wd::Utf8(record.text));
        EXPECT_EQ(record.type & MB_ICONMASK, MB_ICONERROR);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(ImageFiles, AFileReplacedAfterStartIsNotShownUnderTheOldEntry)
{
    const std::string card = Copy(Images().card16, "card.img");
    const std::string other = Copy(Images().card32, "other.img");
    RunProgram(
        [&](CWnd& dialog) {
            Press(dialog, IDC_FAT1);
            const std::string page = Shown(dialog, IDC_DUMP);
            const std::string label = Shown(dialog, IDC_LOCATION);
            std::filesystem::rename(other, card);
            wd::PressKey(dialog, VK_NEXT);
            // The read fails: the page and its label stay, as at a drive's end.
            EXPECT_EQ(Shown(dialog, IDC_DUMP), page);
            EXPECT_EQ(Shown(dialog, IDC_LOCATION), label);
            Press(dialog, IDC_DATA);
            EXPECT_EQ(Shown(dialog, IDC_DUMP), page);
        },
        {card});
}

}  // namespace
