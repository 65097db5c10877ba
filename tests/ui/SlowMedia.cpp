/*
 * Runs morvane_slowfs in a child process, holds and frees sectors of it, and puts read-only loop
 * devices over images. The parent polls for disk.img to appear; if the child ends or the minute
 * runs out, the child's log goes into the reason. A hold reaches the mount as an argument, so a
 * HeldSector is made before its SlowMount; from then on files in the hold's folder carry the
 * signals both ways.
 */
#include "SlowMedia.h"

#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

SlowMount::SlowMount(const std::string& backing, const std::string& mountPoint, const std::vector<std::string>& sectors)
    : m_mountPoint(mountPoint), m_log(mountPoint + ".log")
{
    if (std::string(MORVANE_SLOWFS).empty()) {
        m_reason = "libfuse3 was not found when the build was configured, so morvane_slowfs was not built";
        return;
    }
    ::mkdir(mountPoint.c_str(), 0755);
    m_pid = ::fork();
    if (m_pid == 0) {
        const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        std::vector<std::string> args{MORVANE_SLOWFS, backing, mountPoint};
        args.insert(args.end(), sectors.begin(), sectors.end());
        // The pointers lead into the strings of `args`, so `args` must not change between here and
        // execv.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Mounted once its file shows, within what a loaded machine under a
    // sanitiser takes; a file system that cannot mount ends, and says why.
    // One that neither mounts nor ends is given up, well within the test's
    // own timeout, so that the test can say so.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    struct stat info {};
    while (::stat(File().c_str(), &info) != 0) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            // waitpid has reaped the child and its number may be reused; -1 keeps Kill from
            // signalling another process.
            m_pid = -1;
            const auto said = imagetools::ReadFile(m_log);
            m_reason = "morvane_slowfs could not mount: " + std::string(said.begin(), said.end());
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            Kill();
            const auto said = imagetools::ReadFile(m_log);
            m_reason = "morvane_slowfs did not mount within a minute: " + std::string(said.begin(), said.end());
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    m_mounted = true;
}

void SlowMount::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    // Killing the process leaves its mount behind; -l detaches it even while a program still has
    // the file open.
    imagetools::Run({"umount", "-l", m_mountPoint});
}

HeldSector::HeldSector(const imagetools::TempDir& dir, std::int64_t sector) : m_folder(dir.File("hold")), m_sector(sector)
{
    ::mkdir(m_folder.c_str(), 0755);
}

bool HeldSector::IsWaiting() const
{
    struct stat info {};
    return ::stat((m_folder + "/held").c_str(), &info) == 0;
}

void HeldSector::Release() const
{
    imagetools::WriteFile(m_folder + "/release", {});
}

// m_thread is declared last, so the mutex, the condition and both flags exist before the thread
// starts. `hold` is kept by reference and has to outlive this object.
ReleaseAsLastResort::ReleaseAsLastResort(const HeldSector& hold, std::chrono::seconds after)
    : m_thread([this, &hold, after] {
          std::unique_lock lock(m_mutex);
          if (!m_ended.wait_for(lock, after, [this] { return m_ending; })) {
              m_fired = true;
              hold.Release();
          }
      })
{
}

ReleaseAsLastResort::~ReleaseAsLastResort()
{
    {
        // Without the mutex the notify could fall between the thread's test of the flag and its
        // sleep, and join would wait out the rest of `after`.
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_ended.notify_all();
    m_thread.join();
}

Loop::Loop(const std::string& image, const std::string& device)
{
    std::string out;
    const bool attached = device.empty() ? imagetools::Run({"losetup", "--read-only", "--find", "--show", image}, &out)
                                         : imagetools::AttachLoopAt(device, image);
    if (!attached) {
        m_reason = imagetools::LastFailure();
        return;
    }
    // losetup ends the name with a newline: "/dev/loop0\n" is cut to "/dev/loop0".
    m_device = device.empty() ? out.substr(0, out.find_first_of(" \n")) : device;
}

void Loop::Detach()
{
    if (Attached())
        imagetools::Run({"losetup", "--detach", m_device});
    m_device.clear();
}
