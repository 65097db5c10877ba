#pragma once

#include <cstddef>
#include <vector>

#include "CDirectoryEntries.h"
#include "platform/text/CString.h"

// What the pass over a window of FAT directory entries learnt of each: the
// long names put together from their pieces, checked against the checksum
// of their short entry, and the pieces that lead nowhere or come out of
// order.
struct LongNameFacts {
    CString orderProblem;     // a piece: out of order or leading nowhere
    CString checksumProblem;  // a piece: its checksum against its short entry's name
    CString pieceMeaning;
    bool hasLongName = false;  // a short entry: the long name below
    CString longName;
    CString longNameMeaning;
    CString longNameProblem;
    bool afterEnd = false;     // past the end-of-directory mark
};

// `seesStart`: nothing of the directory lies before the window's first
// entry, so that a piece without its beginning is known to be an orphan.
class CLongNames {
public:
    CLongNames(const std::vector<DirectoryEntry>& entries, bool seesStart);

    const LongNameFacts& Facts(std::size_t i) const { return m_facts[i]; }

private:
    void Abandon(const CString& why, bool unknown = false);
    void Piece(std::size_t i, bool couldSeeStart);
    void Short(std::size_t i);

    const std::vector<DirectoryEntry>& m_entries;
    std::vector<LongNameFacts> m_facts;
    std::vector<std::size_t> m_pieces;  // the live pieces of the name being gathered, in order met
    std::vector<std::size_t> m_deleted;
    std::uint8_t m_checksum = 0;
    int m_expected = 0;
};
