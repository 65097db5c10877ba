#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What makes a text no mapfile.
enum class MapfileFault : std::uint8_t {
    kNone,
    kNoStatusLine,    // nothing but comments and blank lines
    kMissingField,    // a status line of fewer than two fields, a block line of fewer than three
    kExtraField,      // more than three fields
    kBadNumber,       // no integer in C++'s decimal, hex (0x) or octal (leading 0) form, or one too large
    kNegativeNumber,
    kBadPass,         // current_pass: a positive decimal integer
    kUnknownStatus,
    kEmptyBlock,      // a block of size 0 anywhere but as the first block at 0
    kPastLargestPosition,  // a block that ends beyond the largest 64-bit position
    kGap,             // a block that begins after the previous one ends
    kOverlap,         // a block that begins before the previous one ends
};

// Where and why a text was refused: `line` counts from 1, `message` says it
// in a sentence ("line 7: the blocks leave a gap from 0x200 to 0x400").
// The message holds only numbers and fixed words, never the file's own text.
struct MapfileError {
    std::size_t line = 0;
    MapfileFault fault = MapfileFault::kNone;
    std::string message;
};

// The fixed words for a fault: "the blocks overlap", "an unknown status"...
const char* DescribeMapfileFault(MapfileFault fault);
