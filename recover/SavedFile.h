#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FilePlan.h"

// What the job did with one plan, as the report lists it.
struct SavedFile {
    std::string path;        // the walk's path as UTF-8 (or the chain's or range's name)
    std::string target;      // where it went below the destination, after a conflict's " (2)"
    // Past kLongestWholePath bytes, `path` and `target` are elided and say so.
    bool pathElided = false;
    bool targetElided = false;
    std::string nameChange;  // what was made safe and why; empty when nothing
    bool directory = false;
    RecoverWay way = RecoverWay::kChain;
    bool guessed = false;
    std::uint64_t size = 0;
    std::vector<DriveRun> runs;
    // Drive bytes that could not be read (or that the bad areas given
    // excluded): written as zeros, sector by sector.
    std::vector<DriveRun> unreadable;
    std::uint64_t unreadableBytes = 0;
    std::string sha256;      // hex of what was written; empty when nothing was
    bool complete = false;   // every byte read (zeros past ValidDataLength count as read)
    bool skipped = false;    // a conflict answered with skip
    // The save was stopped while this file was written: it holds what was
    // read up to the stop and is not complete; not an error.
    bool stopped = false;
    std::string error;       // why it failed, when it did
};
