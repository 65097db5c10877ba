#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "RecoverDestination.h"

// A destination in memory, for tests and fuzzers: folders and files by
// relative path.
class CMemoryDestination final : public IRecoverDestination {
public:
    struct File {
        std::vector<std::uint8_t> bytes;
        std::int64_t writeTime = 0;
        bool hasWriteTime = false;
        bool closed = false;
    };

    bool MakeFolder(const std::string& relativePath, std::string& error) override;
    bool Exists(const std::string& relativePath) override;
    bool Remove(const std::string& relativePath, std::string& error) override;
    bool OpenFile(const std::string& relativePath, std::string& error) override;
    bool Write(std::span<const std::uint8_t> bytes, std::string& error) override;
    bool CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error) override;

    const std::map<std::string, File>& GetFiles() const { return m_files; }
    const std::set<std::string>& GetFolders() const { return m_folders; }

private:
    std::map<std::string, File> m_files;
    std::set<std::string> m_folders;
    std::string m_open;  // empty: none
};
