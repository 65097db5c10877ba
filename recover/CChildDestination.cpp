/*
 * Carries out file operations in a forked process that has taken on a given user's rights, while
 * the calling process keeps its own. Start forks the writer, which drops its rights, opens the
 * folder and reports the outcome before it accepts requests. After that the public operations go
 * through Ask, which sends a request over the socket pair and blocks for the answer, while Serve
 * passes the request to a CFolderDestination. The folder position and the open file therefore live
 * in the writer, and requests take effect in the order they are sent.
 */
#include "CChildDestination.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CFolderDestination.h"

namespace {

// Requests: an operation byte, a 32-bit length, the payload. Answers: a
// byte (1 done, 0 failed), a 32-bit length, the error text.
constexpr char kEnterFolder = 'd';
constexpr char kLeaveFolder = 'u';
constexpr char kMakeFolder = 'm';
constexpr char kExists = 'e';
constexpr char kRemove = 'r';
constexpr char kOpenFile = 'o';
constexpr char kWrite = 'w';
constexpr char kCloseFile = 'c';
// 64 MiB. ReceiveMessage checks the announced length against this before it allocates the payload.
constexpr std::uint32_t kLongestMessage = 64u << 20;

// A stream socket may take only part of the data, so the loop goes on from where the last send
// stopped. MSG_NOSIGNAL makes a vanished peer a false result instead of a SIGPIPE that would end
// the process.
bool SendAll(int socket, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const ssize_t sent = ::send(socket, bytes, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

// A recv of 0 means that the other end has closed, which counts as failure even when part of the
// data has arrived.
bool ReceiveAll(int socket, void* data, std::size_t length)
{
    auto* bytes = static_cast<std::uint8_t*>(data);
    while (length > 0) {
        const ssize_t got = ::recv(socket, bytes, length, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

// The length travels in the machine's own byte order, which suffices because both ends are on the
// same machine.
bool SendMessage(int socket, char kind, std::span<const std::uint8_t> payload)
{
    const auto length = static_cast<std::uint32_t>(payload.size());
    return SendAll(socket, &kind, 1) && SendAll(socket, &length, sizeof length) &&
           (payload.empty() || SendAll(socket, payload.data(), payload.size()));
}

bool ReceiveMessage(int socket, char& kind, std::vector<std::uint8_t>& payload)
{
    std::uint32_t length = 0;
    if (!ReceiveAll(socket, &kind, 1) || !ReceiveAll(socket, &length, sizeof length) || length > kLongestMessage)
        return false;
    payload.resize(length);
    return length == 0 || ReceiveAll(socket, payload.data(), length);
}

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool Answer(int socket, bool done, const std::string& error)
{
    return SendMessage(socket, done ? 1 : 0, Bytes(error));
}

// Drops to the user for good, or says why not: groups first, then the
// group, then the user, each checked, and root must be out of reach after.
bool DropRights(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, std::string& error)
{
    // The user comes last because giving up root also gives up the right to change groups.
    // Evaluation stops at the first failure, so errno still belongs to that call.
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
        error = std::string("cannot take the rights of the user who started the program: ") + std::strerror(errno);
        return false;
    }
    uid_t ruid = 0, euid = 0, suid = 0;
    gid_t rgid = 0, egid = 0, sgid = 0;
    // The saved IDs are compared too, since a process may return to a saved ID. The final
    // setuid(0) is expected to fail; it is skipped when the target user is root itself.
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0 || ruid != uid ||
        euid != uid || suid != uid || rgid != gid || egid != gid || sgid != gid || (uid != 0 && ::setuid(0) == 0)) {
        error = "the rights of the user who started the program did not hold";
        return false;
    }
    return true;
}

// Runs in the child and leaves only through _exit, so that exit handlers and stdio buffers
// inherited from the parent are not run or flushed a second time.
[[noreturn]] void Serve(int socket, const std::string& folder, bool make, uid_t uid, gid_t gid,
                        const std::vector<gid_t>& groups)
{
    std::string error;
    CFolderDestination destination;
    if (!DropRights(uid, gid, groups, error) || !destination.Open(folder, make, error)) {
        Answer(socket, false, error);
        ::_exit(1);
    }
    Answer(socket, true, {});
    char kind = 0;
    std::vector<std::uint8_t> payload;
    // Ends when the parent closes its socket. Each request handled gets exactly one answer, which
    // keeps the two sides in step.
    while (ReceiveMessage(socket, kind, payload)) {
        error.clear();
        const std::string text(payload.begin(), payload.end());
        bool done = false;
        switch (kind) {
        case kEnterFolder:
            done = destination.EnterFolder(text, error);
            break;
        case kLeaveFolder:
            destination.LeaveFolder();
            done = true;
            break;
        case kMakeFolder:
            done = destination.MakeFolder(text, error);
            break;
        case kExists:
            done = destination.Exists(text);
            break;
        case kRemove:
            done = destination.Remove(text, error);
            break;
        case kOpenFile:
            done = destination.OpenFile(text, error);
            break;
        case kWrite:
            done = destination.Write(payload, error);
            break;
        case kCloseFile: {
            std::int64_t time = 0;
            // Expects nine bytes, eight of time and one flag, as CChildDestination::CloseFile
            // packs them. Any other size is answered as failed, with an empty error text.
            if (payload.size() == sizeof time + 1) {
                std::memcpy(&time, payload.data(), sizeof time);
                done = destination.CloseFile(time, payload[sizeof time] != 0, error);
            }
            break;
        }
        default:
            ::_exit(2);
        }
        if (!Answer(socket, done, error))
            break;
    }
    ::_exit(0);
}

}  // namespace

CChildDestination::~CChildDestination()
{
    // Closing the socket comes first because it ends the writer's request loop; waiting first
    // would block forever on a writer that is itself waiting for a request. The waitpid then
    // collects the child so that no zombie remains.
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_child > 0) {
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool CChildDestination::Start(const std::string& folder, bool make, uid_t uid, gid_t gid,
                              const std::vector<gid_t>& groups, std::string& error)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = std::string("cannot start the writer: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        error = std::string("cannot start the writer: ") + std::strerror(errno);
        ::close(sockets[0]);
        ::close(sockets[1]);
        return false;
    }
    if (child == 0) {
        // The writer keeps nothing of the parent's but its end of the pair:
        // no descriptor of the drive or the window system reaches it.
        const int own = sockets[1];
        ::close_range(3, static_cast<unsigned>(own) - 1, 0);
        ::close_range(static_cast<unsigned>(own) + 1, ~0U, 0);
        Serve(own, folder, make, uid, gid, groups);
    }
    ::close(sockets[1]);
    // Both are stored before the first answer is read, so the destructor cleans up after a failed
    // start as well.
    m_socket = sockets[0];
    m_child = child;
    char kind = 0;
    std::vector<std::uint8_t> answer;
    // This answer belongs to no request: it tells whether dropping the rights and opening the
    // folder worked. If the child died before sending it, the answer stays empty and the general
    // text is used.
    if (!ReceiveMessage(m_socket, kind, answer) || kind != 1) {
        error = answer.empty() ? std::string("the writer ended at its start") : std::string(answer.begin(), answer.end());
        return false;
    }
    return true;
}

// On a refusal, error receives the writer's own text, which may be empty; on success it is left
// untouched.
bool CChildDestination::Ask(char operation, std::span<const std::uint8_t> payload, std::string& error)
{
    char kind = 0;
    std::vector<std::uint8_t> answer;
    if (m_socket < 0 || !SendMessage(m_socket, operation, payload) || !ReceiveMessage(m_socket, kind, answer)) {
        error = "the writer has ended";
        return false;
    }
    if (kind != 1)
        error.assign(answer.begin(), answer.end());
    return kind == 1;
}

bool CChildDestination::EnterFolder(const std::string& relativePath, std::string& error)
{
    return Ask(kEnterFolder, Bytes(relativePath), error);
}

void CChildDestination::LeaveFolder()
{
    std::string error;
    Ask(kLeaveFolder, {}, error);
}

bool CChildDestination::MakeFolder(const std::string& relativePath, std::string& error)
{
    return Ask(kMakeFolder, Bytes(relativePath), error);
}

// A writer that has ended also gives false here, the same as a path that does not exist.
bool CChildDestination::Exists(const std::string& relativePath)
{
    std::string error;
    return Ask(kExists, Bytes(relativePath), error);
}

bool CChildDestination::Remove(const std::string& relativePath, std::string& error)
{
    return Ask(kRemove, Bytes(relativePath), error);
}

bool CChildDestination::OpenFile(const std::string& relativePath, std::string& error)
{
    return Ask(kOpenFile, Bytes(relativePath), error);
}

bool CChildDestination::Write(std::span<const std::uint8_t> bytes, std::string& error)
{
    // Pieces well below what one message may carry.
    constexpr std::size_t kPiece = std::size_t{4} << 20;
    // Ten MiB go out as pieces of 4, 4 and 2. A failure stops the loop, but pieces already
    // acknowledged stay written. An empty span sends nothing and succeeds.
    for (std::size_t at = 0; at < bytes.size(); at += kPiece)
        if (!Ask(kWrite, bytes.subspan(at, std::min(kPiece, bytes.size() - at)), error))
            return false;
    return true;
}

bool CChildDestination::CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error)
{
    std::uint8_t payload[sizeof writeTime + 1];
    std::memcpy(payload, &writeTime, sizeof writeTime);
    payload[sizeof writeTime] = hasWriteTime ? 1 : 0;
    return Ask(kCloseFile, payload, error);
}
