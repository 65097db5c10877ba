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
};
