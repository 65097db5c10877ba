#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <termios.h>
#include <vector>

#include "CCellGrid.h"
#include "CKeyDecoder.h"
#include "CScreenWriter.h"
#include "TerminalEvent.h"

struct TerminalStartOptions {
    // Raw mode: Ctrl+C, Ctrl+Z and Ctrl+\ arrive as keys instead of signals.
    bool controlKeysAsKeys = true;
    bool mouse = true;
    // How long a lone Esc waits for the rest of a sequence; short, so that
    // Esc answers at once, long enough for Alt+x over SSH to arrive whole.
    int escapeDelayMs = 25;
};

struct TerminalWait {
    std::vector<TerminalEvent> events;
    // Wake() was called while waiting (or before).
    bool woken = false;
    // The timeout passed without input or a wake.
    bool timedOut = false;
    // The terminal is gone (the SSH link dropped): nothing more will come.
    bool hungUp = false;
};

// One ncursesw session on the controlling terminal: the modes, the alternate
// screen, the keys and the mouse; the screen is drawn from a CCellGrid by
// sending only the cells that changed. The terminal is left as it was found
// by Stop, by the destructor and, through TerminalRestore, on signals,
// crashes and exits. Only one session may run in a process at a time.
class CTerminalScreen {
public:
    CTerminalScreen();
    ~CTerminalScreen();
    CTerminalScreen(const CTerminalScreen&) = delete;
    CTerminalScreen& operator=(const CTerminalScreen&) = delete;

    // True when there is a terminal to start on: /dev/tty, or standard
    // input and output both terminals.
    static bool HasTerminal();

    // Starts the session; false with Error() set when there is no terminal
    // or its type is unknown. Nothing of the terminal is changed then.
    bool Start(const TerminalStartOptions& options = {});
    void Stop();
    bool IsStarted() const { return m_started; }
    const std::string& Error() const { return m_error; }

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

    void SetColourPair(int index, int foreground, int background);
    // The colours the terminal has; 0 when it has none or no session runs.
    int ColourCount() const { return m_writer ? m_writer->ColourCount() : 0; }
    // Sends what differs between the grid and what the terminal shows.
    void Flush(const CCellGrid& grid);
    // The next Flush sends every cell (Ctrl+L, or after something else wrote
    // to the terminal).
    void Invalidate();
    // Every byte this session sent to draw grids, for the benchmarks.
    std::uint64_t BytesWritten() const { return m_bytesWritten; }

    // Sleeps without using the processor until input, a Wake() or the
    // timeout in milliseconds (negative: none), then returns what came.
    TerminalWait Wait(int timeoutMs);
    // Ends a Wait early, from any thread (a device call that finished) or a
    // signal handler; a wake that comes before the Wait is not lost.
    void Wake();

private:
    std::vector<RawKey> ReadKeys();
    bool UpdateSize();
    void DrainWakePipe();
    bool WriteAll(const std::string& bytes);

    bool m_started = false;
    std::string m_error;
    int m_fd = -1;
    // The self-pipe that Wake() and SIGWINCH write to.
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    termios m_savedModes{};
    std::string m_savedLocale;
    // What Stop sends after endwin: attributes, cursor, keypad and mouse off.
    std::string m_stopBytes;
    // ncurses' own types stay out of this header.
    struct Session;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<CScreenWriter> m_writer;
    CKeyDecoder m_decoder;
    int m_columns = 0;
    int m_rows = 0;
    std::uint64_t m_bytesWritten = 0;
};
