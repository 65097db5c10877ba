/*
 * Completes a path typed in a field from the entries of one folder. SplitField cuts the field
 * after its last slash; the folder part is what a caller hands to ListFolder, and CompletePath
 * matches the name part against the entries that come back. Only ListFolder and its helper touch
 * the file system, so completion itself works on whatever list it is given and keeps that list's
 * order.
 */
#include "PathCompletion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

bool IsFolder(int folderFd, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    // DT_UNKNOWN is no answer: some file systems never fill in the type, so those entries need the
    // stat below as links do.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // A link is followed only to tell whether Tab goes into it; the
    // chooser opens nothing.
    struct stat info {};
    return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

bool Matches(std::string_view name, std::string_view typed)
{
    if (!name.starts_with(typed))
        return false;
    return !name.starts_with('.') || typed.starts_with('.');
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    // Until fdopendir succeeds the descriptor is still ours to close; afterwards closedir closes
    // it.
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        entries.push_back({std::string(name), IsFolder(::dirfd(dir), *entry)});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

FieldParts SplitField(std::string_view field)
{
    const std::size_t slash = field.rfind('/');
    if (slash == std::string_view::npos)
        return {std::string(), std::string(field)};
    return {std::string(field.substr(0, slash + 1)), std::string(field.substr(slash + 1))};
}

Completion CompletePath(std::string_view field, const std::vector<FolderEntry>& entries)
{
    const FieldParts parts = SplitField(field);
    Completion completion;
    completion.field = std::string(field);
    for (const FolderEntry& entry : entries)
        if (Matches(entry.name, parts.name))
            completion.matches.push_back(entry);
    if (completion.matches.empty())
        return completion;
    // Starts as the whole first name and is cut at the first difference from each match:
    // "notes.txt" and "notebook" leave "note".
    std::string shared = completion.matches.front().name;
    for (const FolderEntry& entry : completion.matches) {
        const auto differ = std::mismatch(shared.begin(), shared.end(), entry.name.begin(), entry.name.end());
        shared.erase(differ.first, shared.end());
    }
    // A shared beginning that ends inside a UTF-8 character would put half
    // a character in the field; it stops before that character.
    const std::string& first = completion.matches.front().name;
    while (shared.size() > parts.name.size() && shared.size() < first.size() &&
           (static_cast<unsigned char>(first[shared.size()]) & 0xC0) == 0x80)
        shared.pop_back();
    std::string completed = parts.folder + shared;
    // The slash makes the next Tab list the folder's own entries.
    if (completion.matches.size() == 1 && completion.matches.front().folder)
        completed += '/';
    completion.changed = completed != completion.field;
    completion.field = std::move(completed);
    return completion;
}
