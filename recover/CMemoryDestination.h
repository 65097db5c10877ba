#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "RecoverDestination.h"

// A destination in memory, for tests and fuzzers: a tree of folders and
// files, each node its folder's index and its own name, so that a tree N
// folders deep costs N names. GetFiles and GetFolders list them by path
// from the top, for trees of ordinary depth.
class CMemoryDestination final : public IRecoverDestination {
public:
    struct File {
        std::vector<std::uint8_t> bytes;
        std::int64_t writeTime = 0;
        bool hasWriteTime = false;
        bool closed = false;
    };
    static constexpr std::size_t kTop = 0;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    CMemoryDestination();

    bool EnterFolder(const std::string& relativePath, std::string& error) override;
    void LeaveFolder() override;
    bool MakeFolder(const std::string& relativePath, std::string& error) override;
    bool Exists(const std::string& relativePath) override;
    bool Remove(const std::string& relativePath, std::string& error) override;
    bool OpenFile(const std::string& relativePath, std::string& error) override;
    bool Write(std::span<const std::uint8_t> bytes, std::string& error) override;
    bool CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error) override;

    // Files and folders by their paths from the top; built when asked.
    const std::map<std::string, File>& GetFiles() const;
    const std::set<std::string>& GetFolders() const;

    // The tree itself: the node named `name` in folder `folder`, or kNone.
    std::size_t FindChild(std::size_t folder, const std::string& name) const;
    bool IsFolder(std::size_t node) const { return m_nodes[node].folder; }
    const File& GetFile(std::size_t node) const { return m_nodes[node].file; }
    std::size_t GetNodeCount() const { return m_nodes.size(); }

private:
    struct Node {
        std::size_t parent = kNone;
        std::string name;
        bool folder = false;
        bool removed = false;
        File file;
    };

    // The folder that holds the last name of `relativePath` (made on the
    // way when `make`), and that name; kNone when a name above is a file.
    std::size_t Parent(const std::string& relativePath, bool make, std::string& name);
    std::size_t Add(std::size_t parent, const std::string& name, bool folder);
    std::size_t Current() const { return m_entered.empty() ? kTop : m_entered.back(); }

    std::vector<Node> m_nodes;
    std::map<std::pair<std::size_t, std::string>, std::size_t> m_children;
    std::vector<std::size_t> m_entered;
    std::size_t m_open = kNone;
    mutable bool m_listed = false;
    mutable std::map<std::string, File> m_files;
    mutable std::set<std::string> m_folders;
};
