// The map window over the file walk's sample tree on FAT16 (mkfs.fat and
// mtools): Ctrl+G and its system-menu item, the cell pointed at named
// below the picture and for screen readers, a click and Enter showing its
// first cluster, the marks of the page shown and of the file chosen in the
// files window, a resize, and a mapfile opened through the window's button
// (its bad sector laid over the picture and listed) or refused with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "files/CFileWalk.h"
#include "mapfile/DomainMapfile.h"
#include "mapfile/MapfileReader.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CDialogManager.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/PictureMessages.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/testing/FileChooserDriver.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "platform/text/CodePage.h"
#include "tests/files/WalkImages.h"
#include "ui/CKeldraDlg.h"
#include "ui/CMapDlg.h"
#include "ui/CVolumeFiles.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// Gives the cell model behind a picture control, or a shared empty one when the control has no
// model or no picture. Callers can then count cells or test for one without a null check; the
// static fallback keeps the returned reference valid after the call.
const CPictureModel& PictureModel(CWnd& picture)
{
    const CControlModel* model = AfxGetDialogManager()->GetControlModel(picture.GetSafeHwnd());
    static const CPictureModel none;
    return model != nullptr && model->Picture() != nullptr ? *model->Picture() : none;
}

// The cells that carry `mark`.
std::vector<int> MarkedCells(CWnd& picture, std::uint8_t mark)
{
    const CPictureModel& model = PictureModel(picture);
    std::vector<int> cells;
    // Cells are gathered in ascending order and without duplicates, so tests can compare the
    // result directly with a sorted list.
    for (int cell = 0; cell < model.CellCount(); ++cell)
        if ((model.Marks(cell) & mark) != 0)
            cells.push_back(cell);
    return cells;
}

// Every test gets its own directory, image and device layer, so a test that opens a mapfile or
// writes a file leaves nothing behind for the next.
class MapWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy"}))
            SKIP_OR_FAIL() << "mkfs.fat and mtools are needed";
        m_image = m_dir.File("card.img");
        // One sector per cluster makes a cluster 512 bytes, so the single bad sector of the
        // mapfile test covers exactly one cluster. A fatal failure here also keeps the test body
        // from running.
        ASSERT_TRUE(walkimages::MakeFatSample(m_image, {"-F", "16", "-s", "1", "8192"})) << imagetools::LastFailure();
        m_devices.AddImage(0, m_image);
    }

    // Sends the shortcut, lets the pending events run, then asks the main window for its map
    // window. The result can be null, so each caller asserts on it before use.
    static CMapDlg* Open(CWnd& main)
    {
        wd::PressKey(main, 'G', wd::kControl);
        wd::ProcessEvents();
        return static_cast<CKeldraDlg&>(main).GetMapWindow();
    }
    static CWnd& Picture(CMapDlg& window) { return *window.GetDlgItem(IDC_MAP_PICTURE); }
    // Dereferences the walk directly, so one must already exist; the tests here call it only after
    // Open has given them a window.
    static CFileWalk& Walk(CWnd& main) { return *static_cast<CKeldraDlg&>(main).GetVolumeFiles().PeekWalk(); }
    // How many clusters a cell stands for, as the status line says.
    static std::uint32_t PerCell(CMapDlg& window)
    {
        // Reads the number straight after the fixed words; stoul stops at the first character that
        // is not a digit. Without the words it returns 0, which callers must rule out before they
        // divide by it.
        const std::string status = Shown(window, IDC_MAP_STATUS);
        const std::string words = "1 セルに ";
        const std::size_t at = status.find(words);
        return at == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoul(status.substr(at + words.size())));
    }
    // The picture's cell of the first cluster of the file at `path`.
    static int CellOfFile(CWnd& main, CMapDlg& window, const char* path, std::uint32_t& cluster)
    {
        // Returns -1 when the file is not in the walk, the status line gives no number, or the
        // cell lies outside the grid. The file must own at least one cluster, since the first run
        // is read without a check for an empty list.
        const long row = walkimages::FindRow(Walk(main), path);
        if (row < 0 || PerCell(window) == 0)
            return -1;
        cluster = Walk(main).GetRuns(static_cast<std::size_t>(row)).front().first;
        // Data clusters are numbered from 2, so 2 is taken off before dividing. With 4 clusters to
        // a cell, cluster 11 gives (11 - 2) / 4 = 2.
        const int cell = static_cast<int>((cluster - 2) / PerCell(window));
        return PictureModel(Picture(window)).HasCell(cell) ? cell : -1;
    }

    std::string WriteMapfile(const char* name, const std::string& text)
    {
        const std::string path = m_dir.File(name);
        // The stream is a temporary destroyed at the end of this statement, so the text is flushed
        // and the file closed before the path is handed to the window.
        std::ofstream(path) << text;
        return path;
    }

    // Members are destroyed in reverse order, so the device layer that was given the image goes
    // before the directory that holds it.
    imagetools::TempDir m_dir;
    std::string m_image;
    CTestDeviceLayer m_devices;
};

TEST_F(MapWindow, CtrlGOpensOneDialogTitledMap)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(wd::AccessibleWindowOf(*window), (wd::AccessibleWindow{"dialog", "マップ"}));
        EXPECT_TRUE(wd::IsOwnedBy(*window, main));
        EXPECT_EQ(wd::AccessibleName(Picture(*window)), "クラスタのマップ");
        // The legend names every state with its count, for screen readers too.
        const std::string legend = Shown(*window, IDC_MAP_LEGEND);
        for (const char* state : {"mapfile で読めない", "交差リンク", "FAT で不良", "失われた", "フォルダ", "ファイル",
                                  "削除の推定", "不明", "空き"})
            EXPECT_NE(legend.find(state), std::string::npos) << state << " in " << legend;
        wd::Activate(main);
        wd::PressKey(main, 'G', wd::kControl);
        // The same pointer must come back: a second Ctrl+G reuses the open window instead of
        // making another.
        EXPECT_EQ(static_cast<CKeldraDlg&>(main).GetMapWindow(), window);
    });
}

TEST_F(MapWindow, SystemMenuItemOpensIt)
{
    RunProgram([&](CWnd& main) {
        std::vector<std::string> items;
        ASSERT_TRUE(wd::ChooseSystemMenuItem(main, IDM_MAP, &items));
        wd::ProcessEvents();
        EXPECT_NE(std::find(items.begin(), items.end(), "マップ(&G)..."), items.end());
        // The new entry must not push the version item from the end of the menu.
        EXPECT_EQ(items.back(), "バージョン情報 Morvane(&A)...");
        EXPECT_NE(static_cast<CKeldraDlg&>(main).GetMapWindow(), nullptr);
    });
}

TEST_F(MapWindow, PointingNamesTheCellAndEnterOrAClickShowsItsFirstCluster)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        // A cell all of whose clusters are the fragmented file's.
        const long row = walkimages::FindRow(Walk(main), "FRAG.TXT");
        const std::uint32_t perCell = PerCell(*window);
        ASSERT_GE(row, 0);
        ASSERT_GT(perCell, 0u);
        // Stays -1 when no run covers a whole cell, which the assertion after the loop reports.
        int cell = -1;
        std::uint32_t cluster = 0;
        for (const ClusterRun& run : Walk(main).GetRuns(static_cast<std::size_t>(row))) {
            // Rounds up to the first cell that begins inside the run, then checks that it also
            // ends there. With 4 clusters to a cell and a run of 10 from cluster 7, the offset 5
            // rounds up to cell 2, whose end 12 is within 15, so the cluster is 2 + 2 * 4 = 10. A
            // cell shared with another file could be named after that file instead.
            const std::uint32_t first = (run.first - 2 + perCell - 1) / perCell;
            if ((first + 1) * perCell <= run.first - 2 + run.count) {
                cell = static_cast<int>(first);
                cluster = 2 + first * perCell;
                break;
            }
        }
        ASSERT_GE(cell, 0) << "the sample's file spans a whole cell";
        wd::PointPictureCell(Picture(*window), cell);
        const std::string named = Shown(*window, IDC_MAP_POINTED);
        EXPECT_NE(named.find("FRAG.TXT"), std::string::npos) << named;
        EXPECT_NE(named.find("ファイル"), std::string::npos) << named;
        EXPECT_EQ(wd::AccessibleDescription(Picture(*window)), named);

        wd::Focus(Picture(*window));
        // Enter carries no position of its own: the cell pointed at above is the one whose first
        // cluster must be shown.
        wd::PressKey(*window, VK_RETURN);
        const VolumeGeometry& g = Walk(main).GetGeometry();
        EXPECT_EQ(static_cast<CKeldraDlg&>(main).GetCurrentAddress(), g.ClusterAddress(cluster));

        // The page shown is marked where it lies, and follows the main window.
        EXPECT_EQ(MarkedCells(Picture(*window), kPictureMarkPage), (std::vector<int>{cell}));
        // Cell 0 begins at cluster 2 however many clusters a cell holds. The exact list below also
        // proves that the earlier page mark was removed.
        wd::ActivatePictureCell(Picture(*window), 0);
        EXPECT_EQ(static_cast<CKeldraDlg&>(main).GetCurrentAddress(), g.ClusterAddress(2));
        EXPECT_EQ(MarkedCells(Picture(*window), kPictureMarkPage), (std::vector<int>{0}));
    });
}

TEST_F(MapWindow, TheFileChosenInTheFilesWindowMarksEachOfItsFragments)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        const long row = walkimages::FindRow(Walk(main), "FRAG.TXT");
        ASSERT_GE(row, 0);
        const std::span<const ClusterRun> runs = Walk(main).GetRuns(static_cast<std::size_t>(row));
        // With a single run the test would say nothing about marking separate fragments.
        ASSERT_GE(runs.size(), 2u) << "the sample's fragmented file";
        const std::uint32_t perCell = PerCell(*window);
        ASSERT_GT(perCell, 0u);
        std::vector<int> expected;
        // Neighbouring clusters often share a cell, and runs need not be in disk order. With 4
        // clusters to a cell, clusters 6, 7 and 20 give 1, 1 and 4, which must become 1 and 4.
        for (const ClusterRun& run : runs)
            for (std::uint32_t c = run.first; c < run.first + run.count; ++c)
                expected.push_back(static_cast<int>((c - 2) / perCell));
        std::sort(expected.begin(), expected.end());
        // unique drops only adjacent equal values, so it depends on the sort before it.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        // The choice is told to the main window by its row in the walk, so the files window need
        // not be open.
        static_cast<CKeldraDlg&>(main).TellFileChosen(static_cast<std::uint32_t>(row));
        EXPECT_EQ(MarkedCells(Picture(*window), kPictureMarkChain), expected);
    });
}

TEST_F(MapWindow, AResizeCutsTheGridAgainForTheNewSize)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        CWnd& picture = Picture(*window);
        // Copied as a number before the resize, because the model is read again afterwards for the
        // comparison.
        const int columns = PictureModel(picture).Columns();
        RECT place;
        picture.GetWindowRect(&place);
        // GetWindowRect gives screen coordinates while MoveWindow takes the parent's client
        // coordinates, so without this the picture would be moved as well as narrowed.
        window->ScreenToClient(&place);
        picture.MoveWindow(place.left, place.top, (place.right - place.left) / 2, place.bottom - place.top);
        wd::ProcessEvents();
        EXPECT_LT(PictureModel(picture).Columns(), columns);
        // Allows one column for rounding: from 101 columns, at least 49 must remain.
        EXPECT_GE(PictureModel(picture).Columns(), columns / 2 - 1);
    });
}

TEST_F(MapWindow, AMapfileOpenedLaysItsBadSectorOverThePictureAndListsWhatItHits)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        std::uint32_t cluster = 0;
        const int cell = CellOfFile(main, *window, "README.TXT", cluster);
        ASSERT_GE(cell, 0);
        const std::int64_t bad = Walk(main).GetGeometry().ClusterAddress(cluster);
        // Three blocks without a gap: readable up to the cluster, 512 bytes marked bad, then
        // readable far past the end of the image. For a cluster at 100000 they start at 0, 100000
        // and 100512. Decimal and hexadecimal numbers are mixed, and both must be read.
        const std::string path = WriteMapfile("card.map", "# Rescue Logfile\n0x0 +\n0x0 " + std::to_string(bad) +
                                                              " +\n" + std::to_string(bad) + " 512 -\n" +
                                                              std::to_string(bad + 512) + " 0x10000000 +\n");
        {
            // The answer has to be in place before the button is pressed, and the braces end its
            // life straight after.
            wd::FileChooserAnswers answers({path});
            Press(*window, IDC_MAP_OPEN_MAPFILE);
        }
        ASSERT_NE(static_cast<CKeldraDlg&>(main).GetVolumeFiles().GetMapfile(), nullptr);
        wd::PointPictureCell(Picture(*window), cell);
        // One bad sector is enough for the cell to be named unreadable, even if the cell stands
        // for several clusters.
        EXPECT_NE(Shown(*window, IDC_MAP_POINTED).find("mapfile で読めない"), std::string::npos)
            << Shown(*window, IDC_MAP_POINTED);
        const auto rows = wd::ListRows(*window->GetDlgItem(IDC_MAP_AFFECTED), wd::ListRange::All);
        // The bad block fills only the first cluster of README.TXT, so no other file may be
        // listed.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], "README.TXT");
        EXPECT_NE(Shown(*window, IDC_MAP_STATUS).find("card.map"), std::string::npos);
    });
}

TEST_F(MapWindow, ABrokenMapfileIsRefusedWithItsLineAndNothingOfItStays)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        // Line 4 leaves a gap after the block of line 3.
        const std::string path = WriteMapfile("gap.map", "# a mapfile\n0 +\n0 512 +\n1024 512 -\n");
        CMessageBoxRecorder boxes;
        {
            wd::FileChooserAnswers answers({path});
            Press(*window, IDC_MAP_OPEN_MAPFILE);
        }
        // Fatal on purpose, as the lines below index the first record.
        ASSERT_EQ(boxes.GetRecords().size(), 1u);
        // The recorded text is converted to UTF-8 to match the encoding of the words searched for.
        const std::string text = MultiByteToUtf8(boxes.GetRecords()[0].text.View());
        EXPECT_NE(text.find("4 行目"), std::string::npos) << text;
        EXPECT_NE(text.find("gap"), std::string::npos) << text;
        EXPECT_EQ(static_cast<CKeldraDlg&>(main).GetVolumeFiles().GetMapfile(), nullptr);
    });
}

// The domain mapfile is written where the user says, and reads back as the
// engine makes it for the stage chosen; onto the image being read it is
// refused, and the image stays as it was.
TEST_F(MapWindow, TheDomainMapfileIsSavedWhereTheUserSaysButNeverOntoTheMediumRead)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        const std::string saved = m_dir.File("domain.map");
        {
            wd::FileChooserAnswers answers({saved});
            Press(*window, IDC_MAP_SAVE_DOMAIN);
        }
        std::ifstream file(saved);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CMapfile read;
        MapfileError error;
        ASSERT_TRUE(ReadMapfile(text, read, error)) << error.message;
        CMapfile expected;
        // No stage is chosen in the window during this test, so the comparison also pins kMetadata
        // as the stage it starts with.
        ASSERT_TRUE(DomainMapfile(Walk(main), static_cast<CKeldraDlg&>(main).GetDisk().GetVolumeFacts(),
                                  DomainStage::kMetadata, expected));
        EXPECT_EQ(read.GetBlocks(), expected.GetBlocks());

        // Taken before the refused save, so the comparison at the end covers the whole content of
        // the image.
        const std::string before = imagetools::ReadText(m_image);
        CMessageBoxRecorder boxes;
        {
            wd::FileChooserAnswers answers({m_image});
            Press(*window, IDC_MAP_SAVE_DOMAIN);
        }
        ASSERT_EQ(boxes.GetRecords().size(), 1u);
        EXPECT_NE(MultiByteToUtf8(boxes.GetRecords()[0].text.View()).find("読み取り中の媒体"), std::string::npos)
            << MultiByteToUtf8(boxes.GetRecords()[0].text.View());
        EXPECT_EQ(imagetools::ReadText(m_image), before);
    });
}

// A finding of the check window marks the cell of its cluster, or, before
// the data area, the band's region that holds its address; a new finding
// takes the place of the last.
TEST_F(MapWindow, AFindingMarksItsCellOrItsRegion)
{
    RunProgram([&](CWnd& main) {
        CMapDlg* window = Open(main);
        ASSERT_NE(window, nullptr);
        const std::uint32_t perCell = PerCell(*window);
        ASSERT_GT(perCell, 0u);
        // As the check window tells it, through the main window.
        static_cast<CKeldraDlg&>(main).TellFindingChosen(0, true, 2 + 5 * perCell);
        EXPECT_EQ(MarkedCells(Picture(*window), kPictureMarkFinding), (std::vector<int>{5}));
        CWnd& band = *window->GetDlgItem(IDC_MAP_BAND);
        EXPECT_TRUE(MarkedCells(band, kPictureMarkFinding).empty());

        const FatLayout layout = static_cast<CKeldraDlg&>(main).GetDisk().GetVolumeFacts().layout;
        // False means the finding has no cluster, so the address alone must place it. Adding 512
        // puts it inside the first FAT and not on its border.
        static_cast<CKeldraDlg&>(main).TellFindingChosen(layout.fat1Start + 512, false, 0);
        // The mark moves from the picture to the band; the earlier one on cell 5 must not remain.
        EXPECT_TRUE(MarkedCells(Picture(*window), kPictureMarkFinding).empty());
        const std::vector<int> marked = MarkedCells(band, kPictureMarkFinding);
        ASSERT_FALSE(marked.empty());
        // Pointing at the marked region names FAT1.
        wd::PointPictureCell(band, marked.front());
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the line begins with the region's name.
        EXPECT_EQ(Shown(*window, IDC_MAP_POINTED).rfind("FAT1:", 0), 0u) << Shown(*window, IDC_MAP_POINTED);
    });
}

}  // namespace
