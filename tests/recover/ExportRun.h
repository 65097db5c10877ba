#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ShellRun.h"

// What the tests of `morvane --export` share: the built program run from a
// shell, and its report read back by Python's JSON parser.
namespace exportrun {

using shellrun::Fields;
using shellrun::Lines;
using shellrun::Outcome;
using shellrun::Quote;

// Runs `[prefix] morvane --export arguments` as shellrun::Run does.
Outcome RunExport(const std::string& arguments, const std::string& prefix = {});

// One file of morvane-report.json.
struct ReportedFile {
    std::string path;
    std::string target;
    std::string way;
    bool guessed = false;
    bool directory = false;
    std::uint64_t size = 0;
    std::uint64_t readBytes = 0;        // the runs that were read (not zeros)
    std::uint64_t zeroBytes = 0;        // the runs of zeros
    std::uint64_t unreadableBytes = 0;  // the sum of its unreadable runs
    std::vector<std::pair<std::int64_t, std::int64_t>> unreadable;
    std::string sha256;
    bool complete = false;
};
struct Report {
    bool parsed = false;  // valid JSON with the keys below
    std::string sourceKind;
    std::string sourcePath;
    std::int64_t sourceSize = 0;
    std::int64_t volumeStart = 0;
    std::string mapfile;
    std::vector<ReportedFile> files;
};
Report ReadReport(const std::string& path);

}  // namespace exportrun
