/*
 * Writes a text file for a user while keeping the medium being read untouched. Facts about the
 * medium and the target folder are gathered first; then the write runs directly or, when root acts
 * for another user, in a forked child that gives up its rights and sends a Report back through a
 * pipe. The Report then becomes the reason text, which is empty on success.
 */
#include "UserFile.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Why a write was refused; a child reports it through its pipe.
enum class Outcome : int {
    kWritten,
    kNotRegular,
    kIsMedium,
    kOnMedium,
    kCannotOpen,
    kCannotWrite,
    kCannotDropRights,
};

struct Report {
    Outcome outcome = Outcome::kWritten;
    int error = 0;
};

// What is known of the medium before any fork: plain values, so that the
// child needs no allocation.
struct Medium {
    bool isFile = false;
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    bool isDisk = false;
    dev_t disk = 0;  // the whole drive, also for a partition
};

// The whole drive of a block device: a partition's parent in sysfs.
dev_t WholeDisk(dev_t device)
{
    // For partition 8:1 this is /sys/dev/block/8:1, a link into the device tree. The kernel
    // follows it before applying the "..", so the parent's dev file is the whole drive's and reads
    // 8:0.
    const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    if (::access((base + "/partition").c_str(), F_OK) != 0)
        return device;
    std::ifstream parent(base + "/../dev");
    unsigned int maj = 0, min = 0;
    char colon = 0;
    if (parent >> maj >> colon >> min && colon == ':')
        return makedev(maj, min);
    return device;
}

Medium DescribeMedium(const std::string& medium)
{
    Medium described;
    struct stat status {};
    // stat follows links, so a medium named through a link is described by its target. On failure
    // neither flag is set.
    if (::stat(medium.c_str(), &status) != 0)
        return described;
    if (S_ISREG(status.st_mode)) {
        described.isFile = true;
        // Device and inode together identify the file, whatever path or hard link leads to it.
        described.fileDevice = status.st_dev;
        described.fileInode = status.st_ino;
    } else if (S_ISBLK(status.st_mode)) {
        described.isDisk = true;
        described.disk = WholeDisk(status.st_rdev);
    }
    return described;
}

// The folder that will hold `path`.
std::string FolderOf(const std::string& path)
{
    // out.map gives ".", /out.map gives "/" and /tmp/out.map gives /tmp.
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The write itself: only calls that are safe after a fork, on memory made
// before it. `folderDisk` is the whole drive of the folder's file system.
Report Write(const char* path, std::string_view text, const Medium& medium, bool folderKnown, dev_t folderDisk)
{
    struct stat status {};
    // lstat looks at a link itself, not its target. Its failure is no refusal, since a new file
    // has nothing to look at; the open decides.
    if (::lstat(path, &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return {Outcome::kNotRegular, 0};
        if (medium.isFile && status.st_dev == medium.fileDevice && status.st_ino == medium.fileInode)
            return {Outcome::kIsMedium, 0};
    }
    // Whole drives are compared, so a file on one partition is refused while another partition of
    // the same drive is being read.
    if (medium.isDisk && folderKnown && folderDisk == medium.disk)
        return {Outcome::kOnMedium, 0};
    // O_NOFOLLOW: a link put there since the look above is refused, not
    // followed; O_NONBLOCK: a FIFO put there does not hang the open.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    // With O_NOFOLLOW, a link as the last part of the path makes the open fail with ELOOP.
    if (fd < 0)
        return {errno == ELOOP ? Outcome::kNotRegular : Outcome::kCannotOpen, errno};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return {Outcome::kNotRegular, 0};
    }
    // Checked again on the descriptor, since the path may have come to name the image after the
    // lstat.
    if (medium.isFile && status.st_dev == medium.fileDevice && status.st_ino == medium.fileInode) {
        ::close(fd);
        return {Outcome::kIsMedium, 0};
    }
    // Emptied only now: O_TRUNC in the open would have wiped the image before the checks above
    // could refuse it.
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return {Outcome::kCannotWrite, error};
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is reported as EIO rather than retried for ever.
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : EIO;
            ::close(fd);
            return {Outcome::kCannotWrite, error};
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0)
        return {Outcome::kCannotWrite, errno};
    return {Outcome::kWritten, 0};
}

bool ParseId(const char* text, unsigned long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text, &end, 10);
    // strtoul alone would read 12x as 12 and wrap -1 to a huge value; the end check and the upper
    // limit reject them. Zero is refused too, so root never counts as the starting user.
    return errno == 0 && *end == '\0' && value != 0 && value <= 0x7FFFFFFFUL;
}

// The user on whose behalf root runs us, if any.
bool StartingUser(uid_t& uid, gid_t& gid)
{
    if (::geteuid() != 0)
        return false;
    unsigned long value = 0;
    if (ParseId(std::getenv("PKEXEC_UID"), value) || ParseId(std::getenv("SUDO_UID"), value)) {
        uid = static_cast<uid_t>(value);
        unsigned long group = 0;
        if (ParseId(std::getenv("SUDO_GID"), group)) {
            gid = static_cast<gid_t>(group);
        } else if (const passwd* account = ::getpwuid(uid)) {
            gid = account->pw_gid;
        } else {
            gid = static_cast<gid_t>(uid);
        }
        return true;
    }
    return false;
}

std::string Describe(const Report& report)
{
    const std::string error = report.error != 0 ? std::string(": ") + std::strerror(report.error) : std::string();
    switch (report.outcome) {
    case Outcome::kWritten:
        return {};
    case Outcome::kNotRegular:
        return "is no regular file (a symbolic link, a device, a FIFO or a folder) and is not replaced";
    case Outcome::kIsMedium:
        return "is the image being read, which is never written";
    case Outcome::kOnMedium:
        return "lies on the drive being read, which is never written";
    case Outcome::kCannotOpen:
        return "cannot be opened for writing" + error;
    case Outcome::kCannotWrite:
        return "cannot be written" + error;
    case Outcome::kCannotDropRights:
        return "is not written: the rights of the user who started the program could not be taken";
    }
    return "cannot be written";
}

}  // namespace

bool WriteUserFile(const std::string& path, std::string_view text, const std::string& medium, std::string& reason)
{
    const Medium described = DescribeMedium(medium);
    const std::string folder = FolderOf(path);
    struct stat folderStatus {};
    const bool folderKnown = ::stat(folder.c_str(), &folderStatus) == 0;
    const dev_t folderDisk = folderKnown ? WholeDisk(folderStatus.st_dev) : 0;

    uid_t uid = 0;
    gid_t gid = 0;
    Report report;
    if (!StartingUser(uid, gid)) {
        report = Write(path.c_str(), text, described, folderKnown, folderDisk);
    } else {
        int channel[2];
        if (::pipe2(channel, O_CLOEXEC) != 0) {
            reason = "cannot be written: " + std::string(std::strerror(errno));
            return false;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            Report childReport{Outcome::kCannotDropRights, 0};
            // The order matters: once setuid has given up root, the groups can no longer be
            // changed. The last setuid(0) has to fail, which shows that the drop cannot be undone.
            if (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::setuid(0) != 0)
                childReport = Write(path.c_str(), text, described, folderKnown, folderDisk);
            const ssize_t ignored = ::write(channel[1], &childReport, sizeof childReport);
            (void)ignored;
            ::_exit(0);
        }
        ::close(channel[1]);
        // Stands when the fork fails or the child ends without a full Report.
        report = Report{Outcome::kCannotDropRights, 0};
        if (child > 0) {
            Report got;
            ssize_t n = 0;
            // The parent has closed its own write end, so a child that dies silently gives end of
            // file here instead of a read that blocks.
            while ((n = ::read(channel[0], &got, sizeof got)) < 0 && errno == EINTR) {
            }
            if (n == static_cast<ssize_t>(sizeof got))
                report = got;
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        ::close(channel[0]);
    }
    reason = Describe(report);
    return report.outcome == Outcome::kWritten;
}
