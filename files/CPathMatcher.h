#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Finds a text in code page 932 paths as the files window's filter does:
// letters A-Z match without regard to case, the second byte of a
// double-byte character is compared as it stands, and a match never starts
// on such a second byte. Each byte is taken as a symbol together with
// whether it is a second byte, which makes those rules plain equality, so
// that a path can be fed in pieces and the matcher's state carried from a
// folder to each of its children.
class CPathMatcher {
public:
    // Where a piece of text left the match: the needle's bytes matched so
    // far, whether the next byte is the second of a double-byte character,
    // and whether the needle has been found.
    struct State {
        std::uint32_t matched = 0;
        bool trailNext = false;
        bool found = false;
    };

    explicit CPathMatcher(std::string_view needle);

    bool IsEmpty() const { return m_needle.empty(); }
    // The state after `piece`, fed after the text that left `state`.
    State Feed(State state, std::string_view piece) const;
    bool Contains(std::string_view text) const { return IsEmpty() || Feed(State{}, text).found; }

private:
    std::vector<std::uint16_t> m_needle;
    // Knuth-Morris-Pratt: the longest proper border of each prefix.
    std::vector<std::uint32_t> m_border;
};
