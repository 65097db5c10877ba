#pragma once

#include <cstdint>

// Every multi-byte field on the disk is little-endian; reading byte by byte
// keeps the result independent of the host's byte order and alignment.
constexpr std::uint16_t ReadLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

constexpr std::uint32_t ReadLe32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

constexpr std::uint64_t ReadLe64(const std::uint8_t* bytes)
{
    return static_cast<std::uint64_t>(ReadLe32(bytes)) | (static_cast<std::uint64_t>(ReadLe32(bytes + 4)) << 32);
}
