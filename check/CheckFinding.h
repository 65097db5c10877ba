#pragma once

#include <cstdint>
#include <string>

enum class CheckSeverity : std::uint8_t { kError, kWarning, kInfo };

// One thing wrong with a volume, where it sits on the drive and what it is.
// `kind` is a stable snake_case name that scripts may match on; `message`
// says the same for a person, in Japanese, with the values involved.
struct CheckFinding {
    CheckSeverity severity = CheckSeverity::kError;
    std::string kind;
    // Bytes from the drive's start (the volume's start included) of what is
    // wrong: the directory entry (an exFAT set's first entry), the FAT entry,
    // the boot record field or the cluster's first sector.
    std::int64_t address = 0;
    // Bytes of what is wrong: an entry 32, a FAT entry 2 or 4 (a FAT12 entry
    // 2, the bytes it touches), a field its size, a run its bytes.
    std::int64_t length = 0;
    bool hasCluster = false;
    std::uint32_t cluster = 0;
    bool hasPath = false;
    std::string path;  // code page 932, as the file walk gives it
    std::string message;  // UTF-8
    // The interpretation that fits the finding's sector.
    enum class Shown : std::uint8_t { kPlain, kFat, kDirectory } shown = Shown::kPlain;
};
