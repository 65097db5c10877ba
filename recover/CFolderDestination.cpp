/*
 * Writes folders and files below one root descriptor, resolving each relative path from the folder
 * entered last. Open sets the root, EnterFolder and LeaveFolder push and pop m_levels, and Current
 * yields the descriptor that the other calls start from. OpenParent turns a path into a parent
 * descriptor and a last name, which MakeFolder, Exists, Remove and OpenFile then use. One file can
 * be open at a time: OpenFile, any number of Write calls, then CloseFile.
 */
#include "CFolderDestination.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Why(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

// The names of a relative path; false for an empty name, "." or "..", which
// would leave the folder or name none.
bool Split(const std::string& relativePath, std::vector<std::string>& names)
{
    // A leading, doubled or trailing slash gives an empty name and is refused, so an absolute path
    // fails too. The loop runs while `at` equals the size so that "a/" reaches its empty second
    // name. On false, `names` may be partly filled.
    names.clear();
    std::size_t at = 0;
    while (at <= relativePath.size()) {
        const std::size_t slash = std::min(relativePath.find('/', at), relativePath.size());
        const std::string name = relativePath.substr(at, slash - at);
        if (name.empty() || name == "." || name == "..")
            return false;
        names.push_back(name);
        at = slash + 1;
    }
    return !names.empty();
}

// The folder `names` below `folder` (which stays open), one name at a time
// without following a link; -1 with errno when one cannot be opened.
int OpenBelow(int folder, const std::vector<std::string>& names, std::size_t count)
{
    // The loop closes each descriptor it steps down from; working on a duplicate keeps the
    // caller's own one open.
    int at = ::dup(folder);
    for (std::size_t i = 0; at >= 0 && i < count; ++i) {
        // O_NOFOLLOW: a link planted where a folder should be is refused.
        const int next = ::openat(at, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // close may change errno, and callers build their message from the openat failure.
        const int saved = errno;
        ::close(at);
        at = next;
        errno = saved;
    }
    return at;
}

}  // namespace

CFolderDestination::~CFolderDestination()
{
    DropParent();
    for (const Level& level : m_levels)
        if (level.folder >= 0)
            ::close(level.folder);
    if (m_file >= 0)
        ::close(m_file);
    if (m_root >= 0)
        ::close(m_root);
}

// m_parentPath is relative to the folder entered last, so the kept parent has to go whenever that
// folder changes; otherwise the same path would lead into the wrong folder.
void CFolderDestination::DropParent()
{
    if (m_parent >= 0)
        ::close(m_parent);
    m_parent = -1;
    m_parentPath.clear();
}

bool CFolderDestination::KeptOpen(std::size_t level, std::size_t deepest)
{
    // With `deepest` at 64, level 0 is 64 away and closes, while level 1023 stays open at any
    // depth because 1024 divides evenly. For 100,000 levels that leaves 64 in the window and 97
    // checkpoints, 161 descriptors. `level` must not exceed `deepest`, as the subtraction is
    // unsigned.
    return deepest - level < kOpenLevels || (level + 1) % kCheckpointLevels == 0;
}

int CFolderDestination::Current(std::string& error)
{
    if (m_levels.empty())
        return m_root;
    const std::size_t deepest = m_levels.size() - 1;
    if (m_levels[deepest].folder >= 0)
        return m_levels[deepest].folder;
    // Down again from the nearest level still open (a checkpoint at most
    // kCheckpointLevels above), keeping what the window keeps.
    std::size_t from = deepest;
    // Finds the top of the closed stretch. Entered down to level 1200 and left again to 1136, the
    // levels 1024 to 1136 are closed and 1023 is the checkpoint to start from.
    while (from > 0 && m_levels[from - 1].folder < 0)
        --from;
    int folder = from == 0 ? m_root : m_levels[from - 1].folder;
    for (std::size_t level = from; level <= deepest; ++level) {
        std::vector<std::string> names;
        Split(m_levels[level].path, names);
        const int next = OpenBelow(folder, names, names.size());
        if (next < 0) {
            error = Why(m_levels[level].path, errno);
            return -1;
        }
        // The level above is closed only after the next one has been opened from it. In the
        // example, 1073 to 1136 stay open, so the next 63 steps up need no reopening. `level >
        // from` spares the descriptor the descent started from.
        if (level > from && !KeptOpen(level - 1, deepest)) {
            ::close(m_levels[level - 1].folder);
            m_levels[level - 1].folder = -1;
        }
        m_levels[level].folder = next;
        folder = next;
    }
    return folder;
}

bool CFolderDestination::EnterFolder(const std::string& relativePath, std::string& error)
{
    // A folder that exists already is accepted here, so entering it works as well. Only the last
    // name is made; the names above it must exist.
    if (!MakeFolder(relativePath, error))
        return false;
    const int parent = Current(error);
    std::vector<std::string> names;
    if (parent < 0 || !Split(relativePath, names))
        return false;
    const int folder = OpenBelow(parent, names, names.size());
    if (folder < 0) {
        error = Why(relativePath, errno);
        return false;
    }
    // The path was resolved against the old current folder; from the push on, paths start from the
    // new one.
    DropParent();
    m_levels.push_back({relativePath, folder});
    const std::size_t deepest = m_levels.size() - 1;
    // Each push moves a single level out of the window, so checking that one is enough.
    if (deepest >= kOpenLevels && !KeptOpen(deepest - kOpenLevels, deepest)) {
        Level& old = m_levels[deepest - kOpenLevels];
        if (old.folder >= 0)
            ::close(old.folder);
        old.folder = -1;
    }
    return true;
}

void CFolderDestination::LeaveFolder()
{
    if (m_levels.empty())
        return;
    // The level above may be closed by now. It is left so until Current needs it, which makes
    // several leaves in a row cheap and lets a failure to reopen be reported by a call that has an
    // error to fill.
    DropParent();
    if (m_levels.back().folder >= 0)
        ::close(m_levels.back().folder);
    m_levels.pop_back();
}

bool CFolderDestination::Open(const std::string& folder, bool make, std::string& error)
{
    DropParent();
    while (!m_levels.empty())
        LeaveFolder();
    // EEXIST also comes back for a plain file of that name; O_DIRECTORY in the open below then
    // refuses it.
    if (make && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        error = Why(folder, errno);
        return false;
    }
    if (m_root >= 0)
        ::close(m_root);
    m_root = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_root < 0) {
        error = Why(folder, errno);
        return false;
    }
    return true;
}

int CFolderDestination::OpenParent(const std::string& relativePath, std::string& name, std::string& error)
{
    std::vector<std::string> names;
    if (m_root < 0 || !Split(relativePath, names)) {
        error = relativePath + ": not a name below the destination";
        return -1;
    }
    const std::size_t slash = relativePath.rfind('/');
    const std::string parentPath = slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
    name = names.back();
    // Current comes before the kept parent is looked at, so a level that cannot be reopened fails
    // the call in either case. A path of one name needs no parent beyond it.
    const int current = Current(error);
    if (parentPath.empty() || current < 0)
        return current;
    // After "a/b/x", a call for "a/b/y" ends here without opening "a" and "b" again. Callers must
    // not close what they get.
    if (m_parent >= 0 && parentPath == m_parentPath)
        return m_parent;
    DropParent();
    const int folder = OpenBelow(current, names, names.size() - 1);
    if (folder < 0)
        error = Why(relativePath, errno);
    if (folder >= 0) {
        m_parent = folder;
        m_parentPath = parentPath;
    }
    return folder;
}

bool CFolderDestination::MakeFolder(const std::string& relativePath, std::string& error)
{
    std::string name;
    const int parent = OpenParent(relativePath, name, error);
    if (parent < 0)
        return false;
    // Trying first and looking afterwards leaves no gap between a check and the making.
    bool made = ::mkdirat(parent, name.c_str(), 0755) == 0;
    if (!made && errno == EEXIST) {
        // There already: a folder is fine, a link to one is not.
        struct stat status {};
        made = ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        if (!made)
            error = relativePath + ": exists and is no folder";
    } else if (!made) {
        error = Why(relativePath, errno);
    }
    return made;
}

// A link counts as existing even when its target is missing, since the link itself is looked at. A
// parent that cannot be opened gives false as well.
bool CFolderDestination::Exists(const std::string& relativePath)
{
    std::string name, error;
    const int parent = OpenParent(relativePath, name, error);
    if (parent < 0)
        return false;
    struct stat status {};
    return ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool CFolderDestination::Remove(const std::string& relativePath, std::string& error)
{
    std::string name;
    const int parent = OpenParent(relativePath, name, error);
    if (parent < 0)
        return false;
    // unlinkat removes a link itself, never what it points at; a folder is refused.
    const bool removed = ::unlinkat(parent, name.c_str(), 0) == 0;
    if (!removed)
        error = Why(relativePath, errno);
    return removed;
}

bool CFolderDestination::OpenFile(const std::string& relativePath, std::string& error)
{
    if (m_file >= 0) {
        error = relativePath + ": another file is open";
        return false;
    }
    std::string name;
    const int parent = OpenParent(relativePath, name, error);
    if (parent < 0)
        return false;
    // O_EXCL makes an existing name fail, so no file is overwritten; a caller that wants to
    // replace one has to call Remove first.
    m_file = ::openat(parent, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_file < 0)
        error = Why(relativePath, errno);
    return m_file >= 0;
}

bool CFolderDestination::Write(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (m_file < 0) {
        error = "no file is open";
        return false;
    }
    // write may take less than asked: if 4096 of 10,000 bytes go out, the next call offers the
    // other 5904. A return of 0 sets no errno, so it is reported as a full disk. After a failure
    // the file stays open with what was written, and CloseFile is still due.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(m_file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = std::string("writing: ") + std::strerror(written < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool CFolderDestination::CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error)
{
    if (m_file < 0) {
        error = "no file is open";
        return false;
    }
    bool ok = true;
    // Done after the last write, which would move the time again, and before close, because it
    // needs the descriptor. The time is in whole seconds.
    if (hasWriteTime) {
        // Access time now, the write time from the entry.
        const struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(writeTime), 0}};
        if (::futimens(m_file, times) != 0) {
            error = std::string("setting the write time: ") + std::strerror(errno);
            ok = false;
        }
    }
    // The file is closed even when setting the time failed, and the first error is the one
    // reported. m_file is cleared in each case, so the next OpenFile is not blocked.
    if (::close(m_file) != 0 && ok) {
        error = std::string("closing: ") + std::strerror(errno);
        ok = false;
    }
    m_file = -1;
    return ok;
}
