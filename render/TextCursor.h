#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Writes the pieces of the dump's texts into a buffer the caller has sized,
// from tables: a page is built in well under a microsecond, where a printf
// per field would cost some fifty times a table lookup. Internal to the
// renderers.
//
// Numbers and printable runs are stored in fixed-size blocks, which the
// compiler turns into a few wide moves instead of calls to memcpy: a write
// may therefore touch up to kSlack bytes beyond the text it adds. Every
// buffer handed to a cursor has kSlack bytes to spare after its longest text.
class TextCursor {
public:
    static constexpr std::size_t kSlack = 16;

    explicit TextCursor(char* out) : m_begin(out), m_out(out) {}

    std::size_t Length() const { return static_cast<std::size_t>(m_out - m_begin); }

    void Char(char c) { *m_out++ = c; }
    void Chars(const char* text, std::size_t count)
    {
        std::memcpy(m_out, text, count);
        m_out += count;
    }
    // Up to kSlack copies of `c`.
    void Repeat(char c, std::size_t count)
    {
        std::memset(m_out, c, kSlack);
        m_out += std::min(count, kSlack);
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
        char* end = m_out + digits;
        for (int pairs = digits / 2; pairs > 0; --pairs) {
            end -= 2;
            std::memcpy(end, &kHexPairs[(value & 0xFF) * 2], 2);
            value >>= 8;
        }
        if (digits % 2 != 0)
            end[-1] = kHexDigits[value & 0xF];
        m_out += digits;
    }

    // " %02x%02x%02x%02x": a space and a group of four bytes, in one store.
    void HexGroup(const std::uint8_t* bytes)
    {
        char group[9];
        group[0] = ' ';
        for (int i = 0; i < 4; ++i)
            std::memcpy(group + 1 + 2 * i, &kHexPairs[bytes[i] * 2u], 2);
        std::memcpy(m_out, group, sizeof group);
        m_out += sizeof group;
    }

    // The four groups of a whole 16-byte row, each after its space: 36
    // characters. Sixteen bytes at a time where the processor has SSE2 (every
    // x86-64 does), which keeps a page well inside a frame of the screen and
    // far ahead of xxd; the table path gives the same text elsewhere.
    void HexGroups16(const std::uint8_t* bytes)
    {
#if defined(__SSE2__)
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i nibble = _mm_set1_epi8(0x0F);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(row, 4), nibble);
        const __m128i low = _mm_and_si128(row, nibble);
        const __m128i first = HexDigits16(_mm_unpacklo_epi8(high, low));   // bytes 0 to 7
        const __m128i second = HexDigits16(_mm_unpackhi_epi8(high, low));  // bytes 8 to 15
        m_out[0] = ' ';
        _mm_storel_epi64(reinterpret_cast<__m128i*>(m_out + 1), first);
        m_out[9] = ' ';
        _mm_storel_epi64(reinterpret_cast<__m128i*>(m_out + 10), _mm_srli_si128(first, 8));
        m_out[18] = ' ';
        _mm_storel_epi64(reinterpret_cast<__m128i*>(m_out + 19), second);
        m_out[27] = ' ';
        _mm_storel_epi64(reinterpret_cast<__m128i*>(m_out + 28), _mm_srli_si128(second, 8));
        m_out += 36;
#else
        for (std::size_t group = 0; group < 16; group += 4)
            HexGroup(bytes + group);
#endif
    }

    // The plain character column of a whole 16-byte row; see Printable.
    void Printable16(const std::uint8_t* bytes)
    {
#if defined(__SSE2__)
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        // Unsigned "at most 0x1F": the minimum with 0x1F is the byte itself.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(row, _mm_set1_epi8(0x1F)), row);
        const __m128i text = _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8('.')), _mm_andnot_si128(control, row));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m_out), text);
        if (bytes[15] > 0x80)
            m_out[15] = '.';
        m_out += 16;
#else
        Printable(bytes, 16);
#endif
    }

    // "%<width>u", width at most 10: right-aligned, wider when the value
    // needs more digits.
    void DecimalRight(std::uint32_t value, int width)
    {
        char* end = OpenField(DecimalDigits(value), width);
        while (value >= 100) {
            end -= 2;
            std::memcpy(end, &kDecimalPairs[(value % 100) * 2], 2);
            value /= 100;
        }
        if (value >= 10)
            std::memcpy(end - 2, &kDecimalPairs[value * 2], 2);
        else
            end[-1] = static_cast<char>('0' + value);
    }

    // "%<width>I64u", width at most 16: right-aligned, wider when the value
    // needs more digits (up to 20).
    void DecimalRight64(std::uint64_t value, int width)
    {
        int digits = 1;
        for (std::uint64_t rest = value; rest >= 10; rest /= 10)
            ++digits;
        char* end = OpenField(digits, width);
        do {
            *--end = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
    }

    // "%<width>x", width at most 10: lowercase, right-aligned.
    void HexRight(std::uint32_t value, int width)
    {
        char* end = OpenField((std::bit_width(value | 1u) + 3) / 4, width);
        do {
            *--end = kHexDigits[value & 0xF];
            value >>= 4;
        } while (value != 0);
    }

    // "%02d" of a value below 100.
    void TwoDigits(unsigned value)
    {
        std::memcpy(m_out, &kDecimalPairs[value % 100 * 2], 2);
        m_out += 2;
    }

    // The plain character column: control bytes become a full stop; so does
    // a byte above 0x80 in the last place, where it would be a lead byte
    // without its trail byte. Everything else passes through unchanged.
    void Printable(const std::uint8_t* bytes, std::size_t count)
    {
        if (count == 0)
            return;
        std::size_t done = 0;
        for (; count - done >= kSlack; done += kSlack)
            for (std::size_t i = 0; i < kSlack; ++i)
                m_out[done + i] = kPrintable[bytes[done + i]];
        if (done < count) {
            char block[kSlack];
            for (std::size_t i = 0; i < kSlack; ++i)
                block[i] = kPrintable[done + i < count ? bytes[done + i] : 0];
            std::memcpy(m_out + done, block, kSlack);
        }
        if (bytes[count - 1] > 0x80)
            m_out[count - 1] = '.';
        m_out += count;
    }

private:
    static constexpr char kHexDigits[] = "0123456789abcdef";

#if defined(__SSE2__)
    // Nibbles 0 to 15 to their lowercase digits: '0' + n, and 39 more from
    // 10 on, where 'a' follows '9' in the table of characters.
    static __m128i HexDigits16(__m128i nibbles)
    {
        const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
        return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
    }
#endif

    static constexpr std::array<char, 512> kHexPairs = [] {
        std::array<char, 512> pairs{};
        for (std::size_t i = 0; i < 256; ++i) {
            pairs[i * 2] = kHexDigits[i >> 4];
            pairs[i * 2 + 1] = kHexDigits[i & 0xF];
        }
        return pairs;
    }();

    static constexpr std::array<char, 200> kDecimalPairs = [] {
        std::array<char, 200> pairs{};
        for (std::size_t i = 0; i < 100; ++i) {
            pairs[i * 2] = static_cast<char>('0' + i / 10);
            pairs[i * 2 + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();

    static constexpr std::array<char, 256> kPrintable = [] {
        std::array<char, 256> table{};
        for (std::size_t i = 0; i < 256; ++i)
            table[i] = i < 0x20 ? '.' : static_cast<char>(i);
        return table;
    }();

    static constexpr int DecimalDigits(std::uint32_t value)
    {
        int digits = 1;
        for (std::uint32_t limit = 10; digits < 10 && value >= limit; limit *= 10)
            ++digits;
        return digits;
    }

    // Blanks a field of max(digits, width) characters, moves past it and
    // returns its end, where the digits are written from the right.
    char* OpenField(int digits, int width)
    {
        std::memset(m_out, ' ', kSlack);
        m_out += std::max(digits, width);
        return m_out;
    }

    char* m_begin;
    char* m_out;
};
