/*
 * Maps each fault to fixed words, as string literals that stay valid for the whole run and that
 * the caller must not free.
 */
#include "MapfileError.h"

const char* DescribeMapfileFault(MapfileFault fault)
{
    // Without a default case, compilers can warn when a new fault has no words here.
    switch (fault) {
    case MapfileFault::kNone: return "no fault";
    case MapfileFault::kNoStatusLine: return "no status line";
    case MapfileFault::kMissingField: return "a field is missing";
    case MapfileFault::kExtraField: return "more fields than the line has";
    case MapfileFault::kBadNumber: return "a number that does not parse";
    case MapfileFault::kNegativeNumber: return "a negative number";
    case MapfileFault::kBadPass: return "the pass is no positive decimal number";
    case MapfileFault::kUnknownStatus: return "an unknown status";
    case MapfileFault::kEmptyBlock: return "a block of size 0";
    case MapfileFault::kPastLargestPosition: return "a block that ends beyond the largest position";
    case MapfileFault::kGap: return "the blocks leave a gap";
    case MapfileFault::kOverlap: return "the blocks overlap";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
    return "an unknown fault";
}
