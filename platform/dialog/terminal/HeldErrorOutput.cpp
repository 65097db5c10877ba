#include "HeldErrorOutput.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/text/ControlCharacters.h"

namespace {

// Process-wide, as a signal handler reaches it; only plain numbers.
std::atomic<bool> g_holding{false};
int g_heldFd = -1;
int g_originalFd = -1;

void WriteAll(int fd, const char* bytes, ssize_t count)
{
    while (count > 0) {
        const ssize_t written = write(fd, bytes, static_cast<std::size_t>(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        count -= written;
    }
}

// Writes what was held line by line with its control characters shown: the
// lines may come from anything in the process, and they reach the terminal
// itself now. A character that a block cuts in two waits for the next one.
// Fixed storage only, as the release may run in a signal handler.
void WriteHeldShown(int held, int to)
{
    std::array<char, 4096> output{};
    std::size_t used = 0;
    const auto put = [&](const char* bytes, std::size_t count) {
        if (used + count > output.size()) {
            WriteAll(to, output.data(), static_cast<ssize_t>(used));
            used = 0;
        }
        for (std::size_t i = 0; i < count; ++i)
            output[used++] = bytes[i];
    };
    std::array<char, 4096> buffer{};
    std::size_t carried = 0;
    for (off_t at = 0;;) {
        const ssize_t count = pread(held, buffer.data() + carried, buffer.size() - carried, at);
        if (count < 0 && errno == EINTR)
            continue;
        const bool end = count <= 0;
        if (!end)
            at += count;
        std::string_view text(buffer.data(), carried + (end ? 0 : static_cast<std::size_t>(count)));
        while (!text.empty()) {
            if (text[0] == '\n') {
                put("\n", 1);
                text.remove_prefix(1);
                continue;
            }
            const ShownCharacter shown = NextShownCharacter(text, !end);
            if (shown.cutShort)
                break;
            put(shown.form.data(), shown.length);
            text.remove_prefix(shown.consumed);
        }
        carried = text.size();
        for (std::size_t i = 0; i < carried; ++i)
            buffer[i] = text[i];
        if (end)
            break;
    }
    WriteAll(to, output.data(), static_cast<ssize_t>(used));
}

}  // namespace

bool HoldErrorOutput()
{
    if (g_holding.load() || isatty(STDERR_FILENO) == 0)
        return false;
    const int held = memfd_create("morvane-stderr", MFD_CLOEXEC);
    if (held < 0)
        return false;
    const int original = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // Text still buffered in the stream must go to the terminal before descriptor 2 changes.
    std::fflush(stderr);
    if (original < 0 || dup2(held, STDERR_FILENO) < 0) {
        close(held);
        if (original >= 0)
            close(original);
        return false;
    }
    g_heldFd = held;
    g_originalFd = original;
    // Set last, so that a handler that finds it true also finds both descriptors stored.
    g_holding.store(true);
    return true;
}

void ReleaseHeldErrorOutput()
{
    if (!g_holding.exchange(false))
        return;
    const int savedErrno = errno;
    // Unbuffered as stderr is, nothing of its stream waits to be written.
    dup2(g_originalFd, STDERR_FILENO);
    WriteHeldShown(g_heldFd, STDERR_FILENO);
    close(g_heldFd);
    close(g_originalFd);
    g_heldFd = -1;
    g_originalFd = -1;
    errno = savedErrno;
}
