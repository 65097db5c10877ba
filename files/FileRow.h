#pragma once

#include <cstdint>

// What the walk found of a file's clusters.
enum class FileState : std::uint8_t {
    kOk,
    kDeleted,          // a deleted entry: its clusters are a guess, contiguous from its first
    kChainEndsEarly,   // the chain stops (end mark, free, bad, a number outside the volume,
                       // an unreadable FAT sector) before the size is covered
    kCrossLinked,      // the chain runs into a cluster another file uses
    kChainLoops,       // the chain runs back into itself
    kFolderMetTwice,   // a folder whose first cluster is a folder already listed: not entered again
};

// Flags of a row.
inline constexpr std::uint8_t kRowDirectory = 0x01;
inline constexpr std::uint8_t kRowRoot = 0x02;      // the root folder, row 0
inline constexpr std::uint8_t kRowSystem = 0x04;    // exFAT's allocation bitmap or up-case table
inline constexpr std::uint8_t kRowContiguous = 0x08;  // exFAT NoFatChain: clusters in a row, no FAT chain

// One folder or file. Names live in the walk's name pool and paths are
// built from the parent rows, so a row costs a few dozen bytes.
struct FileRow {
    std::uint64_t size = 0;          // as the entry states it
    std::uint32_t parent = 0;        // the folder's row; the root is its own parent
    std::uint32_t nameOffset = 0;    // into the name pool, code page 932 bytes
    std::uint32_t firstCluster = 0;  // as the entry states it
    std::uint32_t clusterCount = 0;  // the clusters of its runs
    std::uint32_t firstRun = 0;      // its runs in the walk's run list
    std::uint32_t runCount = 0;
    std::uint16_t nameLength = 0;
    std::uint8_t attributes = 0;     // FAT's attribute byte; exFAT's low byte
    FileState state = FileState::kOk;
    std::uint8_t flags = 0;

    bool IsDirectory() const { return (flags & kRowDirectory) != 0; }
    bool IsDeleted() const { return state == FileState::kDeleted; }
};

// Clusters first to first + count - 1.
struct ClusterRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};
