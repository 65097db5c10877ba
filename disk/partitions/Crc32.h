#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0xEDB88320, initial
// value and final mask all ones), which GPT headers and entry arrays carry.
// `crc` continues an earlier call: Crc32(b, n) == Crc32(b + k, n - k, Crc32(b, k)).
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);
