/*
 * Points standard error at a file in memory, and on release points it back and copies the file
 * out. HoldErrorOutput keeps the terminal under a second descriptor; ReleaseHeldErrorOutput needs
 * both descriptors, and `g_holding` tells it whether they are there.
 */
#include "HeldErrorOutput.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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
    // The exchange lets one call through per hold, so the lines are not written twice.
    if (!g_holding.exchange(false))
        return;
    const int savedErrno = errno;
    // Unbuffered as stderr is, nothing of its stream waits to be written.
    dup2(g_originalFd, STDERR_FILENO);
    std::array<char, 4096> buffer{};
    // Reads at explicit offsets, since the held writes left the file's own position at its end.
    for (off_t at = 0;;) {
        const ssize_t count = pread(g_heldFd, buffer.data(), buffer.size(), at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        WriteAll(STDERR_FILENO, buffer.data(), count);
        at += count;
    }
    close(g_heldFd);
    close(g_originalFd);
    g_heldFd = -1;
    g_originalFd = -1;
    errno = savedErrno;
}
