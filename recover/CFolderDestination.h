#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

    bool EnterFolder(const std::string& relativePath, std::string& error) override;
    void LeaveFolder() override;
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
    // The folder entered last, its descriptor opened again when it was
    // closed to keep few open; m_root when none is entered; -1 when it
    // cannot be opened again.
    int Current(std::string& error);
    // Whether the descriptor of level `level` stays open while `deepest` is
    // the folder entered last.
    static bool KeptOpen(std::size_t level, std::size_t deepest);

    // The folders entered, from the top: their paths, each relative to the
    // one before, and their descriptors (-1 where closed). Entering a child
    // is one openat from its parent's descriptor and leaving it a close; of
    // a tree 100,000 deep only the deepest levels and every
    // kCheckpointLevels-th stay open, so that the descriptors stay well
    // below the process's limit, and a level closed is opened again from
    // the nearest one open above it.
    struct Level {
        std::string path;
        int folder = -1;
    };
    static constexpr std::size_t kOpenLevels = 64;
    static constexpr std::size_t kCheckpointLevels = 1024;
    std::vector<Level> m_levels;

    int m_root = -1;
    int m_file = -1;
    int m_parent = -1;
    std::string m_parentPath;
};
