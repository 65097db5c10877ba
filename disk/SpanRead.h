#pragma once

// How a read of many sectors ended, for callers that go on past a failed
// read but must stop when the drive itself is no longer the one they began on.
enum class SpanRead {
    Read,           // every byte asked for is in the destination
    Failed,         // the drive answered with an error or a short read
    MediumChanged,  // another medium is in the drive than the one probed
    MediumGone,     // the drive did not open: it is gone
    Held,           // another program kept the drive locked all the while the read waited
    GivenUp,        // the wait for the drive was given up: it hangs, or the program is closing
};
