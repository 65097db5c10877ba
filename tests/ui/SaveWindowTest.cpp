// Saving from the files window and from the main window, on the files
// window's FAT16 sample made with mtools: the bytes saved against mcopy's
// and the image's own, the destination refused when it is the medium being
// read, the question about a name that exists, and a save stopped halfway.
// With clusters of one sector from sector 161, README.TXT is cluster 11 and
// FRAG.TXT clusters 12-14 and 16-40 (13,893 bytes).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "FileListDriver.h"
#include "ImageTools.h"
#include "mapfile/CMapfile.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/testing/FileChooserDriver.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "tests/files/WalkImages.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::int64_t kSector = 512;
constexpr std::int64_t kDataStart = 161 * kSector;

std::int64_t ClusterAddress(unsigned cluster)
{
    return kDataStart + static_cast<std::int64_t>(cluster - 2) * kSector;
}

const std::string& SampleImage()
{
    static imagetools::TempDir dir;
    static const std::string path = [] {
        const std::string image = dir.File("sample16.img");
        if (!walkimages::MakeFatSample(image, {"-F", "16", "-s", "1", "-r", "512", "-f", "2", "8192"}))
            return std::string();
        return image;
    }();
    return path;
}

// The sample's live files as mcopy copies them out: the oracle.
const std::string& McopyTree()
{
    static imagetools::TempDir dir;
    static const bool copied = imagetools::RunScript("export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8\nmcopy -s -n -i '" +
                                                     SampleImage() + "' '::/*' '" + dir.Path() + "/'\n");
    static_cast<void>(copied);
    return dir.Path();
}

Bytes ImageBytes(std::int64_t offset, std::int64_t length)
{
    const Bytes all = imagetools::ReadFile(SampleImage());
    if (offset < 0 || offset + length > static_cast<std::int64_t>(all.size()))
        return {};
    return Bytes(all.begin() + offset, all.begin() + offset + length);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string LastMessage(const CMessageBoxRecorder& boxes)
{
    return boxes.GetRecords().empty() ? std::string() : wd::Utf8(boxes.GetRecords().back().text);
}

class SaveWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}))
            SKIP_OR_FAIL() << "mkfs.fat and mtools are needed";
        ASSERT_FALSE(SampleImage().empty()) << "the sample recipe failed: " << imagetools::LastFailure();
        ASSERT_TRUE(Exists(McopyTree() + "/FRAG.TXT")) << imagetools::LastFailure();
        m_devices.AddImage(0, SampleImage());
    }

    static CFileListDlg* OpenFiles(CWnd& main) { return filelistdriver::OpenFiles(main); }
    static CWnd& List(CFileListDlg& files) { return filelistdriver::List(files); }
    static long RowOf(CFileListDlg& files, const std::string& path) { return filelistdriver::RowOf(files, path); }
    // Saves `path` of the files window (none: every row shown) into the
    // destination folder, with the save button or Ctrl+S.
    void SaveFromFiles(CWnd& main, const char* path, bool ctrlS = false)
    {
        SaveFromFiles(main, path != nullptr ? std::vector<const char*>{path} : std::vector<const char*>{}, ctrlS);
    }
    // The same for the rows of `paths`, the first clicked, the others added
    // with Ctrl+click.
    void SaveFromFiles(CWnd& main, const std::vector<const char*>& paths, bool ctrlS)
    {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        for (const char* path : paths) {
            const long row = RowOf(*files, path);
            ASSERT_GE(row, 0) << path;
            if (path == paths.front())
                wd::ClickListRow(List(*files), static_cast<int>(row));
            else
                wd::ClickListRowHolding(List(*files), static_cast<int>(row), wd::kControl);
        }
        if (ctrlS)
            wd::PressKey(List(*files), 'S', wd::kControl);
        else
            wd::Click(*files->GetDlgItem(IDC_FILE_SAVE));
    }
    std::string Out(const std::string& name) const { return m_out.File(name); }

    CTestDeviceLayer m_devices;
    imagetools::TempDir m_out;
};

struct FilesCase {
    const char* name;
    std::vector<const char*> rows;  // none: nothing selected, every row shown
    std::vector<std::string> saved;
    bool ctrlS;
    const char* title;                  // what the chooser's title names
    std::vector<std::string> notSaved;  // neighbours, and second copies
};

const FilesCase kFilesCases[] = {
    {"ALiveFile", {"README.TXT"}, {"README.TXT"}, false, "README.TXT", {"AFTER.TXT"}},
    {"AFragmentedFileByCtrlS", {"FRAG.TXT"}, {"FRAG.TXT"}, true, "FRAG.TXT", {"AFTER.TXT"}},
    {"AFolderWithEverythingBelowIt",
     {"DCIM"},
     {"DCIM/100CANON/深い/IMG_0001.JPG", "DCIM/100CANON/日本語のファイル.txt"},
     false,
     "DCIM",
     {"README.TXT"}},
    {"EveryRowShownWhenNoneIsSelected",
     {},
     {"README.TXT", "FRAG.TXT", "AFTER.TXT", "Long folder name/A file with a long name.txt",
      "DCIM/100CANON/深い/IMG_0001.JPG"},
     false,
     "「/」",
     {"DCIM/100CANON/深い/IMG_0001 (2).JPG"}},
    {"TwoSelectedFiles",
     {"README.TXT", "FRAG.TXT"},
     {"README.TXT", "FRAG.TXT"},
     false,
     "選択した 2 行",
     {"AFTER.TXT", "DCIM"}},
    {"AFolderAndAFileByCtrlS",
     {"DCIM/100CANON", "AFTER.TXT"},
     {"100CANON/深い/IMG_0001.JPG", "100CANON/日本語のファイル.txt", "AFTER.TXT"},
     true,
     "選択した 2 行",
     {"README.TXT", "FRAG.TXT"}},
    // The file lies below the folder chosen with it: saved once, in its
    // folder, not a second time beside it or as a copy with " (2)".
    {"AFileInsideAChosenFolderOnlyOnce",
     {"DCIM/100CANON/日本語のファイル.txt", "DCIM"},
     {"DCIM/100CANON/日本語のファイル.txt", "DCIM/100CANON/深い/IMG_0001.JPG"},
     false,
     "DCIM",
     {"日本語のファイル.txt", "DCIM/100CANON/日本語のファイル (2).txt", "README.TXT"}},
};

void PrintTo(const FilesCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveFromFilesWindow : public SaveWindow, public ::testing::WithParamInterface<FilesCase> {};

TEST_P(SaveFromFilesWindow, WritesTheBytesMcopyReads)
{
    const FilesCase& c = GetParam();
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({m_out.Path()});
    RunProgram([&](CWnd& main) { SaveFromFiles(main, c.rows, c.ctrlS); });
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen().front().foldersOnly);
    EXPECT_TRUE(answers.Seen().front().toolkitsOwn);
    EXPECT_NE(answers.Seen().front().title.find(c.title), std::string::npos) << answers.Seen().front().title;
    for (const std::string& file : c.saved) {
        ASSERT_TRUE(Exists(Out(file))) << file;
        // A folder chosen among other rows keeps its own name at the top.
        const std::string source = file.starts_with("100CANON/") ? "DCIM/" + file : file;
        EXPECT_EQ(imagetools::ReadFile(Out(file)), imagetools::ReadFile(McopyTree() + "/" + source)) << file;
    }
    for (const std::string& file : c.notSaved)
        EXPECT_FALSE(Exists(Out(file))) << file;
    EXPECT_TRUE(Exists(Out("morvane-report.json")));
    const std::string closing = LastMessage(boxes);
    EXPECT_NE(closing.find("個のファイルを保存しました"), std::string::npos) << closing;
    EXPECT_NE(closing.find("報告: " + m_out.Path() + "/morvane-report.json"), std::string::npos) << closing;
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveFromFilesWindow, ::testing::ValuesIn(kFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The main window's choices, each with what it must write.
struct MainCase {
    const char* name;
    int button;
    const char* first;   // the cluster, or the range's start (hex)
    const char* second;  // the chain's size, or the range's length or end (hex)
    int rangeHow;        // 0: a length, 1: to an address
    Bytes (*expected)();
};

Bytes ClustersOfFrag()
{
    Bytes bytes;
    for (unsigned cluster : {12u, 13u, 14u})
        for (std::uint8_t b : ImageBytes(ClusterAddress(cluster), kSector))
            bytes.push_back(b);
    for (unsigned cluster = 16; cluster <= 40; ++cluster)
        for (std::uint8_t b : ImageBytes(ClusterAddress(cluster), kSector))
            bytes.push_back(b);
    return bytes;
}

const MainCase kMainCases[] = {
    {"AChainWithTheFilesSize", IDC_SAVE_CHAIN, "12", "13,893", 0,
     [] { return imagetools::ReadFile(McopyTree() + "/FRAG.TXT"); }},
    {"AChainWithoutASizeIsWholeClusters", IDC_SAVE_CHAIN, "12", "", 0, ClustersOfFrag},
    {"ARangeForALength", IDC_SAVE_RANGE, "15e00", "300", 0, [] { return ImageBytes(0x15e00, 0x300); }},
    {"ARangeToAnAddress", IDC_SAVE_RANGE, "15e00", "16400", 1, [] { return ImageBytes(0x15e00, 0x600); }},
    {"TheWholeDriveAsAnImage", IDC_SAVE_IMAGE, nullptr, nullptr, 0,
     [] { return imagetools::ReadFile(SampleImage()); }},
};

void PrintTo(const MainCase& c, std::ostream* out)
{
    *out << c.name;
}

// Opens the main window's save with Ctrl+S (or its item of the system
// menu, whose texts go to `menu`) and runs `script` on it.
void OnSaveWindow(CWnd& main, const std::function<void(CWnd& save)>& script,
                  std::vector<std::string>* menu = nullptr)
{
    bool shown = false;
    wd::ModalWatcher watcher(main, [&](CWnd& save) {
        shown = true;
        script(save);
    });
    if (menu != nullptr)
        EXPECT_TRUE(wd::ChooseSystemMenuItem(main, IDM_SAVE, menu));
    else
        wd::PressKey(main, 'S', wd::kControl);
    EXPECT_TRUE(shown);
}

class SaveFromMainWindow : public SaveWindow, public ::testing::WithParamInterface<MainCase> {};

TEST_P(SaveFromMainWindow, WritesTheChainOrRangeAsTheDriveHoldsIt)
{
    const MainCase& c = GetParam();
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({Out("saved.bin")});
    RunProgram([&](CWnd& main) {
        OnSaveWindow(main, [&](CWnd& save) {
            EXPECT_EQ(wd::Text(save), "保存");
            if (c.button == IDC_SAVE_CHAIN) {
                Type(save, IDC_SAVE_CLUSTER, c.first);
                Type(save, IDC_SAVE_CHAIN_SIZE, c.second);
            } else if (c.button == IDC_SAVE_RANGE) {
                Type(save, IDC_SAVE_RANGE_START, c.first);
                wd::ChooseListEntry(*save.GetDlgItem(IDC_SAVE_RANGE_HOW), c.rangeHow);
                Type(save, IDC_SAVE_RANGE_END, c.second);
            } else {
                wd::ChooseListEntry(*save.GetDlgItem(IDC_SAVE_IMAGE_WHAT), 1);
            }
            Press(save, c.button);
        });
    });
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen().front().savesAFile);
    EXPECT_FALSE(answers.Seen().front().asksBeforeOverwriting);
    ASSERT_TRUE(Exists(Out("saved.bin"))) << LastMessage(boxes);
    EXPECT_EQ(imagetools::ReadFile(Out("saved.bin")), c.expected());
    EXPECT_TRUE(Exists(Out("morvane-report.json")));
    EXPECT_NE(LastMessage(boxes).find("1 個のファイルを保存しました"), std::string::npos) << LastMessage(boxes);
}

INSTANTIATE_TEST_SUITE_P(Choices, SaveFromMainWindow, ::testing::ValuesIn(kMainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveWindow, TheSystemMenuOpensItAndEveryFieldIsNamedForAScreenReader)
{
    std::vector<std::string> menu;
    const auto check = [](CWnd& save) {
        EXPECT_EQ(wd::AccessibleWindowOf(save), (wd::AccessibleWindow{"dialog", "保存"}));
        // The fields start at the cluster and the address of the page
        // shown; none is shown at start, so both are empty.
        EXPECT_EQ(wd::Text(*save.GetDlgItem(IDC_SAVE_CLUSTER)), "");
        const std::pair<int, const char*> named[] = {
            {IDC_SAVE_CLUSTER, "先頭クラスタ"},
            {IDC_SAVE_CHAIN_SIZE, "バイト数（空なら最後まで）"},
            {IDC_SAVE_RANGE_START, "開始アドレス"},
            {IDC_SAVE_CHAIN, "チェーンを保存(C)..."},
            {IDC_SAVE_IMAGE, "イメージを保存(I)..."},
        };
        for (const auto& [id, name] : named)
            EXPECT_NE(wd::AccessibleName(*save.GetDlgItem(id)).find(name), std::string::npos)
                << id << ": " << wd::AccessibleName(*save.GetDlgItem(id));
        EXPECT_EQ(wd::AccessibleRole(*save.GetDlgItem(IDC_SAVE_CHAIN)), "push button");
        wd::PressKey(save, VK_ESCAPE);
    };
    RunProgram([&](CWnd& main) { OnSaveWindow(main, check, &menu); });
    // Before About, as every window of its own.
    const auto save = std::find(menu.begin(), menu.end(), "保存(&S)...");
    ASSERT_NE(save, menu.end());
    EXPECT_NE(std::find(save, menu.end(), "バージョン情報 Morvane(&A)..."), menu.end());
}

// A ddrescue mapfile laid over the drive marks README.TXT's cluster bad:
// the save reads nothing there, writes zeros in its place and says the file
// is incomplete, as it would for a sector that failed.
TEST_F(SaveWindow, WhatTheMapfileMarksBadIsNotReadAndSavedAsZeros)
{
    const std::int64_t readme = ClusterAddress(11);
    const std::int64_t drive = static_cast<std::int64_t>(imagetools::ReadFile(SampleImage()).size());
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({m_out.Path()});
    RunProgram([&](CWnd& main) {
        auto mapfile = std::make_shared<CMapfile>();
        MapfileFault fault = MapfileFault::kNone;
        for (const MapfileBlock& block : {MapfileBlock{0, readme, MapfileStatus::kFinished},
                                          MapfileBlock{readme, kSector, MapfileStatus::kBadSector},
                                          MapfileBlock{readme + kSector, drive - readme - kSector,
                                                       MapfileStatus::kFinished}})
            ASSERT_TRUE(mapfile->Append(block, fault));
        dynamic_cast<CKeldraDlg&>(main).SetMapfile(mapfile, "card.map");
        m_devices.ClearLog();
        SaveFromFiles(main, "README.TXT");
    });
    EXPECT_EQ(m_devices.CountReadsAt(0, readme), 0);
    EXPECT_EQ(imagetools::ReadFile(Out("README.TXT")), Bytes(7, 0));
    EXPECT_NE(LastMessage(boxes).find("不完全 1"), std::string::npos) << LastMessage(boxes);
}

TEST_F(SaveWindow, TheImageBeingReadIsRefusedWithTheReasonAndNothingIsWritten)
{
    const Bytes before = imagetools::ReadFile(SampleImage());
    const std::string folder = std::filesystem::path(SampleImage()).parent_path().string();
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({SampleImage()});
    RunProgram([&](CWnd& main) {
        OnSaveWindow(main, [&](CWnd& save) {
            Type(save, IDC_SAVE_RANGE_START, "0");
            Type(save, IDC_SAVE_RANGE_END, "200");
            Press(save, IDC_SAVE_RANGE);
            // Refused, the window stays for another choice.
            EXPECT_TRUE(save.IsWindowVisible());
            wd::PressKey(save, VK_ESCAPE);
        });
    });
    ASSERT_EQ(boxes.GetRecords().size(), 1u);
    const std::string message = LastMessage(boxes);
    EXPECT_NE(message.find("読み取り中の媒体には保存できません"), std::string::npos) << message;
    EXPECT_NE(message.find(SampleImage()), std::string::npos) << message;
    EXPECT_NE(message.find("何も保存していません"), std::string::npos) << message;
    EXPECT_EQ(imagetools::ReadFile(SampleImage()), before);
    EXPECT_FALSE(Exists(folder + "/morvane-report.json"));
}

TEST_F(SaveWindow, ADriveWhoseFileIsUnknownIsNotSavedFrom)
{
    // A drive of bytes in memory: nothing tells where it lies, so nothing
    // tells a destination apart from it.
    m_devices.AddBytes(0, imagetools::ReadFile(SampleImage()));
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({m_out.Path()});
    RunProgram([&](CWnd& main) { SaveFromFiles(main, "README.TXT"); });
    EXPECT_NE(LastMessage(boxes).find("何も保存していません"), std::string::npos) << LastMessage(boxes);
    EXPECT_FALSE(Exists(Out("README.TXT")));
    EXPECT_FALSE(Exists(Out("morvane-report.json")));
}

// An answer to the question about a name that exists, and what the
// destination then holds.
struct ConflictCase {
    const char* name;
    int button;  // 0: Esc
    bool oldKept;
    bool newAsReadme;
    bool newAsNumbered;
    bool reportWritten;
};

const ConflictCase kConflictCases[] = {
    {"Replace", IDC_SAVE_REPLACE, false, true, false, true},
    {"KeepBoth", IDC_SAVE_KEEP_BOTH, true, false, true, true},
    {"Skip", IDC_SAVE_SKIP, true, false, false, true},
    {"EscGivesTheSaveUp", 0, true, false, false, false},
};

void PrintTo(const ConflictCase& c, std::ostream* out)
{
    *out << c.name;
}

const Bytes kOld = {'o', 'l', 'd', '\n'};

class SaveConflict : public SaveWindow, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(SaveConflict, TheAnswerDecidesWhatTheFolderHolds)
{
    const ConflictCase& c = GetParam();
    imagetools::WriteFile(Out("README.TXT"), kOld);
    const Bytes saved = imagetools::ReadFile(McopyTree() + "/README.TXT");
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({m_out.Path()});
    bool asked = false;
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        wd::ModalWatcher watcher(main, [&](CWnd& question) {
            asked = true;
            EXPECT_EQ(wd::Text(question), "同じ名前があります");
            EXPECT_NE(wd::Text(*question.GetDlgItem(IDC_SAVE_CONFLICT_TEXT)).find("README.TXT"), std::string::npos);
            if (c.button == 0)
                wd::PressKey(question, VK_ESCAPE);
            else
                wd::Click(*question.GetDlgItem(c.button));
        });
        SaveFromFiles(main, "README.TXT");
    });
    EXPECT_TRUE(asked);
    const Bytes now = imagetools::ReadFile(Out("README.TXT"));
    EXPECT_EQ(now == kOld, c.oldKept);
    EXPECT_EQ(now == saved, c.newAsReadme);
    EXPECT_EQ(Exists(Out("README (2).TXT")), c.newAsNumbered);
    if (c.newAsNumbered) {
        EXPECT_EQ(imagetools::ReadFile(Out("README (2).TXT")), saved);
    }
    EXPECT_EQ(Exists(Out("morvane-report.json")), c.reportWritten);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveConflict, ::testing::ValuesIn(kConflictCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveWindow, AnAnswerForAllIsAskedOnceAndHoldsForEveryName)
{
    imagetools::WriteFile(Out("README.TXT"), kOld);
    imagetools::WriteFile(Out("AFTER.TXT"), kOld);
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({m_out.Path()});
    bool asked = false;
    bool askedAgain = false;
    std::unique_ptr<wd::ModalWatcher> again;
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        wd::ModalWatcher watcher(main, [&](CWnd& question) {
            asked = true;
            // A second question would be answered here, and seen; the
            // progress window that follows may come here too on a busy
            // machine, and is left to run.
            again = std::make_unique<wd::ModalWatcher>(question, [&](CWnd& second) {
                if (CWnd* replace = second.GetDlgItem(IDC_SAVE_REPLACE)) {
                    askedAgain = true;
                    wd::Click(*replace);
                }
            });
            wd::Click(*question.GetDlgItem(IDC_SAVE_FOR_ALL));
            EXPECT_TRUE(wd::IsChecked(*question.GetDlgItem(IDC_SAVE_FOR_ALL)));
            wd::Click(*question.GetDlgItem(IDC_SAVE_SKIP));
        });
        // The whole volume: nothing selected, every row shown.
        SaveFromFiles(main, nullptr);
    });
    EXPECT_TRUE(asked);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(askedAgain);
    EXPECT_EQ(imagetools::ReadFile(Out("README.TXT")), kOld);
    EXPECT_EQ(imagetools::ReadFile(Out("AFTER.TXT")), kOld);
    EXPECT_FALSE(Exists(Out("README (2).TXT")));
    EXPECT_EQ(imagetools::ReadFile(Out("FRAG.TXT")), imagetools::ReadFile(McopyTree() + "/FRAG.TXT"));
    EXPECT_NE(LastMessage(boxes).find("スキップ 2"), std::string::npos) << LastMessage(boxes);
}

// An 80 MiB FAT32 card of 512-byte clusters (2 to 161,287) on which
// PHOTO.JPG, a JPEG at cluster 70,536, was deleted and its high cluster word
// cleared: clusters 5,000, 70,536 and 136,072 are its candidates, all free,
// and only the second starts as a JPEG does.
constexpr std::uint32_t kPhotoCluster = 5000 + 65536;
constexpr std::size_t kPhotoSize = 1500;

Bytes PhotoBytes()
{
    Bytes bytes(kPhotoSize, 'p');
    const std::uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    return bytes;
}

const std::string& DeletedPhotoCard()
{
    static imagetools::TempDir dir;
    static const std::string path = [] {
        const std::string image = dir.File("photo32.img");
        imagetools::WriteFile(dir.File("photo.jpg"), PhotoBytes());
        // mtools puts a file after the free cluster that the information
        // sector names (0x11387 = 70,535), then forgets it on mdel; the
        // high word (bytes 20 and 21 of the entry) goes as a camera's goes.
        const bool made = imagetools::RunScript(
            "export MTOOLS_SKIP_CHECK=1\nset -e\nimg='" + image + "'\n"
            "mkfs.fat -C --invariant -i 4d6f7276 -F 32 -s 1 \"$img\" 81920 >/dev/null\n"
            "printf '\\207\\023\\001\\000' | dd of=\"$img\" bs=1 seek=1004 conv=notrunc status=none\n"
            "mcopy -i \"$img\" '" + dir.File("photo.jpg") + "' ::/PHOTO.JPG\n"
            "mdel -i \"$img\" ::/PHOTO.JPG\n");
        if (!made)
            return std::string();
        Bytes bytes = imagetools::ReadFile(image);
        const Bytes name = {0xE5, 'H', 'O', 'T', 'O', ' ', ' ', ' ', 'J', 'P', 'G'};
        const auto entry = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        if (entry == bytes.end())
            return std::string();
        imagetools::PatchFile(image, (entry - bytes.begin()) + 20, {0, 0});
        return image;
    }();
    return path;
}

struct CandidateCase {
    const char* name;
    int row;         // -1: the one selected at first, taken with Enter
    std::uint32_t cluster;  // whose bytes are saved
};

const CandidateCase kCandidateCases[] = {
    {"TheBestIsSelectedAndEnterTakesIt", -1, kPhotoCluster},
    {"AnotherCanBeChosen", 1, 5000},
};

void PrintTo(const CandidateCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveCandidate : public SaveWindow, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(SaveCandidate, TheFilesWindowShowsTheFirstClusterUsedAndTakesAnother)
{
    const CandidateCase& c = GetParam();
    ASSERT_FALSE(DeletedPhotoCard().empty()) << imagetools::LastFailure();
    m_devices.AddImage(0, DeletedPhotoCard());
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({m_out.Path()});
    std::vector<std::vector<std::string>> rows;
    int selected = -1;
    std::string owner;
    RunProgram([&](CWnd& main) {
        CFileListDlg* files = OpenFiles(main);
        ASSERT_NE(files, nullptr);
        long row = -1;
        const auto all = wd::ListRows(List(*files), wd::ListRange::All);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i][0].find("HOTO.JPG") != std::string::npos)
                row = static_cast<long>(i);
        ASSERT_GE(row, 0);
        wd::ClickListRow(List(*files), static_cast<int>(row));
        owner = wd::Text(*files->GetDlgItem(IDC_FILE_OWNER));
        wd::ModalWatcher watcher(main, [&](CWnd& chooser) {
            CWnd& list = *chooser.GetDlgItem(IDC_SAVE_CANDIDATES);
            rows = wd::ListRows(list, wd::ListRange::All);
            selected = wd::SelectedListRow(list);
            if (c.row < 0) {
                wd::PressKey(list, VK_RETURN);
                return;
            }
            wd::ClickListRow(list, c.row);
            wd::Click(*chooser.GetDlgItem(IDOK));
        });
        wd::Click(*files->GetDlgItem(IDC_FILE_SAVE));
    });
    // Chosen in the list, the file names the cluster a save takes.
    EXPECT_NE(owner.find("HOTO.JPG の先頭クラスタは 70536（候補 3 個、保存で選べます）"), std::string::npos) << owner;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"70536", "空き", "拡張子と合う", "3"}));
    EXPECT_EQ(rows[1][0], "5000");
    EXPECT_EQ(rows[1][2], "合わない");
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(m_out.Path()))
        if (entry.path().filename().string().rfind("morvane-", 0) != 0)
            saved.push_back(entry.path().string());
    ASSERT_EQ(saved.size(), 1u);
    const Bytes bytes = imagetools::ReadFile(saved.front());
    const Bytes card = imagetools::ReadFile(DeletedPhotoCard());
    // The data area of this card starts after the reserved sectors and two
    // FATs; the photo's own cluster tells where.
    const Bytes photoBytes = PhotoBytes();
    const auto photo = std::search(card.begin(), card.end(), photoBytes.begin(), photoBytes.end());
    ASSERT_NE(photo, card.end());
    const std::int64_t dataStart = (photo - card.begin()) - static_cast<std::int64_t>(kPhotoCluster - 2) * kSector;
    const std::int64_t from = dataStart + static_cast<std::int64_t>(c.cluster - 2) * kSector;
    EXPECT_EQ(bytes, Bytes(card.begin() + from, card.begin() + from + kPhotoSize));
    EXPECT_NE(LastMessage(boxes).find("推測 1"), std::string::npos) << LastMessage(boxes);
}

INSTANTIATE_TEST_SUITE_P(Choices, SaveCandidate, ::testing::ValuesIn(kCandidateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The top-level window titled `title` that shows, or null.
QWidget* ShownWindow(const QString& title)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == title)
            return top;
    return nullptr;
}

TEST_F(SaveWindow, StoppingKeepsWhatWasWrittenAndSaysSo)
{
    // The whole drive, 8 MiB, read a MiB at a time: past its first 4 MiB
    // the reads hang, and Esc in the progress window stops the save there.
    constexpr std::int64_t kReadable = std::int64_t{4} << 20;
    const std::string target = Out("drive.img");
    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({target});
    m_devices.BlockFrom(CTestDeviceLayer::CallKind::Read, 0, kReadable);
    bool stopped = false;
    std::string during;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* progress = ShownWindow(QString::fromUtf8("保存中"));
        if (progress == nullptr || stopped || !m_devices.WaitUntilBlocked(std::chrono::milliseconds(0)))
            return;
        stopped = true;
        for (QWidget* child : progress->findChildren<QWidget*>())
            if (child->property("text").toString().contains(QString::fromUtf8("MB")))
                during = child->property("text").toString().toStdString();
        QTest::keyClick(progress->focusWidget() != nullptr ? progress->focusWidget() : progress, Qt::Key_Escape);
    });
    poll.start(5);
    RunProgram([&](CWnd& main) {
        OnSaveWindow(main, [&](CWnd& save) {
            wd::ChooseListEntry(*save.GetDlgItem(IDC_SAVE_IMAGE_WHAT), 1);
            Press(save, IDC_SAVE_IMAGE);
        });
    });
    poll.stop();
    m_devices.Unblock();
    ASSERT_TRUE(stopped);
    EXPECT_NE(during.find(" / 8.4 MB"), std::string::npos) << during;
    const Bytes written = imagetools::ReadFile(target);
    const Bytes drive = imagetools::ReadFile(SampleImage());
    // What was read before the stop stays written, the drive's byte for
    // byte; whatever the step in progress wrote after it is zeros, never
    // bytes of another place.
    ASSERT_GE(written.size(), static_cast<std::size_t>(kReadable));
    ASSERT_LE(written.size(), drive.size());
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + kReadable, drive.begin()));
    EXPECT_TRUE(std::all_of(written.begin() + kReadable, written.end(), [](std::uint8_t b) { return b == 0; }));
    const std::string closing = LastMessage(boxes);
    EXPECT_EQ(closing.rfind("中止しました。", 0), 0u) << closing;
    EXPECT_NE(closing.find("不完全 1"), std::string::npos) << closing;
    EXPECT_TRUE(Exists(Out("morvane-report.json")));
}

}  // namespace
