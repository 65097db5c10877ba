#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "RecoverDestination.h"

// A folder on disk, written with the rights of this process. Every name is
// opened with openat from the folder above it, O_NOFOLLOW and O_EXCL for a
// file, so that no symbolic link in the destination is followed, however
// the tree changes while the job runs. Files are made 0644, folders 0755,
// less the umask.
class CFolderDestination final : public IRecoverDestination {
public:
    CFolderDestination() = default;
    ~CFolderDestination() override;
    CFolderDestination(const CFolderDestination&) = delete;
    CFolderDestination& operator=(const CFolderDestination&) = delete;

    // Opens the destination folder itself (which is the user's to name, and
    // may be reached through a link), made first when `make` says so and it
    // does not exist (its parent must); false with `error` when it cannot.
    bool Open(const std::string& folder, bool make, std::string& error);

    bool MakeFolder(const std::string& relativePath, std::string& error) override;
    bool Exists(const std::string& relativePath) override;
    bool Remove(const std::string& relativePath, std::string& error) override;
    bool OpenFile(const std::string& relativePath, std::string& error) override;
    bool Write(std::span<const std::uint8_t> bytes, std::string& error) override;
    bool CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error) override;

private:
    // The folder that holds the last name of `relativePath`, opened without
    // following links, and that last name; -1 when it cannot be opened. The
    // descriptor stays the object's: the folder asked for last is kept, since
    // the files of one folder come one after another.
    int OpenParent(const std::string& relativePath, std::string& name, std::string& error);
    void DropParent();

    int m_root = -1;
    int m_file = -1;
    int m_parent = -1;
    std::string m_parentPath;
};
