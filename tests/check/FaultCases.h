#pragma once

#include <cstdint>
#include <ostream>

#include "SampleCards.h"
#include "check/CheckFinding.h"

// One fault each, patched into a sample card: what the check must find, and
// where, and whether fsck.fat or fsck.exfat sees the same fault.
namespace faultcases {

// Where the finding must be: its byte address from the drive's start and
// its length, 0 when any length will do.
struct Where {
    std::int64_t address = -1;
    std::int64_t length = 0;
};

struct FaultCase {
    const char* name;
    samplecards::Card card;
    const char* kind;
    CheckSeverity severity;
    // Changes the card, and says where the finding must be; false when it
    // did not find what it was to change.
    bool (*patch)(samplecards::CardBytes& card, Where& where);
    // The checker of the card's file system (-n) sees a fault: it says
    // this, where given, else it exits non-zero.
    bool toolSees;
    const char* toolSays;
    // The path the finding names, as the file walk gives it; null where it
    // names none or any.
    const char* path;
    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

extern const FaultCase kFaultCases[];
extern const std::size_t kFaultCaseCount;

}  // namespace faultcases
