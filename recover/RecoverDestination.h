#pragma once

#include <cstdint>
#include <span>
#include <string>

// Where saved bytes go: a folder on disk (CFolderDestination, or through a
// writer child that runs as the user who started the program), or memory for
// tests. Paths are relative to the destination, UTF-8, '/' between names,
// every name already made safe; none is "", "." or "..". They are relative
// to the folder entered last (EnterFolder), the destination's top when none
// is: a tree N folders deep is saved with one step down per folder, never
// a path of N names opened from the top.
class IRecoverDestination {
public:
    virtual ~IRecoverDestination() = default;

    enum class Conflict { kReplace, kKeepBoth, kSkip };

    // Makes the folder when it is not there, as MakeFolder, and goes into
    // it: what follows is relative to it. Never through a symbolic link.
    virtual bool EnterFolder(const std::string& relativePath, std::string& error) = 0;
    // Back to the folder that was current before the last EnterFolder that
    // succeeded; nothing at the top.
    virtual void LeaveFolder() = 0;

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
