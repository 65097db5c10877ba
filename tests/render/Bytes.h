/*
 * Turns bytes written as hex text into a vector, so that tests can state raw disk data readably.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bytes written the way a hex dump shows them: "52 45 41 44", spaces optional.
inline std::vector<std::uint8_t> HexBytes(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char c : hex) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // Other characters are skipped without losing a waiting high digit, so "5 2" still gives
        // 0x52.
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // A lone last digit is dropped.
    return bytes;
}
