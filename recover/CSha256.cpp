/*
 * Computes SHA-256 over input that arrives in pieces of any length. Update cuts the input into
 * 64-byte blocks and keeps an incomplete one in m_pending until later bytes fill it; Finish pushes
 * the padding through Update as well, reads the digest out of m_state and resets. Two routines
 * advance m_state, a portable one and one using x86 SHA instructions. Both leave it in the same
 * word order, so they can alternate within one message.
 */
#include "CSha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define MORVANE_SHA_EXTENSIONS 1
#endif

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must stay between 1 and 31: at 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr std::uint32_t Rotate(std::uint32_t x, int n)
{
    return x >> n | x << (32 - n);
}

#ifdef MORVANE_SHA_EXTENSIONS
// The processor's SHA extensions, which hash a file about as fast as a card
// reads: four rounds a step, the message schedule computed alongside.
bool HaveShaExtensions()
{
    // The processor is asked once, on the first call. Leaf 1 is tested before leaf 7 is read
    // because the second query overwrites the same four variables.
    static const bool have = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_SSE4_1) == 0 || (c & bit_SSSE3) == 0)
            return false;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA) != 0;
    }();
    return have;
}

// Compiled for these instructions whatever the build's flags, so call it only after
// HaveShaExtensions returned true. `data` needs no alignment.
__attribute__((target("sha,sse4.1,ssse3"))) void ShaExtensionBlocks(std::uint32_t* state, const std::uint8_t* data,
                                                                    std::size_t blocks)
{
    // Reverses the bytes within each 32-bit lane, since the message words are big-endian and x86
    // loads little-endian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The state as the instructions want it: ABEF and CDGH.
    __m128i swapped = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i state0 = _mm_alignr_epi8(swapped, state1, 8);
    state1 = _mm_blend_epi16(state1, swapped, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i savedAbef = state0;
        const __m128i savedCdgh = state1;
        __m128i words[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
            words[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
        // Unrolled, so that the four message words stay in registers.
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            __m128i message = _mm_add_epi32(words[g % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * g)));
            state1 = _mm_sha256rnds2_epu32(state1, state0, message);
            // Finishes the four words that step g + 1 uses. At g = 3, words[0] becomes w[16..19]:
            // the alignr supplies w[9..12], the w[i - 7] terms, and msg2 adds the terms from w[i -
            // 2]. This must precede the msg1 below, which overwrites the slot the alignr reads.
            if (g >= 3 && g < 15) {
                __m128i& next = words[(g + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(words[g % 4], words[(g + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, words[g % 4]);
            }
            // Each rnds2 does two rounds from the low two lanes, so the upper two sums move down
            // for the second pair.
            message = _mm_shuffle_epi32(message, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, message);
            if (g >= 1 && g < 13)
                words[(g - 1) % 4] = _mm_sha256msg1_epu32(words[(g - 1) % 4], words[g % 4]);
        }
        state0 = _mm_add_epi32(state0, savedAbef);
        state1 = _mm_add_epi32(state1, savedCdgh);
    }
    // Back from ABEF and CDGH to the a to h order that Block and Finish expect.
    const __m128i feba = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, state1, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(state1, feba, 8));
}
#endif

}  // namespace

void CSha256::Reset()
{
    m_state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    m_pendingLength = 0;
    m_length = 0;
}

// Also runs where the SHA extensions exist: Update sends a block completed in m_pending here.
void CSha256::Block(const std::uint8_t* block)
{
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | block[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    std::uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}

void CSha256::Update(std::span<const std::uint8_t> bytes)
{
    m_length += bytes.size();
    std::size_t at = 0;
    if (m_pendingLength > 0) {
        const std::size_t take = std::min(bytes.size(), m_pending.size() - m_pendingLength);
        std::memcpy(m_pending.data() + m_pendingLength, bytes.data(), take);
        m_pendingLength += take;
        at = take;
        // Still short of a block: going on would reach the end of Update, which sets
        // m_pendingLength to 0 and loses these bytes.
        if (m_pendingLength < m_pending.size())
            return;
        Block(m_pending.data());
        m_pendingLength = 0;
    }
#ifdef MORVANE_SHA_EXTENSIONS
    if (HaveShaExtensions() && bytes.size() - at >= 64) {
        const std::size_t blocks = (bytes.size() - at) / 64;
        ShaExtensionBlocks(m_state.data(), bytes.data() + at, blocks);
        at += blocks * 64;
    }
#endif
    for (; at + 64 <= bytes.size(); at += 64)
        Block(bytes.data() + at);
    // m_pending is empty by now and fewer than 64 bytes remain, so they go to its start.
    std::memcpy(m_pending.data(), bytes.data() + at, bytes.size() - at);
    m_pendingLength = bytes.size() - at;
}

std::array<std::uint8_t, 32> CSha256::Finish()
{
    // Taken before the padding passes through Update, which adds to m_length.
    const std::uint64_t bits = m_length * 8;
    std::uint8_t tail[72] = {0x80};
    // The 0x80 byte and zeros run up to 8 bytes short of a block's end, where the bit length goes.
    // With 3 bytes pending that is 53, and 3 + 53 + 8 = 64. With 56 pending the length no longer
    // fits, so 64 are added and a second block ends at 128; that case needs all 72 bytes of tail.
    const std::size_t padding = (m_pendingLength < 56 ? 56 : 120) - m_pendingLength;
    for (int i = 0; i < 8; ++i)
        tail[padding + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(std::span<const std::uint8_t>(tail, padding + 8));
    std::array<std::uint8_t, 32> digest{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[static_cast<std::size_t>(4 * i + j)] = static_cast<std::uint8_t>(m_state[static_cast<std::size_t>(i)] >> (24 - 8 * j));
    // Ready for a new message; a second Finish straight after returns the digest of empty input.
    Reset();
    return digest;
}

// Ends the message through Finish, so take either the raw digest or the hex one, not both.
std::string CSha256::FinishHex()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : Finish()) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}
