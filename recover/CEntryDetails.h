#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "files/CFileWalk.h"
#include "files/CVolumeReader.h"
#include "files/FoundEntry.h"

// What a row's directory entry holds beyond what the walk keeps: the name
// as UTF-16, exFAT's ValidDataLength, the write time. Reads the row's
// folder again with the walk's own parsers; the rows of one folder follow
// each other in the walk in the order of their entries, so the row's place
// among them finds its entry. The last folder read is kept, so that rows
// asked for in walk order read each folder once.
class CEntryDetails {
public:
    CEntryDetails(CFileWalk& walk, CWalkSource& source);
    ~CEntryDetails();
    CEntryDetails(const CEntryDetails&) = delete;
    CEntryDetails& operator=(const CEntryDetails&) = delete;

    // False for the root and when the folder no longer gives the entry
    // (an unreadable sector, a read that differs from the walk's).
    bool Find(std::uint32_t row, FoundEntry& entry);

private:
    void ReadFolder(std::uint32_t folder);

    CFileWalk& m_walk;
    std::unique_ptr<CVolumeReader> m_reader;
    bool m_haveFolder = false;
    std::uint32_t m_folder = 0;
    std::uint32_t m_firstChild = 0;
    std::vector<FoundEntry> m_entries;
};
