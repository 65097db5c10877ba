#pragma once

#include <cstddef>
#include <vector>

#include "CDirectoryEntries.h"
#include "CVolumeContext.h"
#include "platform/text/CString.h"

// What an exFAT entry's fields are found to be once its set is known: the
// checks that need the whole set (SetChecksum, NameLength against the name
// entries, NameHash with the volume's up-case table, the stream's lengths
// and clusters) and the file name put together. Keyed by the field's offset
// in its entry.
struct ExFatEntryFacts {
    CString problems[32];
    CString meanings[32];
    bool inSet = false;       // a primary with its secondaries, or one of them
    bool afterEnd = false;    // past the end-of-directory entry
    bool hasName = false;     // a File entry: the name below
    CString name;
    CString nameMeaning;
    CString nameProblem;
};

// Reads the entries of a window of a directory into sets, as a reader of
// the volume would: a primary entry and the secondary entries its
// SecondaryCount claims, all in use or all deleted.
class CExFatEntrySets {
public:
    CExFatEntrySets(CVolumeContext& context, const CDirectoryEntries& around);

    const ExFatEntryFacts& Facts(std::size_t i) const { return m_facts[i]; }

private:
    std::size_t ReadSet(std::size_t primary);
    void CheckFileSet(std::size_t primary, std::size_t members);
    void CheckSystemEntry(std::size_t i);

    CVolumeContext& m_context;
    const std::vector<DirectoryEntry>& m_entries;
    std::vector<ExFatEntryFacts> m_facts;
};
