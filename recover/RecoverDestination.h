#pragma once

#include <cstdint>
#include <span>
#include <string>

// Where saved bytes go: a folder on disk (CFolderDestination, or through a
// writer child that runs as the user who started the program), or memory for
// tests. Paths are relative to the destination, UTF-8, '/' between names,
// every name already made safe; none is "", "." or "..".
class IRecoverDestination {
public:
    virtual ~IRecoverDestination() = default;

    enum class Conflict { kReplace, kKeepBoth, kSkip };

    // Makes the folder; true when it exists already as a folder.
    virtual bool MakeFolder(const std::string& relativePath, std::string& error) = 0;
    // Whether the name exists (as anything, a symbolic link too).
    virtual bool Exists(const std::string& relativePath) = 0;
    // Removes a file that is to be replaced; never a folder, and never what
    // a symbolic link points at.
    virtual bool Remove(const std::string& relativePath, std::string& error) = 0;
    // Creates the file, which must not exist; never follows a symbolic link,
    // in the name or in the folders above it. One file is open at a time.
    virtual bool OpenFile(const std::string& relativePath, std::string& error) = 0;
    virtual bool Write(std::span<const std::uint8_t> bytes, std::string& error) = 0;
    // Closes the open file, giving it the write time when there is one.
    virtual bool CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error) = 0;
};
