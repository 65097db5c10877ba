#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/CheckFinding.h"

// An image file checked as the check window checks the volume shown: drive 0
// of a test device layer, probed through the volume object, its sectors read
// through it, the check stepped to its end.
struct CheckedImage {
    bool probed = false;   // the drive holds a FAT or exFAT volume
    bool done = false;     // the check ran to its end
    bool complete = false; // and read all it meant to
    std::int64_t driveBytes = 0;
    std::vector<CheckFinding> findings;
};

CheckedImage CheckImage(const std::string& path, std::uint32_t sectorSize = 512);

// The findings as the shell prints them, one a line, for a failure's message.
std::string Dump(const std::vector<CheckFinding>& findings);
const char* SeverityName(CheckSeverity severity);
// The findings above information.
std::vector<CheckFinding> WarningsAndErrors(const std::vector<CheckFinding>& findings);

// What every list of findings holds, whatever the card: sorted by address,
// every finding inside the drive, none twice (the same kind at the same
// bytes). Empty when it holds, else what breaks it.
std::string ListFault(const CheckedImage& checked);
