#include "CTerminalScreen.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "ModifiedKeys.h"
#include "TerminalRestore.h"

struct CTerminalScreen::Session {
    SCREEN* screen = nullptr;
    FILE* in = nullptr;
    FILE* out = nullptr;
    // Keys are read from a pad: reading from a window would make ncurses
    // refresh it and draw over what the writer sent.
    WINDOW* input = nullptr;
    struct sigaction previousWinch {};
};

namespace {

// SIGWINCH wakes the wait through the self-pipe, then goes on to ncurses'
// own handler, which makes the next read report KEY_RESIZE.
std::atomic<int> g_winchWakeFd{-1};
struct sigaction g_previousWinch {};

void OnWindowChange(int signal)
{
    const int savedErrno = errno;
    const int fd = g_winchWakeFd.load();
    if (fd >= 0) {
        const char byte = 'w';
        [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
    }
    if (g_previousWinch.sa_handler != SIG_DFL && g_previousWinch.sa_handler != SIG_IGN &&
        g_previousWinch.sa_handler != nullptr) {
        g_previousWinch.sa_handler(signal);
    }
    errno = savedErrno;
}

std::string StringCap(const char* name)
{
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return value;
}

}  // namespace

CTerminalScreen::CTerminalScreen() = default;

CTerminalScreen::~CTerminalScreen()
{
    Stop();
}

bool CTerminalScreen::HasTerminal()
{
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool CTerminalScreen::Start(const TerminalStartOptions& options)
{
    if (m_started) {
        return true;
    }
    m_error.clear();
    m_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0 && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        m_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    }
    if (m_fd < 0 || tcgetattr(m_fd, &m_savedModes) != 0) {
        m_error = "no terminal: neither /dev/tty nor standard input and output are terminals";
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
        return false;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        m_error = "TERM is not set";
        close(m_fd);
        m_fd = -1;
        return false;
    }
    // Restoring the modes is armed before anything changes them.
    ArmTerminalRestore(m_fd, m_savedModes, std::string());

    // ncursesw reads multi-byte keys by the locale's character set; the
    // output does not depend on it, as the writer sends UTF-8 itself.
    m_savedLocale = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }

    m_session = std::make_unique<Session>();
    m_session->in = fdopen(fcntl(m_fd, F_DUPFD_CLOEXEC, 0), "r");
    m_session->out = fdopen(fcntl(m_fd, F_DUPFD_CLOEXEC, 0), "w");
    if (m_session->in != nullptr && m_session->out != nullptr) {
        m_session->screen = newterm(nullptr, m_session->out, m_session->in);
    }
    if (m_session->screen == nullptr) {
        m_error = std::string("cannot start the terminal of type ") + term;
        if (m_session->in != nullptr) {
            fclose(m_session->in);
        }
        if (m_session->out != nullptr) {
            fclose(m_session->out);
        }
        m_session.reset();
        DisarmTerminalRestore();
        tcsetattr(m_fd, TCSADRAIN, &m_savedModes);
        std::setlocale(LC_CTYPE, m_savedLocale.c_str());
        close(m_fd);
        m_fd = -1;
        return false;
    }
    set_term(m_session->screen);
    if (options.controlKeysAsKeys) {
        raw();
    } else {
        cbreak();
    }
    noecho();
    nonl();
    m_session->input = newpad(1, 1);
    keypad(m_session->input, TRUE);
    nodelay(m_session->input, TRUE);
    set_escdelay(options.escapeDelayMs);
    m_decoder = CKeyDecoder(DefineModifiedKeys());
    std::string mouseOff;
    if (options.mouse && !StringCap("kmous").empty()) {
        mousemask(ALL_MOUSE_EVENTS, nullptr);
        // Presses and releases as they come: no waiting to make clicks.
        mouseinterval(0);
        const std::string xm = StringCap("XM");
        mouseOff = xm.empty() ? std::string("\033[?1000l") : std::string(tiparm(xm.c_str(), 0));
    }
    curs_set(0);
    // Sends what ncurses holds (the alternate screen, keypad and mouse modes)
    // before the writer's first bytes.
    refresh();

    // Without newline translation a plain newline moves one row down and
    // keeps the column: the cheapest move to the next row of a page whose
    // address column changes a cell a row. ncurses takes the modes as its
    // own, so that it puts back these and not older ones.
    TerminalCaps caps = ReadTerminalCaps();
    termios modes{};
    if (tcgetattr(m_fd, &modes) == 0) {
        modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        if (tcsetattr(m_fd, TCSADRAIN, &modes) == 0 && tcgetattr(m_fd, &modes) == 0)
            caps.newlineReturns = (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0;
        def_prog_mode();
    }
    m_writer = std::make_unique<CScreenWriter>(caps);
    const std::string attributesOff = StringCap("sgr0");
    m_stopBytes = attributesOff + StringCap("cnorm") + StringCap("rmkx") + mouseOff;
    ArmTerminalRestore(m_fd, m_savedModes, m_stopBytes + StringCap("rmcup"));

    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_wakeRead = pipeFds[0];
        m_wakeWrite = pipeFds[1];
    }
    g_winchWakeFd.store(m_wakeWrite);
    struct sigaction action {};
    action.sa_handler = OnWindowChange;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &g_previousWinch);
    m_session->previousWinch = g_previousWinch;

    m_started = true;
    m_columns = COLS;
    m_rows = LINES;
    UpdateSize();
    return true;
}

void CTerminalScreen::Stop()
{
    if (!m_started) {
        return;
    }
    m_started = false;
    sigaction(SIGWINCH, &m_session->previousWinch, nullptr);
    g_winchWakeFd.store(-1);
    // endwin leaves the alternate screen and puts back ncurses' saved modes;
    // the rest undoes what ncurses does not know the writer did.
    endwin();
    WriteAll(m_stopBytes);
    delscreen(m_session->screen);
    delwin(m_session->input);
    fclose(m_session->in);
    fclose(m_session->out);
    m_session.reset();
    tcsetattr(m_fd, TCSADRAIN, &m_savedModes);
    DisarmTerminalRestore();
    for (int* fd : {&m_fd, &m_wakeRead, &m_wakeWrite}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    m_writer.reset();
    std::setlocale(LC_CTYPE, m_savedLocale.c_str());
}

void CTerminalScreen::SetColourPair(int index, int foreground, int background)
{
    if (m_writer) {
        m_writer->SetColourPair(index, foreground, background);
    }
}

void CTerminalScreen::Invalidate()
{
    if (m_writer) {
        m_writer->Invalidate();
    }
}

void CTerminalScreen::Flush(const CCellGrid& grid)
{
    if (!m_started) {
        return;
    }
    WriteAll(m_writer->Update(grid));
}

bool CTerminalScreen::WriteAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno == EAGAIN) {
            pollfd out{m_fd, POLLOUT, 0};
            poll(&out, 1, -1);
            continue;
        }
        if (written <= 0) {
            // The terminal hung up; what it showed no longer matters.
            return false;
        }
        done += static_cast<std::size_t>(written);
        m_bytesWritten += static_cast<std::uint64_t>(written);
    }
    return true;
}

void CTerminalScreen::Wake()
{
    if (m_wakeWrite >= 0) {
        const char byte = 'x';
        // A full pipe is a wake already pending.
        [[maybe_unused]] const ssize_t ignored = write(m_wakeWrite, &byte, 1);
    }
}

void CTerminalScreen::DrainWakePipe()
{
    std::array<char, 64> buffer{};
    while (read(m_wakeRead, buffer.data(), buffer.size()) > 0) {
    }
}

bool CTerminalScreen::UpdateSize()
{
    winsize size{};
    if (ioctl(m_fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    if (size.ws_col == m_columns && size.ws_row == m_rows) {
        return false;
    }
    m_columns = size.ws_col;
    m_rows = size.ws_row;
    resize_term(m_rows, m_columns);
    m_writer->Invalidate();
    return true;
}

std::vector<RawKey> CTerminalScreen::ReadKeys()
{
    // Enough for any burst a person or a paste makes between two waits.
    constexpr std::size_t kMaxBatch = 4096;
    std::vector<RawKey> keys;
    while (keys.size() < kMaxBatch) {
        wint_t ch = 0;
        const int result = wget_wch(m_session->input, &ch);
        if (result == ERR) {
            break;
        }
        RawKey key;
        key.isKeyCode = result == KEY_CODE_YES;
        key.code = static_cast<std::int32_t>(ch);
        if (key.isKeyCode && key.code == KEY_MOUSE) {
            MEVENT mouse{};
            if (getmouse(&mouse) != OK) {
                continue;
            }
            key.mouseColumn = mouse.x;
            key.mouseRow = mouse.y;
            key.mouseState = mouse.bstate;
        }
        keys.push_back(key);
    }
    return keys;
}

TerminalWait CTerminalScreen::Wait(int timeoutMs)
{
    TerminalWait result;
    if (!m_started) {
        return result;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::array<pollfd, 2> fds{{{m_fd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}}};
    int ready = 0;
    for (;;) {
        int remaining = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            remaining = static_cast<int>(std::max<long long>(0, left.count()));
        }
        ready = poll(fds.data(), fds.size(), remaining);
        if (ready >= 0 || errno != EINTR) {
            break;
        }
    }
    if (ready == 0) {
        result.timedOut = true;
        return result;
    }
    if (fds[1].revents & POLLIN) {
        DrainWakePipe();
        result.woken = true;
    }
    // A resize reaches ncurses as a flag its next read reports, so keys are
    // read after a wake as well.
    const std::vector<RawKey> keys = ReadKeys();
    if (keys.empty() && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        result.hungUp = true;
    }
    std::vector<TerminalEvent> events = m_decoder.Decode(keys);
    bool resized = false;
    std::erase_if(events, [&resized](const TerminalEvent& event) {
        const bool isResize = event.kind == TerminalEventKind::Resize;
        resized = resized || isResize;
        return isResize;
    });
    if (UpdateSize() || resized) {
        TerminalEvent resize;
        resize.kind = TerminalEventKind::Resize;
        events.push_back(resize);
    }
    result.events = std::move(events);
    return result;
}
