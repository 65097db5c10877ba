// Standard error held while a session draws the terminal, then written to
// the terminal: whatever wrote it, its control characters reach the
// terminal shown, its lines stay lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/dialog/terminal/HeldErrorOutput.h"

namespace {

void WriteRaw(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(n, 0);
        done += static_cast<std::size_t>(n);
    }
}

// Everything the terminal's side has received until it stays quiet.
std::string Drain(int master)
{
    std::string received;
    char chunk[4096];
    pollfd ready{master, POLLIN, 0};
    while (::poll(&ready, 1, 200) > 0) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        received.append(chunk, static_cast<std::size_t>(n));
    }
    return received;
}

TEST(HeldErrorOutput, ReachesTheTerminalWithControlCharactersShown)
{
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    termios modes{};
    ASSERT_EQ(::tcgetattr(terminal, &modes), 0);
    ::cfmakeraw(&modes);  // no newline translation: the bytes as written
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &modes), 0);
    const int savedError = ::dup(STDERR_FILENO);
    ASSERT_GE(savedError, 0);
    ASSERT_EQ(::dup2(terminal, STDERR_FILENO), STDERR_FILENO);

    const bool held = HoldErrorOutput();
    // Written raw, as by a library that knows nothing of the program: a
    // title sequence, a right-to-left override that the first block of 4096
    // bytes cuts in two, and a character the end of what was held cuts.
    const std::string title = "name \x1b]0;GONE\x07\n";
    const std::string filler(4095 - title.size(), 'a');
    WriteRaw(STDERR_FILENO, title + filler + "\xe2\x80\xae\n" + "\xc2\x9b" "2J \xe3\x81");
    ReleaseHeldErrorOutput();

    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    const std::string received = Drain(master);
    ::close(terminal);
    ::close(master);
    ASSERT_TRUE(held);
    EXPECT_EQ(received, "name \\x1b]0;GONE\\x07\n" + filler + "\\u202e\n" + "\\u009b2J \\xe3\\x81");
}

}  // namespace
