// render-throughput FILE: renders every 512-byte sector of FILE as a plain
// page to standard output, each page followed by a line break, for a
// whole-process comparison with `xxd -g4` (bench/render-vs-xxd.sh). Pages go
// out in batches through writev, straight from the page texts.
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/PageText.h"

namespace {

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kChunkSize = 1 << 20;   // read a MiB at a time
constexpr std::size_t kBatchPages = 256;      // two iovecs a page, within IOV_MAX
char kLineBreak[] = "\r\n";

// Writes all of `parts`, however much each writev call takes.
bool WriteAll(std::vector<iovec>& parts)
{
    std::size_t first = 0;
    while (first < parts.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(parts.size() - first, 1024));
        ssize_t written = ::writev(STDOUT_FILENO, parts.data() + first, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        while (first < parts.size() && static_cast<std::size_t>(written) >= parts[first].iov_len) {
            written -= static_cast<ssize_t>(parts[first].iov_len);
            ++first;
        }
        if (first < parts.size()) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + written;
            parts[first].iov_len -= static_cast<std::size_t>(written);
        }
    }
    parts.clear();
    return true;
}

// Fills `buffer` as far as the file allows; the number of bytes read, or -1.
ssize_t ReadFull(int fd, std::vector<std::uint8_t>& buffer)
{
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-throughput FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> chunk(kChunkSize);
    std::vector<CString> pages;
    std::vector<iovec> parts;
    pages.reserve(kBatchPages);
    parts.reserve(2 * kBatchPages);
    std::int64_t address = 0;
    ssize_t got = 0;
    bool ok = true;
    while (ok && (got = ReadFull(fd, chunk)) > 0) {
        const auto size = static_cast<std::size_t>(got);
        for (std::size_t offset = 0; ok && offset < size; offset += kSectorSize) {
            const auto sector = static_cast<std::uint32_t>(std::min(kSectorSize, size - offset));
            pages.push_back(FormatPageText(address, chunk.data() + offset, sector, RowInterpretation::Plain));
            parts.push_back({const_cast<char*>(pages.back().GetString()), pages.back().Size()});
            parts.push_back({kLineBreak, 2});
            address += sector;
            if (pages.size() == kBatchPages) {
                ok = WriteAll(parts);
                pages.clear();
            }
        }
    }
    ok = ok && got >= 0 && WriteAll(parts);
    ::close(fd);
    if (!ok) {
        std::perror("render-throughput");
        return 1;
    }
    return 0;
}
