#include "TerminalRestore.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

#include "HeldErrorOutput.h"

namespace {

constexpr std::array<int, 9> kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Fixed storage, so that nothing a handler touches is allocated or freed
// while it may run.
constexpr std::size_t kMaxRestoreBytes = 512;

struct RestoreState {
    std::atomic<bool> armed{false};
    bool handlersInstalled = false;
    int fd = -1;
    termios saved{};
    std::array<char, kMaxRestoreBytes> bytes{};
    std::size_t byteCount = 0;
    std::array<struct sigaction, kSignals.size()> previous{};
    std::terminate_handler previousTerminate = nullptr;
    bool atexitRegistered = false;
};

RestoreState& State()
{
    // Constant-initialised storage; a function keeps it out of the headers.
    static RestoreState state;
    return state;
}

void OnSignal(int signal)
{
    const int savedErrno = errno;
    RestoreTerminalNow();
    RestoreState& state = State();
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == signal) {
            sigaction(signal, &state.previous[i], nullptr);
        }
    }
    errno = savedErrno;
    // Blocked while this handler runs, so it reaches the previous handler or
    // the default action as soon as this one returns. A crash raises itself
    // again anyway when the faulting instruction runs again.
    raise(signal);
}

void OnTerminate()
{
    RestoreTerminalNow();
    std::terminate_handler previous = State().previousTerminate;
    if (previous != nullptr) {
        previous();
    }
    std::abort();
}

void OnExit()
{
    RestoreTerminalNow();
}

}  // namespace

void ArmTerminalRestore(int fd, const termios& saved, const std::string& restoreBytes)
{
    RestoreState& state = State();
    // Armed again to change the bytes: not while a handler could read them.
    state.armed.store(false);
    state.fd = fd;
    state.saved = saved;
    state.byteCount = std::min(restoreBytes.size(), kMaxRestoreBytes);
    std::memcpy(state.bytes.data(), restoreBytes.data(), state.byteCount);

    if (!state.handlersInstalled) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &action, &state.previous[i]);
        }
        state.previousTerminate = std::set_terminate(OnTerminate);
        state.handlersInstalled = true;
    }
    if (!state.atexitRegistered) {
        state.atexitRegistered = std::atexit(OnExit) == 0;
    }
    state.armed.store(true);
}

void DisarmTerminalRestore()
{
    RestoreState& state = State();
    state.armed.store(false);
    if (!state.handlersInstalled) {
        return;
    }
    state.handlersInstalled = false;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &state.previous[i], nullptr);
    }
    std::set_terminate(state.previousTerminate);
}

void RestoreTerminalNow()
{
    RestoreState& state = State();
    if (state.armed.exchange(false)) {
        std::size_t done = 0;
        while (done < state.byteCount) {
            const ssize_t written = write(state.fd, state.bytes.data() + done, state.byteCount - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // A terminal that hung up takes nothing more; the modes still go back.
            if (written <= 0) {
                break;
            }
            done += static_cast<std::size_t>(written);
        }
        tcsetattr(state.fd, TCSADRAIN, &state.saved);
    }
    // What was written to standard error meanwhile comes after, on the
    // screen the user works in again.
    ReleaseHeldErrorOutput();
}
