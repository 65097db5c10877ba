#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/CFileWalk.h"
#include "files/FoundEntry.h"

// The folder whose entries a folder check reads, as the walk found it.
struct FolderInfo {
    const CFileWalk* walk = nullptr;
    std::uint32_t row = 0;
    bool root = false;
    std::uint32_t selfCluster = 0;    // its first cluster
    std::uint32_t parentCluster = 0;  // its parent's first cluster, 0 for the root
    // Its path in code page 932, made only for a finding: a card's folders
    // may nest 100,000 deep, and the paths of all of them would cost the
    // square of the depth.
    std::string Path() const { return walk != nullptr ? std::string(walk->GetPath(row).View()) : std::string(); }
};

// What the directory parser made of an entry, with where the entry (or an
// exFAT set's first entry) lies: the walk's rows in the same order.
using EmittedEntries = std::vector<std::pair<std::int64_t, FoundEntry>>;
