#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "RecoverDestination.h"

// A destination folder written by a child process that runs as another
// user: the child drops root's rights for good before it opens anything,
// then does what each call asks of its own CFolderDestination, over a
// socket pair, one request and one answer at a time.
class CChildDestination final : public IRecoverDestination {
public:
    CChildDestination() = default;
    ~CChildDestination() override;
    CChildDestination(const CChildDestination&) = delete;
    CChildDestination& operator=(const CChildDestination&) = delete;

    // Starts the child as `uid`:`gid` with `groups` as its supplementary
    // groups, and has it open `folder`. False with `error` when the child
    // cannot start, cannot drop root's rights, or cannot open (or, with
    // `make`, make) the folder.
    bool Start(const std::string& folder, bool make, uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
               std::string& error);

    bool EnterFolder(const std::string& relativePath, std::string& error) override;
    void LeaveFolder() override;
    bool MakeFolder(const std::string& relativePath, std::string& error) override;
    bool Exists(const std::string& relativePath) override;
    bool Remove(const std::string& relativePath, std::string& error) override;
    bool OpenFile(const std::string& relativePath, std::string& error) override;
    bool Write(std::span<const std::uint8_t> bytes, std::string& error) override;
    bool CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error) override;

private:
    bool Ask(char operation, std::span<const std::uint8_t> payload, std::string& error);

    int m_socket = -1;
    pid_t m_child = -1;
};
