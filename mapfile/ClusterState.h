#pragma once

#include <cstddef>
#include <cstdint>

// What the picture of a volume shows of one cluster, in rising order of
// what matters: a cell that stands for several clusters shows the highest
// state among them, so that one bad cluster is never hidden by a thousand
// good ones.
enum class ClusterState : std::uint8_t {
    kFree,
    kUnknown,      // its FAT sector (or exFAT's bitmap byte) could not be read
    kGuess,        // free, but a deleted file's guessed clusters cover it
    kFile,
    kFolder,
    kLost,         // in use by the FAT or the bitmap, but by no file the walk found
    kFatBad,       // the FAT's bad-cluster mark
    kCrossLinked,  // a file whose chain meets another's, or the file it meets
    kMapfileBad,   // a byte of it unreadable or bad in the ddrescue mapfile
};

inline constexpr std::size_t kClusterStateCount = 9;

constexpr std::size_t IndexOf(ClusterState state)
{
    return static_cast<std::size_t>(state);
}

constexpr bool IsClusterState(std::uint8_t value)
{
    return value < kClusterStateCount;
}
