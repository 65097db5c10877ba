/*
 * Searches text for a needle by Knuth-Morris-Pratt over 16-bit symbols instead of raw bytes. The
 * constructor and Feed build symbols by the same rule, so a single equality test settles letter
 * case and double-byte characters. Feed hands back its position as a State, which lets the next
 * piece continue a match begun in an earlier one.
 */
#include "CPathMatcher.h"

namespace {

// Lies above every byte value, so a second byte 0x41 becomes 0x141 and cannot equal the letter A,
// 0x41.
constexpr std::uint16_t kTrail = 0x100;

constexpr unsigned char Fold(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The first byte of a double-byte character of code page 932.
constexpr bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

constexpr std::uint16_t Symbol(unsigned char c, bool trail)
{
    return trail ? static_cast<std::uint16_t>(c | kTrail) : Fold(c);
}

}  // namespace

CPathMatcher::CPathMatcher(std::string_view needle)
{
    m_needle.reserve(needle.size());
    bool trail = false;
    for (const char c : needle) {
        const auto byte = static_cast<unsigned char>(c);
        m_needle.push_back(Symbol(byte, trail));
        // A second byte never opens another character, even in the lead range: 0x81 0x81 is one
        // character.
        trail = !trail && IsLeadByte(byte);
    }
    m_border.assign(m_needle.size(), 0);
    // For the needle ABAB the borders come out as 0, 0, 1, 2.
    for (std::size_t i = 1, k = 0; i < m_needle.size(); ++i) {
        while (k > 0 && m_needle[i] != m_needle[k])
            k = m_border[k - 1];
        if (m_needle[i] == m_needle[k])
            ++k;
        m_border[i] = static_cast<std::uint32_t>(k);
    }
}

CPathMatcher::State CPathMatcher::Feed(State state, std::string_view piece) const
{
    if (m_needle.empty()) {
        state.found = true;
        return state;
    }
    std::size_t k = state.matched;
    bool trail = state.trailNext;
    for (const char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        const std::uint16_t symbol = Symbol(byte, trail);
        trail = !trail && IsLeadByte(byte);
        while (k > 0 && m_needle[k] != symbol)
            k = m_border[k - 1];
        // A second byte never begins a match: the needle's first symbol is
        // never one, so equality already refuses it.
        if (m_needle[k] == symbol)
            ++k;
        if (k == m_needle.size()) {
            state.found = true;
            // Falling back keeps k below the needle's length, so indexing m_needle[k] stays in
            // range for the next byte or piece.
            k = m_border[k - 1];
        }
    }
    state.matched = static_cast<std::uint32_t>(k);
    state.trailNext = trail;
    return state;
}
