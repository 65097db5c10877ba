// The real program's windows of their own in a real terminal: `morvane
// --terminal` on image files made here, inside tmux, the find, files and
// partition windows opened and used with the keys a user types; the
// terminal resized under a modal window, and made smaller than the windows
// are laid out for. Every step waits on what the screen shows.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "FatImages.h"
#include "ImageTools.h"
#include "PartitionImages.h"
#include "SkipOrFail.h"
#include "TmuxSession.h"

namespace {

using imagetools::ReadText;

// A dump row of the page at `address`: the address, then the bytes in groups
// of four.
bool ShowsRow(const std::string& screen, const std::string& address)
{
    return std::regex_search(screen, std::regex(address + " [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8}"));
}

// The address box of the main window holding `address` (it holds nothing
// until a page is shown).
bool AddressBoxHolds(const std::string& screen, const std::string& address)
{
    return std::regex_search(screen, std::regex("アドレス +" + address + " "));
}

bool Has(const std::string& screen, const std::string& text)
{
    return screen.find(text) != std::string::npos;
}

// Whether a window's frame, by its title, starts at the left edge, as it
// does where the window fills the terminal's width.
bool FrameAtLineStart(const std::string& screen, const std::string& title)
{
    const std::size_t frame = screen.find("+- " + title + " ");
    return frame == 0 || (frame != std::string::npos && screen[frame - 1] == '\n');
}

bool ShowsTooSmall(const std::string& screen, int columns, int rows)
{
    return Has(screen, "端末が小さすぎます (いま " + std::to_string(columns) + "x" + std::to_string(rows) + ")") &&
           Has(screen, "80x24 以上に広げてください") && !Has(screen, "+- ");
}

bool ShowsFloppySummary(const std::string& screen)
{
    return Has(screen, "+- Morvane") && Has(screen, "00002600") && Has(screen, "1,474,560") && Has(screen, "FAT12");
}

// The floppy with two short files in a folder, each holding the text looked
// for: "needle-text 1" at the start of cluster 3 (byte 0x4400), and
// "NEEDLE-TEXT 2" 16 bytes into cluster 4 (0x4610).
bool MakeFloppyWithNotes(const imagetools::TempDir& dir, const std::string& image)
{
    if (!fatimages::MakeFloppy12(image))
        return false;
    std::ofstream(dir.File("NOTE1.TXT")) << "needle-text 1\n";
    std::ofstream(dir.File("NOTE2.TXT")) << "0123456789abcdefNEEDLE-TEXT 2\n";
    return imagetools::Run({"mmd", "-i", image, "::DCIM"}) &&
           imagetools::Run({"mcopy", "-i", image, dir.File("NOTE1.TXT"), "::DCIM/NOTE1.TXT"}) &&
           imagetools::Run({"mcopy", "-i", image, dir.File("NOTE2.TXT"), "::DCIM/NOTE2.TXT"});
}

// The program in a pane of its own tmux server, on one image; what it
// leaves behind is checked by the program tests, only its status here.
class WindowsInTmux : public ::testing::Test {
protected:
    // Starts the program on `image` and waits until `ready` holds; false
    // with the reason in m_why when a fixture cannot be set up.
    bool StartProgram(const std::string& image, const std::function<bool(const std::string&)>& ready)
    {
        if (!m_tmux.Started()) {
            m_why = "tmux did not start";
            return false;
        }
        // The program sees none of the machine's drives, nor other tests'
        // loop devices, and is the only drive there is.
        std::ofstream(m_dir.File("run.sh")) << m_environment << "exec sh '" MORVANE_WITHOUT_MACHINE_DRIVES "' '" MORVANE_PROGRAM
                                               "' --terminal '"
                                            << image << "'\n";
        m_tmux.Line("sh " + m_dir.File("run.sh") + "; echo STATUS=$?");
        if (!m_tmux.WaitFor(ready)) {
            m_why = "the program did not show itself:\n" + m_tmux.Capture();
            return false;
        }
        return true;
    }

    // Waits until the screen shows the line that holds `text` in reverse
    // video, as a list shows its selected row (underlined too where the
    // cursor of a list of several stands).
    bool WaitForMarked(const std::string& text) const
    {
        const auto deadline = std::chrono::steady_clock::now() + TmuxSession::kWaitTimeout;
        const std::regex marked("\x1b\\[(?:[0-9]+;)*7(?:;[0-9]+)*m[^\n]*" + text);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string styled;
            m_tmux.Tmux({"capture-pane", "-p", "-e", "-t", "t"}, &styled);
            if (std::regex_search(styled, marked))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits until the screen holds what `shown` looks for; a failure shows
    // the screen.
    ::testing::AssertionResult Shows(const std::function<bool(const std::string&)>& shown) const
    {
        if (m_tmux.WaitFor(shown))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << m_tmux.Capture();
    }

    void ExpectEnded(int status) const
    {
        EXPECT_TRUE(Shows([status](const std::string& s) { return HasLine(s, "STATUS=" + std::to_string(status)); }));
    }

    // Esc closes the window titled `title`, which leaves the main window
    // with the page at `address` in full view, holding `text`; Esc again
    // ends the program.
    void CloseOnPageAndEnd(const std::string& title, const std::string& address, const std::string& text) const
    {
        m_tmux.Keys({"Escape"});
        EXPECT_TRUE(Shows([&](const std::string& s) {
            return !Has(s, "+- " + title + " ") && ShowsRow(s, address) && Has(s, text);
        }));
        m_tmux.Keys({"Escape"});
        ExpectEnded(0);
    }

    // Resizes and waits for what the program draws at the new size.
    void ResizeAndWait(int columns, int rows, const std::function<bool(const std::string&)>& drawn) const
    {
        m_tmux.Resize(columns, rows);
        EXPECT_TRUE(Shows(drawn)) << columns << "x" << rows;
    }

    bool HaveTools()
    {
        if (!imagetools::HaveTools({"tmux"})) {
            m_why = "tmux is not installed";
            return false;
        }
        if (!fatimages::HaveTools()) {
            m_why = "mkfs.fat, sfdisk or mtools is not installed";
            return false;
        }
        return true;
    }

    // The program on the floppy with the two notes, showing its summary.
    bool StartOnFloppyWithNotes()
    {
        const std::string image = m_dir.File("floppy.img");
        return HaveTools() && MakeFloppyWithNotes(m_dir, image) && StartProgram(image, ShowsFloppySummary);
    }

    imagetools::TempDir m_dir;
    TmuxSession m_tmux{120, 60};
    std::string m_why;
    // Variables the program starts with ("TERM=xterm-mono "), before the rest.
    std::string m_environment;
};

// Ctrl+F: text looked for as ASCII without case, forward from the start,
// forward past the first hit, to the end, and back; each hit's page shown.
TEST_F(WindowsInTmux, FindWindowFindsEachHitAndShowsItsPage)
{
    if (!StartOnFloppyWithNotes()) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    m_tmux.Keys({"C-f"});
    ASSERT_TRUE(Shows([](const std::string& s) { return Has(s, "+- 検索 ") && Has(s, "検索する内容"); }));
    // The text box has the focus, the reading next: hex, code page 932,
    // then ASCII ignoring case.
    m_tmux.Keys({"-l", "needle-text"});
    m_tmux.Keys({"Tab", "Down", "Down"});
    ASSERT_TRUE(Shows([](const std::string& s) { return Has(s, "ASCII (大文字小文字"); }));
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return Has(s, "見つかりました: 4400") && AddressBoxHolds(s, "4400");
    }));
    // F3 goes on past the hit, and finds the other in capitals.
    m_tmux.Keys({"F3"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return Has(s, "見つかりました: 4610") && AddressBoxHolds(s, "4600");
    }));
    m_tmux.Keys({"F3"});
    EXPECT_TRUE(m_tmux.WaitForText("見つかりませんでした")) << m_tmux.Capture();
    EXPECT_TRUE(AddressBoxHolds(m_tmux.Capture(), "4600")) << "the page stays:\n" << m_tmux.Capture();
    // Shift+F3 goes back from the hit shown last.
    m_tmux.Keys({"S-F3"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return Has(s, "見つかりました: 4400") && AddressBoxHolds(s, "4400");
    }));
    // Closed, it leaves the main window with the hit's page in full view.
    CloseOnPageAndEnd("検索", "00004400", "needle-text 1");
}

// Ctrl+L: the walk lists the folder and both files, the filter narrows the
// list, and Enter on a row shows its first cluster and names its owner.
TEST_F(WindowsInTmux, FilesWindowListsFiltersAndShowsAFile)
{
    if (!StartOnFloppyWithNotes()) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    m_tmux.Keys({"C-l"});
    ASSERT_TRUE(Shows([](const std::string& s) {
        return Has(s, "+- ファイル一覧 ") && Has(s, "完了: 2 / 2 フォルダ") &&
               std::regex_search(s, std::regex("DCIM/NOTE1\\.TXT +14 +3 +1")) &&
               std::regex_search(s, std::regex("DCIM/NOTE2\\.TXT +30 +4 +1"));
    }));
    // The filter box has the focus; the list narrows as it is typed.
    m_tmux.Keys({"-l", "NOTE2"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return Has(s, "DCIM/NOTE2.TXT") && !Has(s, "DCIM/NOTE1.TXT");
    }));
    // Alt+I, the list's mnemonic, then its last row.
    m_tmux.Keys({"M-i", "End"});
    ASSERT_TRUE(WaitForMarked("DCIM/NOTE2\\.TXT")) << m_tmux.Capture();
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return Has(s, "クラスタ 4: DCIM/NOTE2.TXT") && AddressBoxHolds(s, "4600");
    }));
    CloseOnPageAndEnd("ファイル一覧", "00004600", "0123456789abcdef");
}

// Ctrl+S in the files window: the path field of the terminal's own, emptied
// with Ctrl+U, a folder's name completed with Tab, Enter; the file is saved
// there and the closing line says so.
TEST_F(WindowsInTmux, FilesWindowSavesARowWhereThePathFieldSays)
{
    if (!StartOnFloppyWithNotes()) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    const std::string folder = m_dir.File("saved-here");
    ASSERT_TRUE(imagetools::Run({"mkdir", folder}));
    m_tmux.Keys({"C-l"});
    ASSERT_TRUE(Shows([](const std::string& s) { return Has(s, "+- ファイル一覧 ") && Has(s, "完了: 2 / 2 フォルダ"); }));
    m_tmux.Keys({"-l", "NOTE2"});
    m_tmux.Keys({"M-i", "End"});
    ASSERT_TRUE(WaitForMarked("DCIM/NOTE2\\.TXT")) << m_tmux.Capture();
    m_tmux.Keys({"C-s"});
    ASSERT_TRUE(Shows([](const std::string& s) { return Has(s, "+- 「DCIM/NOTE2.TXT」を保存するフォルダ"); }));
    m_tmux.Keys({"C-u"});
    m_tmux.Keys({"-l", folder.substr(0, folder.size() - 3)});
    m_tmux.Keys({"Tab"});
    ASSERT_TRUE(Shows([&](const std::string& s) { return Has(s, folder + "/"); }));
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(Shows([](const std::string& s) { return Has(s, "1 個のファイルを保存しました"); }));
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return Has(s, "+- ファイル一覧 ") && !Has(s, "保存しました");
    }));
    EXPECT_EQ(ReadText(folder + "/NOTE2.TXT"), "0123456789abcdefNEEDLE-TEXT 2\n");
    m_tmux.Keys({"Escape"});
    EXPECT_TRUE(Shows([](const std::string& s) { return !Has(s, "+- ファイル一覧 ") && Has(s, "+- Morvane"); }));
    m_tmux.Keys({"Escape"});
    ExpectEnded(0);
}

// Several rows saved at once: End selects NOTE2.TXT, Ctrl+Up takes the
// cursor alone to NOTE1.TXT and Space adds that row; both are drawn
// selected, the chooser counts them, and both are saved.
TEST_F(WindowsInTmux, FilesWindowSavesTheRowsSpaceChose)
{
    if (!StartOnFloppyWithNotes()) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    const std::string folder = m_dir.File("both-here");
    ASSERT_TRUE(imagetools::Run({"mkdir", folder}));
    m_tmux.Keys({"C-l"});
    ASSERT_TRUE(Shows([](const std::string& s) { return Has(s, "+- ファイル一覧 ") && Has(s, "完了: 2 / 2 フォルダ"); }));
    m_tmux.Keys({"M-i", "End"});
    ASSERT_TRUE(WaitForMarked("DCIM/NOTE2\\.TXT")) << m_tmux.Capture();
    m_tmux.Keys({"C-Up", "Space"});
    ASSERT_TRUE(WaitForMarked("DCIM/NOTE1\\.TXT")) << m_tmux.Capture();
    EXPECT_TRUE(WaitForMarked("DCIM/NOTE2\\.TXT")) << "the first row stays selected\n" << m_tmux.Capture();
    m_tmux.Keys({"C-s"});
    ASSERT_TRUE(Shows([](const std::string& s) { return Has(s, "+- 選択した 2 行を保存するフォルダ"); }));
    m_tmux.Keys({"C-u"});
    m_tmux.Keys({"-l", folder.substr(0, folder.size() - 3)});
    m_tmux.Keys({"Tab"});
    ASSERT_TRUE(Shows([&](const std::string& s) { return Has(s, folder + "/"); }));
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(Shows([](const std::string& s) { return Has(s, "2 個のファイルを保存しました"); }));
    m_tmux.Keys({"Enter"});
    EXPECT_EQ(ReadText(folder + "/NOTE1.TXT"), "needle-text 1\n");
    EXPECT_EQ(ReadText(folder + "/NOTE2.TXT"), "0123456789abcdefNEEDLE-TEXT 2\n");
    m_tmux.Keys({"Escape"});
    EXPECT_TRUE(Shows([](const std::string& s) { return !Has(s, "+- ファイル一覧 ") && Has(s, "+- Morvane"); }));
    m_tmux.Keys({"Escape"});
    ExpectEnded(0);
}

// Ctrl+K in a terminal of 80 by 24: the check of the floppy whose NOTE2.TXT
// names NOTE1.TXT's cluster lists NOTE2.TXT's entry, the fourth of DCIM's
// cluster at 0x4200, as an error with its path; Enter on a row shows it.
TEST_F(WindowsInTmux, CheckWindowListsACrossLinkAt80x24)
{
    const std::string image = m_dir.File("floppy.img");
    if (!HaveTools() || !MakeFloppyWithNotes(m_dir, image)) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    imagetools::PatchFile(image, 0x4260 + 26, {0x03, 0x00});
    m_tmux.Resize(80, 24);
    if (!StartProgram(image, [](const std::string& s) { return Has(s, "+- Morvane") && Has(s, "FAT12"); })) {
        SKIP_OR_FAIL() << m_why;
    }
    m_tmux.Keys({"C-k"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return Has(s, "+- 検査 ") && std::regex_search(s, std::regex("エラー [1-9]")) &&
               std::regex_search(s, std::regex("エラー +00004260 +3 +DCIM/NOTE2\\.TXT"));
    }));
    // The first row, NOTE1.TXT's entry, is chosen: Enter shows its page as
    // directory entries, in view once the window is closed.
    m_tmux.Keys({"Enter"});
    m_tmux.Keys({"Escape"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return !Has(s, "+- 検査 ") && AddressBoxHolds(s, "4240") && ShowsRow(s, "00004240") &&
               Has(s, "[x] ディレクトリとして表示");
    }));
    m_tmux.Keys({"Escape"});
    ExpectEnded(0);
}

bool ShowsFirstEntryWithoutVolume(const std::string& screen)
{
    return Has(screen, "+- Morvane") && Has(screen, "<00100000>") && Has(screen, "33,554,432");
}

bool ShowsBothPartitions(const std::string& screen)
{
    return std::regex_search(screen, std::regex("1 83 Linux +2048 +00100000 +4,194,304")) &&
           std::regex_search(screen, std::regex("2 06 FAT16 +10240 +00500000 +28,311,552"));
}

// Ctrl+P, a modal window: laid out again at each size while it is open,
// covered by the notice when the terminal is too small, back when it grows;
// then the FAT16 partition chosen, whose volume the main window shows.
TEST_F(WindowsInTmux, PartitionWindowResizedWhileOpenShowsTheChosenVolume)
{
    const std::string image = m_dir.File("mbr.img");
    if (!HaveTools() || !partitionimages::MakeMbrFatInSecond(image) ||
        !StartProgram(image, ShowsFirstEntryWithoutVolume)) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    m_tmux.Keys({"C-p"});
    ASSERT_TRUE(Shows([](const std::string& s) {
        return Has(s, "+- パーティション ") && Has(s, "方式:      MBR") && ShowsBothPartitions(s);
    }));

    // At 80 columns it fills the width, over the main window; at 120 it is
    // centred over the main window again, whose frame shows around it.
    ResizeAndWait(80, 24, [](const std::string& s) {
        return FrameAtLineStart(s, "パーティション") && ShowsBothPartitions(s) && !Has(s, "+- Morvane");
    });
    ResizeAndWait(60, 20, [](const std::string& s) { return ShowsTooSmall(s, 60, 20); });
    ResizeAndWait(120, 60, [](const std::string& s) {
        return Has(s, "+- Morvane") && Has(s, "+- パーティション ") && !FrameAtLineStart(s, "パーティション") &&
               ShowsBothPartitions(s);
    });

    // The list has the focus; its last row is the FAT16 partition.
    m_tmux.Keys({"End"});
    ASSERT_TRUE(WaitForMarked("2 06 FAT16")) << m_tmux.Capture();
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(Shows([](const std::string& s) {
        return !Has(s, "+- パーティション ") && Has(s, "<00500000>") && Has(s, "FAT16") && Has(s, "28,235,776");
    }));
    m_tmux.Keys({"Escape"});
    ExpectEnded(0);
}

// Smaller than 80x24, in either direction: the notice alone, with the size;
// keys other than the closing ones do nothing unseen; grown again, the
// window is drawn whole and goes on as before.
TEST_F(WindowsInTmux, TooSmallTerminalSaysSoUntilItGrows)
{
    const std::string image = m_dir.File("floppy.img");
    if (!HaveTools() || !fatimages::MakeFloppy12(image)) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    // Started small: the notice from the first drawing on. Started is when
    // the program has taken the alternate screen, whatever it draws there.
    m_tmux.Resize(60, 20);
    if (!StartProgram(image, [this](const std::string&) { return m_tmux.Format("#{alternate_on}") == "1"; })) {
        SKIP_OR_FAIL() << m_why;
    }
    ASSERT_TRUE(Shows([](const std::string& s) { return ShowsTooSmall(s, 60, 20); }));
    // An address typed while nothing shows is not acted on. The resize that
    // follows is read after the keys, so once its notice shows, the keys
    // have been handled while the terminal was too small.
    m_tmux.Keys({"Tab"});
    m_tmux.Keys({"-l", "2600"});
    m_tmux.Keys({"Enter"});
    ResizeAndWait(100, 23, [](const std::string& s) { return ShowsTooSmall(s, 100, 23); });
    ResizeAndWait(80, 24, [](const std::string& s) {
        return FrameAtLineStart(s, "Morvane") && ShowsFloppySummary(s) && Has(s, "キャンセル");
    });
    EXPECT_FALSE(ShowsRow(m_tmux.Capture(), "00002600")) << m_tmux.Capture();
    EXPECT_FALSE(AddressBoxHolds(m_tmux.Capture(), "2600")) << m_tmux.Capture();

    // Usable again: the same keys now show the page.
    m_tmux.Keys({"Tab"});
    m_tmux.Keys({"-l", "2600"});
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(Shows([](const std::string& s) { return ShowsRow(s, "00002600"); }));

    // Made too small while a page shows, then large: the page is drawn again.
    ResizeAndWait(79, 60, [](const std::string& s) { return ShowsTooSmall(s, 79, 60); });
    ResizeAndWait(120, 60, [](const std::string& s) {
        return !FrameAtLineStart(s, "Morvane") && ShowsRow(s, "00002600") && Has(s, "ROOT DIRECTORY");
    });

    // Esc still closes the window while only the notice shows.
    ResizeAndWait(40, 10, [](const std::string& s) { return ShowsTooSmall(s, 40, 10); });
    m_tmux.Keys({"Escape"});
    ExpectEnded(0);
}

// The picture's row of cells in the map window: the first cell is DCIM's
// folder (clusters 2 to 4 hold the folder and the two notes, a folder
// showing over files), the rest of the floppy free.
bool ShowsMapLetters(const std::string& screen)
{
    return Has(screen, "+- マップ ") && std::regex_search(screen, std::regex("\\| *D\\.{30,}")) &&
           Has(screen, "D 青 フォルダ 1") && Has(screen, ". 薄灰 空き");
}

// Ctrl+G: the map window at 120x60 and at 80x24, on a terminal with colours
// (blocks of colour: blanks shown reversed in a colour) and on one without
// (letters). The legend names the letters and colours either way.
TEST_F(WindowsInTmux, MapWindowDrawsBlocksWithColoursAndLettersWithout)
{
    const std::string image = m_dir.File("floppy.img");
    if (!HaveTools() || !MakeFloppyWithNotes(m_dir, image)) {
        SKIP_OR_FAIL() << m_why << imagetools::LastFailure();
    }
    for (const bool colours : {true, false}) {
        SCOPED_TRACE(colours ? "colours" : "no colours");
        m_environment = colours ? "TERM=xterm-256color " : "TERM=xterm-mono ";
        m_tmux.Resize(120, 60);
        if (!StartProgram(image, ShowsFloppySummary)) {
            SKIP_OR_FAIL() << m_why;
        }
        m_tmux.Keys({"C-g"});
        for (const auto& [columns, rows] : {std::pair{120, 60}, std::pair{80, 24}}) {
            SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
            m_tmux.Resize(columns, rows);
            ASSERT_TRUE(Shows([](const std::string& s) { return Has(s, "+- マップ ") && Has(s, "D 青 フォルダ 1"); }));
            if (colours) {
                // A blank reversed in a colour: the escape of a foreground
                // colour and of reverse video on the picture's row, no letters.
                std::string styled;
                const auto deadline = std::chrono::steady_clock::now() + TmuxSession::kWaitTimeout;
                const std::regex block("\x1b\\[[0-9;]*(3[1-7]|9[0-7]|38;5;[0-9]+)[;m][^\n]*\x1b\\[[0-9;]*7[;m]|"
                                       "\x1b\\[[0-9;]*7[;m][^\n]*\x1b\\[[0-9;]*(3[1-7]|9[0-7]|38;5;[0-9]+)[;m]");
                bool found = false;
                while (!found && std::chrono::steady_clock::now() < deadline) {
                    m_tmux.Tmux({"capture-pane", "-p", "-e", "-t", "t"}, &styled);
                    found = std::regex_search(styled, block);
                }
                EXPECT_TRUE(found) << styled;
                EXPECT_FALSE(std::regex_search(m_tmux.Capture(), std::regex("\\| *D\\.{30,}"))) << m_tmux.Capture();
            } else {
                EXPECT_TRUE(Shows(ShowsMapLetters));
            }
        }
        m_tmux.Keys({"Escape"});
        EXPECT_TRUE(Shows([](const std::string& s) { return !Has(s, "+- マップ ") && Has(s, "+- Morvane"); }));
        m_tmux.Keys({"Escape"});
        ExpectEnded(0);
        m_tmux.Line("clear");
    }
}

}  // namespace
