/*
 * Searches a buffer for a byte pattern whose positions may be exact, case-blind or free. The
 * constructor does all the preparation: it picks two anchor positions and stores their offsets,
 * values and fold bits, which both searches then compare against the data. A start that passes
 * both anchors goes to Verify, which alone decides a hit. The SSE2 loops take blocks of 16 starts
 * and leave the remainder to the scalar loops, which do the whole search where SSE2 is absent.
 * Searching changes no member, so a result depends only on the pattern and the arguments.
 */
#include "CMatcher.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t kCaseBit = 0x20;

// How common a byte is on a disk, higher is more common: the fill bytes,
// then text, then small numbers. Only the order matters.
int Commonness(std::uint8_t byte, std::uint8_t mask)
{
    // Tested before the byte itself, so a case-blind letter ranks 170 whatever case its stored
    // value has.
    if (mask == kMatchAnyCase)
        return 170;  // a letter in either case matches twice as often
    if (byte == 0x00)
        return 255;
    if (byte == 0xFF)
        return 250;
    if (byte == ' ')
        return 240;
    if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'))
        return 160;
    if (byte < 0x10)
        return 150;
    if (byte >= 'A' && byte <= 'Z')
        return 140;
    if (byte < 0x80)
        return 120;
    return 100;
}

}  // namespace

CMatcher::CMatcher(const SearchPattern& pattern)
    : m_values(pattern.values), m_masks(pattern.masks)
{
    // Positions without a mask count as exact and surplus masks are dropped, so the loops below
    // can index both vectors alike.
    m_masks.resize(m_values.size(), kMatchExact);
    m_exact = std::all_of(m_masks.begin(), m_masks.end(), [](std::uint8_t mask) { return mask == kMatchExact; });
    // The rarest position first, then the rarest of another value, so that
    // a run of one byte in the data cannot pass both.
    std::size_t first = kNone;
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_masks[i] != kMatchAnyByte && (first == kNone || Commonness(m_values[i], m_masks[i]) < Commonness(m_values[first], m_masks[first])))
            first = i;
    // An empty pattern or one of free positions only has no anchor; the searches then settle the
    // answer from the lengths alone.
    if (first == kNone)
        return;
    m_anchored = true;
    std::size_t second = kNone;
    // A differing value outranks rarity, and ties keep the earlier position. For 41 41 42 all
    // three rank 140: first is 0, second starts as 1 and moves to 2 because 42 differs from 41.
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (i == first || m_masks[i] == kMatchAnyByte)
            continue;
        if (second == kNone) {
            second = i;
            continue;
        }
        const bool differs = m_values[i] != m_values[first];
        const bool secondDiffers = m_values[second] != m_values[first];
        if (differs != secondDiffers ? differs : Commonness(m_values[i], m_masks[i]) < Commonness(m_values[second], m_masks[second]))
            second = i;
    }
    // With a single position that is not free, both anchors coincide and the second test merely
    // repeats the first.
    if (second == kNone)
        second = first;
    // Setting the case bit on both sides makes the cases equal: 'K' (0x4B) and 'k' (0x6B) both
    // become 0x6B. Exact positions fold with 0 and compare unchanged.
    const auto anchor = [this](std::size_t at, std::uint8_t& value, std::uint8_t& fold) {
        fold = m_masks[at] == kMatchAnyCase ? kCaseBit : 0;
        value = static_cast<std::uint8_t>(m_values[at] | fold);
    };
    m_anchor1 = first;
    m_anchor2 = second;
    anchor(first, m_value1, m_fold1);
    anchor(second, m_value2, m_fold2);
}

bool CMatcher::AnchorsAgree(const std::uint8_t* at) const
{
    return (at[m_anchor1] | m_fold1) == m_value1 && (at[m_anchor2] | m_fold2) == m_value2;
}

bool CMatcher::Verify(const std::uint8_t* at) const
{
    if (m_exact)
        return std::memcmp(at, m_values.data(), m_values.size()) == 0;
    // The data byte is masked but the stored value is not, so a value with a bit outside its mask
    // could never match.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if ((at[i] & m_masks[i]) != m_values[i])
            return false;
    return true;
}

std::size_t CMatcher::FindForward(const std::uint8_t* data, std::size_t size, std::size_t from) const
{
    const std::size_t length = m_values.size();
    // The order matters: size - length is unsigned and would wrap if a buffer shorter than the
    // pattern got that far.
    if (length == 0 || size < length || from > size - length)
        return kNone;
    const std::size_t last = size - length;  // the last start with room for the whole pattern
    if (!m_anchored)
        return from;
    std::size_t p = from;
#if defined(__SSE2__)
    // Loads at p + anchor for the 16 starts p to p + 15 stay within the
    // buffer as long as p + 15 is a start with room for the pattern.
    const __m128i value1 = _mm_set1_epi8(static_cast<char>(m_value1));
    const __m128i value2 = _mm_set1_epi8(static_cast<char>(m_value2));
    const __m128i fold1 = _mm_set1_epi8(static_cast<char>(m_fold1));
    const __m128i fold2 = _mm_set1_epi8(static_cast<char>(m_fold2));
    const std::uint8_t* base1 = data + m_anchor1;
    const std::uint8_t* base2 = data + m_anchor2;
    // With 20 bytes and a pattern of 4, last is 16: one block covers starts 0 to 15 and the scalar
    // loop tests 16.
    for (; p + 15 <= last; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base1 + p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base2 + p));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fold1), value1), _mm_cmpeq_epi8(_mm_or_si128(b, fold2), value2));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(both));
        // Bit k stands for start p + k. Taking the lowest set bit first returns the earliest hit
        // in the block.
        while (bits != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(bits));
            if (Verify(data + p + bit))
                return p + bit;
            bits &= bits - 1;
        }
    }
#endif
    for (; p <= last; ++p)
        if (AnchorsAgree(data + p) && Verify(data + p))
            return p;
    return kNone;
}

std::size_t CMatcher::FindBackward(const std::uint8_t* data, std::size_t size, std::size_t last) const
{
    const std::size_t length = m_values.size();
    if (length == 0 || size < length)
        return kNone;
    // Any larger `last` is cut to the final start with room, so a caller may pass a huge value to
    // search from the end.
    last = std::min(last, size - length);
    if (!m_anchored)
        return last;
    // Candidates are the starts below `remaining`, taken from the top.
    std::size_t remaining = last + 1;
#if defined(__SSE2__)
    const __m128i value1 = _mm_set1_epi8(static_cast<char>(m_value1));
    const __m128i value2 = _mm_set1_epi8(static_cast<char>(m_value2));
    const __m128i fold1 = _mm_set1_epi8(static_cast<char>(m_fold1));
    const __m128i fold2 = _mm_set1_epi8(static_cast<char>(m_fold2));
    const std::uint8_t* base1 = data + m_anchor1;
    const std::uint8_t* base2 = data + m_anchor2;
    // From remaining = 20 the block covers starts 4 to 19, then the scalar loop takes 3 down to 0.
    while (remaining >= 16) {
        const std::size_t p = remaining - 16;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base1 + p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base2 + p));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fold1), value1), _mm_cmpeq_epi8(_mm_or_si128(b, fold2), value2));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(both));
        while (bits != 0) {
            // The highest set bit comes first, for the latest hit: bits 0x12 give 4, then 1. The
            // loop condition keeps zero away from __builtin_clz, whose result would be undefined.
            const auto bit = static_cast<std::size_t>(31 - __builtin_clz(bits));
            if (Verify(data + p + bit))
                return p + bit;
            bits &= ~(1U << bit);
        }
        remaining = p;
    }
#endif
    // Counting the starts left, not the current index, lets start 0 be tested without the unsigned
    // value wrapping below zero.
    while (remaining > 0) {
        --remaining;
        if (AnchorsAgree(data + remaining) && Verify(data + remaining))
            return remaining;
    }
    return kNone;
}
