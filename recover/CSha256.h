#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// SHA-256 (FIPS 180-4), fed in pieces of any length.
class CSha256 {
public:
    CSha256() { Reset(); }
    void Reset();
    void Update(std::span<const std::uint8_t> bytes);
    // The digest of everything fed since Reset; the object is then reset.
    std::array<std::uint8_t, 32> Finish();
    // Finish as 64 lowercase hex digits.
    std::string FinishHex();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state{};
    std::array<std::uint8_t, 64> m_pending{};
    std::size_t m_pendingLength = 0;
    std::uint64_t m_length = 0;
};
