#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the terminal's path field knows of folders: their entries, and what
// Tab makes of a field from them, as a shell completes a file name. Paths
// are the file system's bytes; nothing here converts or shows them.

struct FolderEntry {
    std::string name;
    bool folder = false;  // a folder, or a link to one: Tab goes on into it
    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// The entries of `folder` ("" is the working folder), sorted by their bytes,
// without "." and "..". False when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// A field cut after its last "/": the folder it names ("" for the working
// folder) and the name typed after it.
struct FieldParts {
    std::string folder;
    std::string name;
};
FieldParts SplitField(std::string_view field);

// What Tab makes of `field`, given the entries of its folder. An entry
// matches when it begins with the typed name; an entry whose name begins
// with "." only when the typed name does, so that the hidden files of a
// home folder never stand in the way of its plain ones. One match
// completes the field (a folder with "/" after it); several extend it to
// the longest beginning they share. `matches` holds them all, in order.
struct Completion {
    std::string field;
    bool changed = false;
    std::vector<FolderEntry> matches;
};
Completion CompletePath(std::string_view field, const std::vector<FolderEntry>& entries);
