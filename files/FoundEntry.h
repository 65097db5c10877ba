#pragma once

#include <cstdint>
#include <string>

// A folder or file as a directory parser found it, before it becomes a row.
struct FoundEntry {
    std::string name;  // code page 932
    std::uint64_t size = 0;
    std::uint32_t firstCluster = 0;
    std::uint8_t attributes = 0;
    bool directory = false;
    bool deleted = false;
    bool contiguous = false;  // exFAT NoFatChain
    bool system = false;      // exFAT allocation bitmap or up-case table
    // For saving the file; the walk's rows keep none of these.
    std::u16string wideName;  // the name as stored in UTF-16 (a long name, or exFAT's); empty for a short name
    std::uint64_t validDataLength = 0;  // exFAT: the bytes written, the rest reads as zeros; FAT: the size
    // The last write as DOS packs it, date << 16 | time (exFAT's timestamp
    // packs the same way); 0 when the entry states none.
    std::uint32_t writeStamp = 0;
    std::uint8_t writeCentiseconds = 0;  // exFAT: 10 ms units past the stamp's even second
    std::uint8_t writeUtcOffset = 0;     // exFAT: bit 7 set when the low 7 bits (signed 15-minute steps) hold
};
