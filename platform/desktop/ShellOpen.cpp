/*
 * Opens a file in the desktop's viewer through two forks, and finds the folder of the executable.
 * ShellOpenFile first checks the file, finds the requesting user and builds the viewer's
 * environment, all before forking. The go-between child forks the launcher, watches it for the
 * given time and sends one byte, 'S' or 'F', through a pipe. The caller blocks on that byte, reaps
 * the go-between and turns the byte into a result code.
 */
#include "ShellOpen.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::optional<uid_t> ParseUid(const char* text)
{
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Refuses trailing characters ("12ab"), overflow, and 0, since root is no user to drop to.
    // strtoul wraps "-1" to its largest value, which the upper bound refuses.
    if (errno != 0 || *end != '\0' || value == 0 || value > 0x7FFFFFFFUL)
        return std::nullopt;
    return static_cast<uid_t>(value);
}

// The desktop user on whose behalf we run with administrator rights, if any.
std::optional<uid_t> RequestingUser()
{
    if (::geteuid() != 0)
        return std::nullopt;
    // PKEXEC_UID goes first; SUDO_UID is asked when it is unset or does not parse.
    if (auto uid = ParseUid(std::getenv("PKEXEC_UID")))
        return uid;
    return ParseUid(std::getenv("SUDO_UID"));
}

// Runs in the forked child: becomes the requesting user (or stays who we
// are), then replaces itself by the launcher. Only async-signal-safe calls
// and calls on memory prepared before the fork.
[[noreturn]] void ExecViewer(const std::string& path, const std::optional<uid_t>& user, const passwd* account,
                             const std::vector<std::string>& environment)
{
    if (user) {
        // The order matters: groups and group id must change while we are still root, because
        // setuid takes away the right to change them. The last test tries to become root again and
        // must fail.
        if (account == nullptr || ::setgroups(0, nullptr) != 0 ||
            ::initgroups(account->pw_name, account->pw_gid) != 0 || ::setgid(account->pw_gid) != 0 ||
            ::setuid(*user) != 0 || ::setuid(0) == 0)
            ::_exit(126);  // never run the viewer with rights we could not drop
    }
    std::vector<char*> env;
    for (const auto& entry : environment)
        env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
    ::execvpe("xdg-open", argv, env.data());
    ::_exit(127);
}

std::vector<std::string> ViewerEnvironment(const std::optional<uid_t>& user, const passwd* account)
{
    std::vector<std::string> env;
    // True when the entry sets exactly this variable: "HOME=/root" matches HOME, "HOMEPAGE=x" does
    // not. Entries that match are left out below.
    const auto keep = [](std::string_view entry, std::string_view name) {
        return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
    };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!user) {
            env.emplace_back(entry);
            continue;
        }
        // The user's own session facts replace root's.
        if (keep(entry, "HOME") || keep(entry, "USER") || keep(entry, "LOGNAME") || keep(entry, "XDG_RUNTIME_DIR") ||
            keep(entry, "DBUS_SESSION_BUS_ADDRESS") || keep(entry, "MAIL") || keep(entry, "SHELL"))
            continue;
        env.emplace_back(entry);
    }
    if (user && account != nullptr) {
        env.push_back(std::string("HOME=") + account->pw_dir);
        env.push_back(std::string("USER=") + account->pw_name);
        env.push_back(std::string("LOGNAME=") + account->pw_name);
        const std::string runtime = "/run/user/" + std::to_string(*user);
        struct stat info {};
        // The folder must exist and belong to the user, for instance /run/user/1000 for uid 1000.
        // Otherwise both variables stay unset, as root's values were already left out.
        if (::stat(runtime.c_str(), &info) == 0 && info.st_uid == *user) {
            env.push_back("XDG_RUNTIME_DIR=" + runtime);
            env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime + "/bus");
        }
    }
    return env;
}

}  // namespace

CString ExecutableDirectory()
{
    std::error_code error;
    // With an error code the call does not throw; a failure gives an empty string.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return CString(exe.parent_path().string());
}

int ShellOpenFile(const CString& path, std::chrono::milliseconds launchWait)
{
    struct stat info {};
    // stat follows links, so a dangling link counts as not found. Other failures, such as a folder
    // we may not search, are not reported as a missing file.
    if (::stat(path.GetString(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kShellOpenFileNotFound : kShellOpenNoAssociation;

    const std::optional<uid_t> user = RequestingUser();
    // A uid without an account ends the call here, since its groups and home could not be set up.
    passwd* account = user ? ::getpwuid(*user) : nullptr;
    if (user && account == nullptr)
        return kShellOpenNoAssociation;
    const std::vector<std::string> environment = ViewerEnvironment(user, account);
    const std::string file(path.View());

    // A go-between child starts the launcher and reports how it ended within
    // the wait, or that it is still running; it then exits, so the launcher is
    // adopted by init and no child of ours is left behind.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return kShellOpenNoAssociation;
    const pid_t between = ::fork();
    if (between < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return kShellOpenNoAssociation;
    }
    if (between == 0) {
        ::close(report[0]);
        const pid_t launcher = ::fork();
        if (launcher == 0) {
            ::close(report[1]);
            // Does not return: it becomes the launcher or exits with 126 or 127, which the
            // go-between reports as 'F' if it sees the exit in time.
            ExecViewer(file, user, account, environment);
        }
        char outcome = 'F';
        if (launcher > 0) {
            int status = 0;
            // Polls every 20 ms, so 2000 ms gives 100 rounds. 'S' is set provisionally each round,
            // and an exit seen in a later round replaces it. A wait of 0 runs no round and leaves
            // 'F'.
            for (std::chrono::milliseconds::rep waited = 0; waited < launchWait.count(); waited += 20) {
                const pid_t done = ::waitpid(launcher, &status, WNOHANG);
                if (done == launcher) {
                    outcome = (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? 'S' : 'F';
                    break;
                }
                outcome = 'S';  // still running: the viewer has started
                ::poll(nullptr, 0, 20);
            }
        }
        // If the write fails, the caller reads the end of the pipe instead of a byte and reports
        // that no viewer was started.
        [[maybe_unused]] const auto written = ::write(report[1], &outcome, 1);
        ::_exit(0);
    }
    ::close(report[1]);
    char outcome = 'F';
    ssize_t n;
    do {
        // Our own write end is closed by now; while it was open, a go-between that died without
        // writing would leave this read waiting forever.
        n = ::read(report[0], &outcome, 1);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    // Reaps the go-between so that it does not stay a zombie; a signal only restarts the wait.
    while (::waitpid(between, &status, 0) < 0 && errno == EINTR) {
    }
    return (n == 1 && outcome == 'S') ? kShellOpenStarted : kShellOpenNoAssociation;
}
