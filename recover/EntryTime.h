#pragma once

#include <cstdint>

// A write time as a directory entry packs it (DOS: date << 16 | time, and
// exFAT's timestamp the same way), as seconds since 1970 UTC. exFAT's UTC
// offset (bit 7: it holds; low 7 bits: signed quarters of an hour) is taken
// off; FAT keeps local time without a zone, and that time is taken as UTC.
// False for a stamp of 0 or a date that cannot be (month 0 or 13, day 0).
bool EntryTimeToUnix(std::uint32_t stamp, std::uint8_t centiseconds, std::uint8_t utcOffset, bool exFat,
                     std::int64_t& seconds);
