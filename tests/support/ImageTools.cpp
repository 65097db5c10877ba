/*
 * Runs outside programs for the tests and reads, writes and patches their image files. Run is the
 * centre: the tool check, the scripts and the loop device functions all go through it, and it
 * notes a failing command in a per-thread text that LastFailure hands out. TempDir and LoopDevice
 * tie a folder and an attached device to an object's lifetime, so a LoopDevice on an image in a
 * TempDir should be destroyed first.
 */
#include "ImageTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace imagetools {

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "morvane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

namespace {

thread_local std::string t_lastFailure;

// Words with spaces, line breaks or quotes are put in single quotes for reading only: {"sh", "-c",
// "a b"} is shown as `sh -c 'a b'`.
void RecordFailure(const std::vector<std::string>& argv, const std::string& how, const std::string& output)
{
    std::string line;
    for (const auto& a : argv)
        line += (line.empty() ? "" : " ") + (a.find_first_of(" \n'\"") == std::string::npos ? a : "'" + a + "'");
    t_lastFailure = "`" + line + "` " + how + (output.empty() ? std::string(", saying nothing") : ":\n" + output);
}

// Debian keeps mkfs.fat, sfdisk and losetup in the sbin folders, which a
// plain user's PATH lacks: the tools are looked for there too, after what
// PATH names, once per process.
void AddSystemFoldersToPath()
{
    // The static's initializer runs once even when several threads call Run; setenv changes the
    // whole process, so children inherit the longer PATH.
    static const bool added = [] {
        const char* path = std::getenv("PATH");
        std::string value = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
        for (const char* folder : {"/usr/local/sbin", "/usr/sbin", "/sbin"}) {
            // Colons on both sides make only whole folders match: ":/sbin:" is not found in
            // ":/usr/sbin:", though "/sbin" would be.
            const std::string padded = ":" + value + ":";
            if (padded.find(std::string(":") + folder + ":") == std::string::npos)
                value += std::string(":") + folder;
        }
        return ::setenv("PATH", value.c_str(), 1) == 0;
    }();
    (void)added;
}

}  // namespace

// The reference is to the thread's one text, which the next failure overwrites and a success
// leaves alone; copy it to keep it.
const std::string& LastFailure()
{
    return t_lastFailure;
}

bool Run(const std::vector<std::string>& argv, std::string* output)
{
    AddSystemFoldersToPath();
    std::vector<char*> args;
    // These pointers borrow from `argv`, and the list must end in a null pointer for the spawn.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps the pipe's original ends out of spawned programs; the copies made by
    // dup2 do not carry the flag and survive as the child's output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // What a failing tool says on stderr goes into the failure; when its
    // stdout is wanted on its own, stderr goes to a file of its own.
    std::FILE* errors = output == nullptr ? nullptr : std::tmpfile();
    if (output == nullptr)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    else if (errors != nullptr)
        posix_spawn_file_actions_adddup2(&actions, ::fileno(errors), STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    char chunk[4096];
    ssize_t n;
    // End of file comes only when no write end is left open, which is why the parent closes its
    // own first. Reading before waitpid matters too: a child that fills the pipe would otherwise
    // block while the parent waits for it.
    while ((n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    // No child exists here, so there is nothing to wait for, and `output` stays as the caller had
    // it.
    if (spawned != 0) {
        if (errors != nullptr)
            std::fclose(errors);
        RecordFailure(argv, std::string("could not start: ") + std::strerror(spawned), "");
        return false;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Copied before stderr is appended to `text`, so the caller gets stdout alone, even from a
    // program that failed.
    if (output != nullptr)
        *output = text;
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (errors != nullptr) {
        // The child wrote through the same file offset, which now stands at the end; without the
        // rewind nothing would be read.
        std::rewind(errors);
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, errors)) > 0;)
            text.append(chunk, got);
        std::fclose(errors);
    }
    if (!succeeded)
        RecordFailure(argv,
                      WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                        : "ended by signal " + std::to_string(WTERMSIG(status)),
                      text);
    return succeeded;
}

bool HaveTools(const std::vector<std::string>& names)
{
    for (const auto& name : names) {
        std::string out;
        // The first word after the script becomes $0, so the name is never parsed as shell text.
        if (!Run({"sh", "-c", "command -v \"$0\"", name}, &out))
            return false;
    }
    return true;
}

bool RunScript(const std::string& script)
{
    return Run({"sh", "-ec", script});
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    // Opening at the end makes tellg give the size. A file that cannot be opened yields the same
    // empty result as an empty one.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PatchFile(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes)
{
    // Opening for both reading and writing keeps the bytes around the patch; it does not create a
    // file that is absent.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool AttachLoopAt(const std::string& device, const std::string& image)
{
    // The deadline is checked only after a refusal, so there is at least one attempt; later ones
    // follow 100 ms apart for about 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (Run({"losetup", "--read-only", device, image}))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

LoopDevice::LoopDevice(const std::string& imagePath, std::uint32_t sectorSize)
{
    if (::geteuid() != 0) {
        m_reason = "attaching a loop device needs root";
        return;
    }
    std::string out;
    // --find picks a free device and --show prints its path, which is how the name gets into
    // `out`.
    std::vector<std::string> argv = {"losetup", "--read-only", "--find", "--show"};
    if (sectorSize != 0) {
        argv.push_back("--sector-size");
        argv.push_back(std::to_string(sectorSize));
    }
    argv.push_back(imagePath);
    if (!Run(argv, &out)) {
        m_reason = "losetup could not attach the image: " + LastFailure();
        return;
    }
    // The printed "/dev/loop3\n" must lose its line break to be usable as a path.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    m_device = out;
}

LoopDevice::~LoopDevice()
{
    // Detaches only what this object attached; after a failed constructor the name is empty.
    if (Attached())
        Run({"losetup", "--detach", m_device});
}

std::string LoopDevice::Name() const
{
    // "/dev/loop3" has its last slash at 4, so the name starts at 5; with no device the result is
    // empty.
    const auto slash = m_device.rfind('/');
    return slash == std::string::npos ? m_device : m_device.substr(slash + 1);
}

}  // namespace imagetools
