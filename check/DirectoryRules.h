#pragma once

#include <cstdint>
#include <string>

// Rules that FAT and exFAT directory entries share.
namespace dirrules {

// A DOS date and time as FAT and exFAT pack them; 0 says none was kept.
bool IsValidDate(std::uint16_t date);
bool IsValidTime(std::uint16_t time);
// What is wrong with an 8.3 name's 11 bytes, in Japanese, or empty.
std::string ShortNameFault(const std::uint8_t* name);

}  // namespace dirrules
