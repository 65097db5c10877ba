#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the bytes of a saved file were found.
enum class RecoverWay : std::uint8_t {
    kChain,           // a live file through FAT1 (or a chain from a cluster the user named)
    kContiguous,      // exFAT NoFatChain: the clusters in a row, exact for a deleted file too
    kSurvivingChain,  // a deleted exFAT file whose FAT chain is intact, of the right length and free in the bitmap
    kSkipAllocated,   // a deleted file: its first cluster, then the next free ones; a guess
    kRange,           // a range of the drive
};

// "chain", "contiguous", "surviving-chain", "skip-allocated", "range": the
// report's and the shell's words.
const char* RecoverWayName(RecoverWay way);

// Bytes address to address + length - 1 of the drive, in file order.
inline constexpr std::int64_t kNoAddress = -1;
struct DriveRun {
    // kNoAddress for the bytes of a file that no cluster holds: the tail of
    // a chain cut short (the plan is then cutShort, the file incomplete).
    std::int64_t address = 0;
    std::int64_t length = 0;
    // Not read, written as zeros: past an exFAT stream's ValidDataLength
    // (the file system defines those bytes as zeros; the address is still
    // the clusters'), or a kNoAddress tail.
    bool zeros = false;
};

// A deleted FAT32 file whose high cluster word deletion cleared: one of the
// clusters low word + k x 65,536 inside the volume.
struct HighWordCandidate {
    std::uint32_t firstCluster = 0;
    bool free = false;              // its FAT1 entry is free
    bool signatureMatches = false;  // its first bytes are what the name's extension expects
    std::uint32_t freeRun = 0;      // free clusters from it on, counted up to what the size needs
};

inline constexpr std::size_t kNoParentPlan = static_cast<std::size_t>(-1);
// The longest path a plan, a saved file or the report keeps whole: what the
// kernel takes as one path. Past it, a path is kept elided (its first
// folder, "...", its last names, in about kElidedPathBytes), as the files
// window shows such rows.
inline constexpr std::size_t kLongestWholePath = 4096;
inline constexpr std::size_t kElidedPathBytes = 160;
inline constexpr const char* kPathEllipsis = "...";

// What saving one row, chain or range means: where it goes and which bytes
// of the drive make it up.
struct FilePlan {
    std::uint32_t row = 0;         // the walk's row; 0 for a chain or a range
    std::string path;              // as in the walk, code page 932; the chain's or range's own name otherwise
    bool pathElided = false;       // `path` past kLongestWholePath, elided
    // Where it goes below the destination: UTF-8, '/' between folders, each
    // name made safe; `nameChange` says what was changed and why (empty when
    // nothing was).
    // A plan of a tree (PlanTree) names the plan of its folder instead:
    // `parent` is that plan's index in the same list, and `name` its own
    // made-safe name, so that a tree N folders deep costs N names, not N²/2.
    // `target` is then filled too while it is at most kLongestWholePath
    // bytes long (for what shows it), else left empty; the job goes by
    // `parent` and `name` alone. Without a parent, `target` is the place.
    std::string target;
    std::size_t parent = kNoParentPlan;
    std::string name;
    std::string nameChange;
    bool directory = false;        // made as a folder; no runs
    RecoverWay way = RecoverWay::kChain;
    bool guessed = false;          // skip-allocated, or a candidate of a cleared high word
    bool cutShort = false;         // the chain ends before the size: the rest is zeros, the file incomplete
    std::uint64_t size = 0;
    std::vector<DriveRun> runs;    // addresses on the DRIVE, in file order, adding up to size
    // Seconds since 1970 UTC: exFAT's UTC offset applied when the entry
    // states one; FAT keeps local time without a zone, taken as UTC.
    std::int64_t writeTime = 0;
    bool hasWriteTime = false;
    // FAT32 deleted files whose high word was cleared, best first; the runs
    // follow candidates[chosenCandidate].
    std::vector<HighWordCandidate> candidates;
    std::size_t chosenCandidate = 0;
};

// PlanRow's `candidate` for the first of the ranking.
inline constexpr std::size_t kBestCandidate = static_cast<std::size_t>(-1);
