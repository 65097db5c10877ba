// The real program in a real terminal: `morvane --terminal` on a floppy
// image made here, inside tmux, driven by the keys a user types; and the
// terminal it leaves behind on each way out.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

#include "FatImages.h"
#include "ImageTools.h"
#include "SkipOrFail.h"
#include "SlowMedia.h"
#include "TmuxSession.h"

namespace {

using imagetools::ReadText;

// A dump row of the page at `address`: the address, then the bytes in groups
// of four (not the address box, which holds the address alone).
bool ShowsRow(const std::string& screen, const std::string& address)
{
    return std::regex_search(screen, std::regex(address + " [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8}"));
}

// The summary of the 1.44 MB floppy: where its root directory starts, its
// size and its FAT type.
bool ShowsFloppySummary(const std::string& screen)
{
    for (const char* text : {"00002600", "1,474,560", "FAT12"})
        if (screen.find(text) == std::string::npos)
            return false;
    return true;
}

// Whether the main window's frame starts at the left edge, as it does where
// the window fills the terminal's width (80 columns); wider, it is centred.
bool FrameAtLineStart(const std::string& screen)
{
    const std::size_t frame = screen.find("+- Morvane");
    return frame == 0 || (frame != std::string::npos && screen[frame - 1] == '\n');
}

// The program in a pane, started after a marker line and the terminal's
// settings were recorded, so that what it leaves behind can be compared.
class ProgramInTmux : public ::testing::Test {
protected:
    // Starts the program on the floppy, and the files after it, and waits
    // until it shows what `ready` looks for; false when a fixture cannot be
    // set up, with the reason in m_why.
    bool StartProgram(const std::string& moreFiles = "",
                      bool (*ready)(const std::string& screen) = ShowsFloppySummary)
    {
        if (!imagetools::HaveTools({"tmux"})) {
            m_why = "tmux is not installed";
            return false;
        }
        if (!fatimages::HaveTools()) {
            m_why = "mkfs.fat is not installed";
            return false;
        }
        const std::string image = m_dir.File("floppy.img");
        if (!fatimages::MakeFloppy12(image)) {
            m_why = "making the floppy image failed: " + imagetools::LastFailure();
            return false;
        }
        if (!m_tmux.Started()) {
            m_why = "tmux did not start";
            return false;
        }
        // The script's shell becomes the program, so its pid is the program's;
        // it sees none of the machine's drives, nor other tests' loop devices.
        const std::string program = "'" MORVANE_PROGRAM "' --terminal " + image + " " + moreFiles;
        std::ofstream(m_dir.File("run.sh")) << "echo $$ > " << m_dir.File("pid") << "\n"
                                            << "exec sh '" MORVANE_WITHOUT_MACHINE_DRIVES "' " << program << "\n";
        m_tmux.Line("stty -a > " + m_dir.File("before") + "; echo MARKER-BEFORE");
        if (!m_tmux.WaitFor([](const std::string& s) { return HasLine(s, "MARKER-BEFORE"); })) {
            m_why = "the shell did not answer";
            return false;
        }
        m_modesBefore = Modes();
        // An interactive shell drops the rest of a line whose command died
        // of SIGINT; an inner shell reports the status instead.
        m_tmux.Line("sh -c 'sh " + m_dir.File("run.sh") + "; echo STATUS=$?'; stty -a > " + m_dir.File("after") +
                    "; echo FINISHED");
        if (!m_tmux.WaitFor(ready)) {
            m_why = "the program did not show itself:\n" + m_tmux.Capture();
            return false;
        }
        m_pid = std::atoi(ReadText(m_dir.File("pid")).c_str());
        return m_pid > 0;
    }

    std::string Modes() const
    {
        return m_tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag}");
    }

    // The program has ended with `status`, and the terminal shows and is set
    // to what it was before the program ran.
    void ExpectRestored(int status)
    {
        ASSERT_TRUE(m_tmux.WaitFor([](const std::string& s) { return HasLine(s, "FINISHED"); }))
            << m_tmux.Capture();
        const std::string screen = m_tmux.Capture();
        EXPECT_TRUE(HasLine(screen, "MARKER-BEFORE")) << "the screen's contents are back:\n" << screen;
        EXPECT_EQ(screen.find("1,474,560"), std::string::npos) << "the alternate screen is left:\n" << screen;
        EXPECT_TRUE(HasLine(screen, "STATUS=" + std::to_string(status))) << screen;
        EXPECT_EQ(Modes(), m_modesBefore) << "alternate screen, cursor shown, cursor keys and keypad modes, mouse";
        EXPECT_EQ(ReadText(m_dir.File("after")), ReadText(m_dir.File("before"))) << "stty -a before and after";
    }

    // The processor time the program has used, in clock ticks.
    long long ProcessorTicks() const
    {
        const std::string stat = ReadText("/proc/" + std::to_string(m_pid) + "/stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        long long total = 0;
        // utime and stime are the 12th and 13th fields after the name; every
        // thread's time is in them.
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i >= 12)
                total += std::atoll(field.c_str());
        }
        return total;
    }

    imagetools::TempDir m_dir;
    TmuxSession m_tmux{120, 60};
    std::string m_modesBefore;
    std::string m_why;
    pid_t m_pid = 0;
};

// A user's round: the summary, an address typed, the next sector, the
// terminal made small and large again, a message box, then Esc.
TEST_F(ProgramInTmux, BrowsesResizesAndAnswersWithAMessageBox)
{
    if (!StartProgram()) {
        SKIP_OR_FAIL() << m_why;
    }
    EXPECT_EQ(m_tmux.Format("#{alternate_on}"), "1");

    // The drive list has the focus; the address box is next.
    m_tmux.Keys({"Tab"});
    m_tmux.Keys({"-l", "2600"});
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(m_tmux.WaitFor([](const std::string& s) { return ShowsRow(s, "00002600"); })) << m_tmux.Capture();
    EXPECT_TRUE(m_tmux.WaitForText("ROOT DIRECTORY")) << m_tmux.Capture();

    m_tmux.Keys({"NPage"});
    EXPECT_TRUE(m_tmux.WaitFor([](const std::string& s) { return ShowsRow(s, "00002800"); })) << m_tmux.Capture();
    EXPECT_FALSE(ShowsRow(m_tmux.Capture(), "00002600")) << m_tmux.Capture();

    // Made small and large again, it goes on and draws the page anew; back
    // at 60 rows, the buttons at the window's foot show again (a terminal
    // keeps no rows it cut off, so only a redraw brings them).
    // Each size is waited for in the program's own drawing: at 80 columns
    // the window fills the width, at 120 it is centred. tmux may pass a size
    // to the terminal later than it reports it, and a second resize made
    // before the first arrived could leave the terminal at the first.
    for (auto [width, height] : {std::pair{80, 24}, std::pair{120, 60}}) {
        m_tmux.Resize(width, height);
        const bool fills = width == 80;
        EXPECT_TRUE(m_tmux.WaitFor([fills](const std::string& s) {
            return s.find("+- Morvane") != std::string::npos && FrameAtLineStart(s) == fills &&
                   ShowsRow(s, "00002800");
        })) << width << "x" << height << "\n"
            << m_tmux.Capture();
    }
    EXPECT_TRUE(m_tmux.WaitForText("キャンセル")) << m_tmux.Capture();
    EXPECT_EQ(kill(m_pid, 0), 0) << "the program still runs";

    // A cluster that is no number: the framework's own message box. The
    // box holds the page's cluster; a number followed by letters would read
    // as that number.
    m_tmux.Keys({"Tab"});
    m_tmux.Keys({"End", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
    m_tmux.Keys({"-l", "x"});
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(m_tmux.WaitForText("Enter an integer.")) << m_tmux.Capture();
    // Said twice, as on the desktop: by the command's pull and the page's.
    m_tmux.Keys({"Enter"});
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(m_tmux.WaitFor([](const std::string& s) { return s.find("Enter an integer.") == std::string::npos; }))
        << m_tmux.Capture();

    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
}

TEST_F(ProgramInTmux, WaitingForKeysTakesNoProcessorTime)
{
    if (!StartProgram()) {
        SKIP_OR_FAIL() << m_why;
    }
    // The window is drawn; what start-up still does after that (the last
    // flush, a late probe's answer) is over once the processor time stands
    // still for a moment. A program that polls never gets there, and is
    // measured all the same after the wait.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (long long last = ProcessorTicks(); std::chrono::steady_clock::now() < settled;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long long now = ProcessorTicks();
        if (now == last)
            break;
        last = now;
    }
    const long long before = ProcessorTicks();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // A loop that polls instead of sleeping spends whole seconds; a tenth
    // of a second in three is far more than any wake-up costs.
    EXPECT_LE(ProcessorTicks() - before, sysconf(_SC_CLK_TCK) / 10) << "ticks over three idle seconds";
    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
}

// A file refused at start-up is told in a message box and on stderr; the
// stderr line would land in the middle of the drawn screen, so it comes
// once the terminal is back, below what was there before.
TEST_F(ProgramInTmux, StandardErrorWaitsUntilTheTerminalIsBack)
{
    const std::string missing = m_dir.File("missing.img");
    if (!StartProgram(missing, [](const std::string& s) { return s.find("を開けません。") != std::string::npos; })) {
        SKIP_OR_FAIL() << m_why;
    }
    const std::string line = "morvane: ファイル「" + missing + "」を開けません。" + std::strerror(ENOENT);
    EXPECT_EQ(m_tmux.Capture().find("morvane: "), std::string::npos) << m_tmux.Capture();
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(m_tmux.WaitFor(ShowsFloppySummary)) << m_tmux.Capture();
    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
    const std::string screen = m_tmux.Capture();
    const auto marker = screen.find("MARKER-BEFORE\n");
    const auto said = screen.find(line + "\n");
    EXPECT_NE(said, std::string::npos) << screen;
    EXPECT_LT(marker, said) << screen;
}

// The held line names a file whose name would retitle the terminal, clear
// its screen and colour it: once the terminal is back, the line shows those
// bytes, and the title and the screen stay as they were.
TEST_F(ProgramInTmux, HeldStandardErrorShowsControlCharacters)
{
    const std::string missing = m_dir.File("missing-\x1b]0;GONE\x07\x1b[2J\x1b[41m.img");
    if (!StartProgram("'" + missing + "'",
                      [](const std::string& s) { return s.find("を開けません。") != std::string::npos; })) {
        SKIP_OR_FAIL() << m_why;
    }
    const std::string title = m_tmux.Format("#{pane_title}");
    m_tmux.Keys({"Enter"});
    EXPECT_TRUE(m_tmux.WaitFor(ShowsFloppySummary)) << m_tmux.Capture();
    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
    std::string joined;
    ASSERT_TRUE(m_tmux.Tmux({"capture-pane", "-p", "-J", "-t", "t"}, &joined));
    const std::string line = "morvane: ファイル「" + m_dir.File(R"(missing-\x1b]0;GONE\x07\x1b[2J\x1b[41m.img)") +
                             "」を開けません。" + std::strerror(ENOENT);
    EXPECT_NE(joined.find(line + "\n"), std::string::npos) << joined;
    EXPECT_TRUE(HasLine(joined, "MARKER-BEFORE")) << "the screen was not cleared:\n" << joined;
    EXPECT_EQ(m_tmux.Format("#{pane_title}"), title);
    std::string attributes;
    ASSERT_TRUE(m_tmux.Tmux({"capture-pane", "-p", "-e", "-t", "t"}, &attributes));
    EXPECT_EQ(attributes.find("\x1b[41m"), std::string::npos) << "no red background";
}

// A device call that does not answer: the window stays drawn, and what is
// typed meanwhile waits for it, or ends it.
struct HeldCall {
    const char* name;
    // Typed while the read of the page after the root directory's first
    // sector is held.
    const char* keys;
    // The key closes the window rather than wait for the call.
    bool closes;
};

void PrintTo(const HeldCall& held, std::ostream* out)
{
    *out << held.name;
}

constexpr HeldCall kHeldCalls[] = {
    // PageDown is held until the page it follows is shown, then moves on.
    {"KeysWaitForTheCall", "NPage", false},
    // Ctrl+C is the close box, the call or no call.
    {"CtrlCClosesDuringTheCall", "C-c", true},
};

class DuringADeviceCall : public ProgramInTmux, public ::testing::WithParamInterface<HeldCall> {};

TEST_P(DuringADeviceCall, TheWindowStaysDrawnAndKeysAreHeld)
{
    const HeldCall& held = GetParam();
    if (!fatimages::MakeFloppy12(m_dir.File("backing.img"))) {
        SKIP_OR_FAIL() << "making the floppy image failed: " << imagetools::LastFailure();
    }
    constexpr std::int64_t kHeldSector = 0x2800 / 512;
    const HeldSector hold(m_dir, kHeldSector);
    SlowMount mount(m_dir.File("backing.img"), m_dir.File("mnt"), {hold.Argument()});
    if (!mount.Mounted()) {
        SKIP_OR_FAIL() << mount.Reason();
    }
    const ReleaseAsLastResort guard(hold, std::chrono::seconds(20));
    // The floppy first, then the slow one, which is shown.
    if (!StartProgram(mount.File())) {
        SKIP_OR_FAIL() << m_why;
    }
    m_tmux.Keys({"Tab"});
    m_tmux.Keys({"-l", "2800"});
    m_tmux.Keys({"Enter"});
    for (int i = 0; i < 200 && !hold.IsWaiting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(hold.IsWaiting()) << m_tmux.Capture();
    m_tmux.Keys({held.keys});
    if (held.closes) {
        // The window goes and the terminal is back at once. The process
        // itself ends only when the read returns: the kernel keeps a thread
        // in a device read until it does, and no program can hasten that.
        EXPECT_TRUE(m_tmux.WaitFor([this](const std::string&) { return m_tmux.Format("#{alternate_on}") == "0"; }))
            << m_tmux.Capture();
        EXPECT_TRUE(HasLine(m_tmux.Capture(), "MARKER-BEFORE")) << m_tmux.Capture();
        hold.Release();
        ExpectRestored(0);
        return;
    }
    // A resize after the key, while the call is held: the window drawn anew
    // at the new size shows that the program reads the terminal meanwhile,
    // the key included, and has not acted on the key.
    m_tmux.Resize(80, 24);
    EXPECT_TRUE(m_tmux.WaitFor([](const std::string& s) { return FrameAtLineStart(s) && ShowsFloppySummary(s); }))
        << "the window is drawn anew during the call:\n"
        << m_tmux.Capture();
    EXPECT_FALSE(ShowsRow(m_tmux.Capture(), "00002a00")) << "the key waits for the call:\n" << m_tmux.Capture();
    hold.Release();
    EXPECT_TRUE(m_tmux.WaitFor([](const std::string& s) { return ShowsRow(s, "00002a00"); })) << m_tmux.Capture();
    m_tmux.Resize(120, 60);
    EXPECT_TRUE(m_tmux.WaitFor([](const std::string& s) {
        return s.find("+- Morvane") != std::string::npos && !FrameAtLineStart(s) && ShowsRow(s, "00002a00");
    })) << m_tmux.Capture();
    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
    EXPECT_FALSE(guard.Fired()) << "the held read was let go by the test, not the last resort";
}

INSTANTIATE_TEST_SUITE_P(Program, DuringADeviceCall, ::testing::ValuesIn(kHeldCalls),
                         [](const auto& info) { return std::string(info.param.name); });

struct WayOut {
    const char* name;
    // The keys that end it, as tmux names them; none when a signal does.
    const char* keys[2];
    int signal;
    int status;
};

void PrintTo(const WayOut& way, std::ostream* out)
{
    *out << way.name;
}

constexpr WayOut kWaysOut[] = {
    {"Esc", {"Escape"}, 0, 0},
    // The Cancel button, the last in the tab order, pressed with Enter.
    {"Cancel", {"BTab", "Enter"}, 0, 0},
    {"CtrlCIsTheCloseBox", {"C-c"}, 0, 0},
    {"Sigint", {}, SIGINT, 128 + SIGINT},
    {"Sigterm", {}, SIGTERM, 128 + SIGTERM},
    // The SSH link dropping.
    {"Sighup", {}, SIGHUP, 128 + SIGHUP},
    // An error that ends the process: abort, as a failed assertion would.
    {"Abort", {}, SIGABRT, 128 + SIGABRT},
};

class TerminalLeftAsFound : public ProgramInTmux, public ::testing::WithParamInterface<WayOut> {};

TEST_P(TerminalLeftAsFound, AfterEachWayOut)
{
    if (!StartProgram()) {
        SKIP_OR_FAIL() << m_why;
    }
    const WayOut& way = GetParam();
    if (way.signal != 0) {
        ASSERT_EQ(kill(m_pid, way.signal), 0);
    }
    for (const char* key : way.keys) {
        if (key != nullptr)
            m_tmux.Keys({key});
    }
    ExpectRestored(way.status);
}

INSTANTIATE_TEST_SUITE_P(Program, TerminalLeftAsFound, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
