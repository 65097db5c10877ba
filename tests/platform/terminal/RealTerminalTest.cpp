// The terminal layer in a real terminal: a probe program runs inside tmux,
// which shows what reached the screen and the modes the terminal is left in.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

#include "ImageTools.h"
#include "SkipOrFail.h"
#include "TmuxSession.h"

namespace {

using imagetools::ReadText;

// The probe running in a pane, started after a marker line and the terminal
// modes were recorded, so that what it leaves behind can be compared.
class ProbeInTmux : public ::testing::Test {
protected:
    bool StartProbe(const std::string& mode)
    {
        if (!m_tmux.Started()) {
            return false;
        }
        m_tmux.Line("stty -a > " + m_dir.File("before") + "; echo MARKER-BEFORE");
        if (!m_tmux.WaitFor([](const std::string& s) { return HasLine(s, "MARKER-BEFORE"); })) {
            return false;
        }
        // An interactive shell drops the rest of a line whose command died
        // of SIGINT, as if the user had pressed Ctrl+C; an inner shell
        // reports the status instead.
        m_tmux.Line("sh -c '" + std::string(TERMINAL_PROBE) + " " + m_dir.File("pid") + " " + mode +
                    "; echo STATUS=$?'; stty -a > " + m_dir.File("after") + "; echo FINISHED");
        if (!m_tmux.WaitForText("PROBE-SCREEN")) {
            return false;
        }
        for (int i = 0; i < 200 && ReadText(m_dir.File("pid")).empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_pid = std::atoi(ReadText(m_dir.File("pid")).c_str());
        return m_pid > 0;
    }

    // Everything the terminal showed and was set to before the probe ran.
    void ExpectRestored(int status)
    {
        ASSERT_TRUE(m_tmux.WaitFor([](const std::string& s) { return HasLine(s, "FINISHED"); }))
            << m_tmux.Capture();
        const std::string screen = m_tmux.Capture();
        EXPECT_TRUE(HasLine(screen, "MARKER-BEFORE")) << screen;
        EXPECT_EQ(screen.find("PROBE-SCREEN"), std::string::npos) << screen;
        EXPECT_TRUE(HasLine(screen, "STATUS=" + std::to_string(status))) << screen;
        EXPECT_EQ(m_tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} "
                                "#{mouse_any_flag}"),
                  "0 1 0 0 0")
            << "alternate screen, cursor shown, cursor keys and keypad modes, mouse";
        EXPECT_EQ(ReadText(m_dir.File("after")), ReadText(m_dir.File("before"))) << "stty -a before and after";
    }

    imagetools::TempDir m_dir;
    TmuxSession m_tmux{80, 24};
    pid_t m_pid = 0;
};

struct Ending {
    const char* name;
    // How the probe ends itself on Esc: Stop, exit() or std::terminate().
    const char* mode;
    // 0: the Esc key; otherwise the signal sent to the probe.
    int signal;
    int status;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

constexpr Ending kEndings[] = {
    {"Esc", "stop", 0, 0},
    {"Sigint", "stop", SIGINT, 128 + SIGINT},
    {"Sigterm", "stop", SIGTERM, 128 + SIGTERM},
    {"Sighup", "stop", SIGHUP, 128 + SIGHUP},
    {"ExitWithoutStop", "exit", 0, 3},
    {"Terminate", "terminate", 0, 128 + SIGABRT},
};

class TerminalLeftAsFound : public ProbeInTmux, public ::testing::WithParamInterface<Ending> {};

TEST_P(TerminalLeftAsFound, AfterEachWayOut)
{
    if (!imagetools::HaveTools({"tmux"})) {
        SKIP_OR_FAIL() << "tmux is not installed";
    }
    ASSERT_TRUE(StartProbe(GetParam().mode)) << m_tmux.Capture();
    EXPECT_EQ(m_tmux.Format("#{alternate_on}"), "1");
    // The wide characters took two cells each: the text after them is where
    // the terminal puts it.
    EXPECT_NE(m_tmux.Capture().find("| クラスタへ移動"), std::string::npos) << m_tmux.Capture();
    if (GetParam().signal != 0) {
        ASSERT_EQ(kill(m_pid, GetParam().signal), 0);
    } else {
        m_tmux.Keys({"Escape"});
    }
    ExpectRestored(GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalLeftAsFound, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    // The keys as tmux names them.
    const char* keys;
    const char* shown;
};

// What real terminal sequences decode to, through terminfo, define_key and
// the Esc prefix of Alt.
constexpr KeyCase kKeys[] = {
    {"Tab", "key vk=9 mod=0 ch=0"},
    {"BTab", "key vk=9 mod=1 ch=0"},
    {"Enter", "key vk=13 mod=0 ch=0"},
    {"PPage", "key vk=33 mod=0 ch=0"},
    {"NPage", "key vk=34 mod=0 ch=0"},
    {"Down", "key vk=40 mod=0 ch=0"},
    {"C-Left", "key vk=37 mod=2 ch=0"},
    {"C-Right", "key vk=39 mod=2 ch=0"},
    {"M-Down", "key vk=40 mod=4 ch=0"},
    {"F1", "key vk=112 mod=0 ch=0"},
    {"F12", "key vk=123 mod=0 ch=0"},
    {"S-F3", "key vk=114 mod=1 ch=0"},
    {"M-x", "key vk=88 mod=4 ch=120"},
    {"M-Space", "key vk=32 mod=4 ch=32"},
    {"C-c", "key vk=67 mod=2 ch=0"},
    {"C-f", "key vk=70 mod=2 ch=0"},
    {"C-l", "key vk=76 mod=2 ch=0"},
    {"C-p", "key vk=80 mod=2 ch=0"},
    {"a", "key vk=65 mod=0 ch=97"},
};

TEST_F(ProbeInTmux, RealKeySequencesDecode)
{
    if (!imagetools::HaveTools({"tmux"})) {
        SKIP_OR_FAIL() << "tmux is not installed";
    }
    ASSERT_TRUE(StartProbe("stop")) << m_tmux.Capture();
    int count = 0;
    for (const KeyCase& key : kKeys) {
        m_tmux.Keys({key.keys});
        ++count;
        const std::string expected = "events " + std::to_string(count);
        EXPECT_TRUE(m_tmux.WaitForText(expected)) << key.keys << "\n" << m_tmux.Capture();
        EXPECT_NE(m_tmux.Capture().find(std::string("last ") + key.shown), std::string::npos)
            << key.keys << "\n" << m_tmux.Capture();
    }
    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
}

TEST_F(ProbeInTmux, ResizeIsReportedAndRedrawn)
{
    if (!imagetools::HaveTools({"tmux"})) {
        SKIP_OR_FAIL() << "tmux is not installed";
    }
    ASSERT_TRUE(StartProbe("stop")) << m_tmux.Capture();
    for (auto [width, height] : {std::pair{120, 60}, std::pair{80, 24}}) {
        // A key first, so that the last event shown is a resize only once
        // this resize has been reported, not still from the one before.
        m_tmux.Keys({"a"});
        EXPECT_TRUE(m_tmux.WaitForText("last key vk=65 mod=0 ch=97")) << m_tmux.Capture();
        m_tmux.Resize(width, height);
        const std::string size = "size " + std::to_string(width) + "x" + std::to_string(height);
        EXPECT_TRUE(m_tmux.WaitFor([&size](const std::string& s) {
            return s.find(size) != std::string::npos && s.find("last resize") != std::string::npos;
        })) << m_tmux.Capture();
    }
    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
}

TEST_F(ProbeInTmux, WaitingForInputTakesNoProcessorTime)
{
    if (!imagetools::HaveTools({"tmux"})) {
        SKIP_OR_FAIL() << "tmux is not installed";
    }
    ASSERT_TRUE(StartProbe("stop")) << m_tmux.Capture();
    auto ticks = [this] {
        std::string stat = ReadText("/proc/" + std::to_string(m_pid) + "/stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        long long total = 0;
        // utime and stime are the 12th and 13th fields after the name.
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i >= 12) {
                total += std::atoll(field.c_str());
            }
        }
        return total;
    };
    const long long before = ticks();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // A loop that polls instead of sleeping spends the whole second.
    EXPECT_LE(ticks() - before, sysconf(_SC_CLK_TCK) / 10);
    m_tmux.Keys({"Escape"});
    ExpectRestored(0);
}

}  // namespace
