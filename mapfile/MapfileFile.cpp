#include "MapfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "MapfileReader.h"

namespace {

bool Refuse(MapfileError& error, std::string message)
{
    error.line = 0;
    error.fault = MapfileFault::kNone;
    error.message = std::move(message);
    return false;
}

}  // namespace

bool ReadMapfileFile(const std::string& path, CMapfile& mapfile, MapfileError& error)
{
    // O_NONBLOCK, so that opening a FIFO with no writer does not hang
    // before the check below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Refuse(error, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Refuse(error, "is no regular file");
    }
    if (static_cast<std::uint64_t>(status.st_size) > kLargestMapfileText) {
        ::close(fd);
        return Refuse(error, "is too large for a mapfile");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int saved = errno;
            ::close(fd);
            return Refuse(error, std::string("cannot be read: ") + std::strerror(saved));
        }
        if (got == 0)
            break;
        // A file that grows while it is read is still held to the bound.
        if (text.size() + static_cast<std::size_t>(got) > kLargestMapfileText) {
            ::close(fd);
            return Refuse(error, "is too large for a mapfile");
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ReadMapfile(text, mapfile, error);
}
