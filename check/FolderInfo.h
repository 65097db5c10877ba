#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/FoundEntry.h"

// The folder whose entries a folder check reads, as the walk found it.
struct FolderInfo {
    std::uint32_t row = 0;
    bool root = false;
    std::uint32_t selfCluster = 0;    // its first cluster
    std::uint32_t parentCluster = 0;  // its parent's first cluster, 0 for the root
    std::string path;                 // code page 932
};

// What the directory parser made of an entry, with where the entry (or an
// exFAT set's first entry) lies: the walk's rows in the same order.
using EmittedEntries = std::vector<std::pair<std::int64_t, FoundEntry>>;
