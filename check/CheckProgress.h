#pragma once

#include <cstdint>

// How far a check has come, for a progress bar and its counts.
struct CheckProgress {
    std::uint64_t sectorsRead = 0;
    std::uint64_t sectorsTotal = 0;  // an estimate: the metadata and the folders found so far
    std::uint64_t findings = 0;
    std::uint64_t unreadableSectors = 0;
    bool done = false;      // nothing more to do: finished, stopped or refused
    bool complete = false;  // finished without a stop; unreadable sectors were reported as findings
};
