#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Writes the pieces of the dump's texts into a buffer the caller has sized,
// from tables: the page is built hundreds of thousands of times a second, and
// a printf per field costs some fifty times what a table lookup does.
// Internal to the renderers.
class TextCursor {
public:
    explicit TextCursor(char* out) : m_begin(out), m_out(out) {}

    std::size_t Length() const { return static_cast<std::size_t>(m_out - m_begin); }

    void Char(char c) { *m_out++ = c; }
    void Chars(const char* text, std::size_t count)
    {
        std::memcpy(m_out, text, count);
        m_out += count;
    }
    void Repeat(char c, std::size_t count)
    {
        std::memset(m_out, c, count);
        m_out += count;
    }

    // "%02x" of a byte.
    void HexByte(std::uint8_t value)
    {
        std::memcpy(m_out, &kHexPairs[value * 2u], 2);
        m_out += 2;
    }

    // "%08I64x": at least 8 lowercase digits, as many as the value needs.
    void Address(std::uint64_t value)
    {
        const int digits = std::max(8, static_cast<int>(std::bit_width(value) + 3) / 4);
        for (int i = digits - 1; i >= 0; --i) {
            m_out[i] = kHexDigits[value & 0xF];
            value >>= 4;
        }
        m_out += digits;
    }

    // "%<width>u" and "%<width>x": right-aligned in at least `width` characters.
    void DecimalRight(std::uint32_t value, int width) { NumberRight(value, width, 10); }
    void HexRight(std::uint32_t value, int width) { NumberRight(value, width, 16); }

    // "%02d" of a value below 100.
    void TwoDigits(unsigned value)
    {
        m_out[0] = static_cast<char>('0' + value / 10 % 10);
        m_out[1] = static_cast<char>('0' + value % 10);
        m_out += 2;
    }

    // The plain character column: control bytes become a full stop; so does a
    // byte above 0x80 in the last place, where it would be a lead byte without
    // its trail byte. Everything else passes through unchanged.
    void Printable(const std::uint8_t* bytes, std::size_t count)
    {
        if (count == 0)
            return;
        for (std::size_t i = 0; i + 1 < count; ++i)
            m_out[i] = kPrintable[bytes[i]];
        const std::uint8_t last = bytes[count - 1];
        m_out[count - 1] = last > 0x80 ? '.' : kPrintable[last];
        m_out += count;
    }

private:
    static constexpr char kHexDigits[] = "0123456789abcdef";

    static constexpr std::array<char, 512> kHexPairs = [] {
        std::array<char, 512> pairs{};
        for (std::size_t i = 0; i < 256; ++i) {
            pairs[i * 2] = kHexDigits[i >> 4];
            pairs[i * 2 + 1] = kHexDigits[i & 0xF];
        }
        return pairs;
    }();

    static constexpr std::array<char, 256> kPrintable = [] {
        std::array<char, 256> table{};
        for (std::size_t i = 0; i < 256; ++i)
            table[i] = i < 0x20 ? '.' : static_cast<char>(i);
        return table;
    }();

    void NumberRight(std::uint32_t value, int width, std::uint32_t base)
    {
        char digits[10];
        int count = 0;
        do {
            digits[count++] = kHexDigits[value % base];
            value /= base;
        } while (value != 0);
        for (int pad = width - count; pad > 0; --pad)
            *m_out++ = ' ';
        while (count > 0)
            *m_out++ = digits[--count];
    }

    char* m_begin;
    char* m_out;
};
